#pragma once
// Internal to engine/render: the software renderer's own quad drawing. SDL's software renderer
// blends tinted copies through generic per-pixel blitters and draws textured triangles slower
// still; a sprite is always a parallelogram (an affine picture of a rectangle), so it is drawn
// here straight into the target surface: nearest-texel sampling, premultiplied alpha, integer
// blending (SSE2 where the machine has it), which is what the software renderer would give.
#include <SDL.h>

#include <cstdint>

namespace engine::render_detail {

struct SoftQuad {
  float x[4], y[4];  // corners in target pixels (y down), in DrawList order: the picture's
                     // bottom-left, bottom-right, top-right, top-left
  float u[4], v[4];  // the same corners in the picture's pixels (v down from its top row)
  SDL_Color color;   // multiplies the picture (or is the colour where there is none)
};

// A picture as premultiplied ARGB words, row 0 at the top; null pixels = plain white.
struct SoftPicture {
  const std::uint32_t* pixels = nullptr;
  int width = 1;
  int height = 1;
};

// True when the surface is one softBlendQuad can draw into (32-bit xRGB / ARGB).
bool softBlendSupports(const SDL_Surface* target);
// Blends the quad into `target` within `clip`. The corners must form a parallelogram
// (corner 2 = 1 + 3 - 0), as every transformed rectangle does.
void softBlendQuad(SDL_Surface* target, const SDL_Rect& clip, const SoftPicture& picture, const SoftQuad& quad);

}  // namespace engine::render_detail
