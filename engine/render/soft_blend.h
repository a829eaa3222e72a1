#pragma once
// Internal to engine/render: the software renderer's own quad drawing. SDL's software renderer
// blends tinted copies through generic per-pixel blitters and draws textured triangles slower
// still; a sprite is always a parallelogram (an affine picture of a rectangle), so it is drawn
// here straight into the target surface: nearest-texel sampling, premultiplied alpha, integer
// blending (SSE2 where the machine has it, the same arithmetic in plain C++ elsewhere), which
// is what the software renderer would give. Four clear texels in a row are skipped and four
// opaque untinted ones stored as they are; a 1:1 upright picture goes run by run (clear runs
// skipped, opaque ones copied); a scaled or flipped upright one maps its columns once per quad.
#include <SDL.h>

#include <cstdint>
#include <vector>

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
  // Optional (both or neither): each row's runs of pixels that are not clear, from
  // buildSoftRuns, so a 1:1 copy skips the clear parts and copies opaque runs outright.
  const std::uint32_t* runs = nullptr;      // packed: start | length << 13 | opaque << 26
  const std::uint32_t* rowRuns = nullptr;   // height + 1 indices into `runs`
};

// The runs of a premultiplied picture (at most 4096 px wide) for SoftPicture.
void buildSoftRuns(const std::uint32_t* pixels, int width, int height, std::vector<std::uint32_t>& runs,
                   std::vector<std::uint32_t>& rowRuns);

// True when the surface is one softBlendQuad can draw into (32-bit xRGB / ARGB).
bool softBlendSupports(const SDL_Surface* target);
// Blends the quad into `target` within `clip`. The corners must form a parallelogram
// (corner 2 = 1 + 3 - 0), as every transformed rectangle does.
void softBlendQuad(SDL_Surface* target, const SDL_Rect& clip, const SoftPicture& picture, const SoftQuad& quad);

}  // namespace engine::render_detail
