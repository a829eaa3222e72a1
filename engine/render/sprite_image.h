#pragma once
// Internal to engine/render: the pixels behind a sprite and where they came from, so an SVG can
// be rasterised again when the window's scale changes. Renderers key their textures on `serial`
// and re-upload when `generation` changes.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine::render_detail {

struct SpriteImage {
  SpriteImage();
  const std::uint64_t serial;     // unique for the process
  std::uint64_t generation = 1;   // bumped whenever the pixels change
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // straight alpha, row 0 at the top

  // Vector source: kept so the picture can be rasterised again at another scale.
  std::string svg;
  Vec2 worldSize{};        // world units the SVG covers
  float rasterScale = 0;   // the spriteRasterScale() the pixels were made at

  // Re-rasterises an SVG whose scale is stale. Cheap when nothing changed.
  void refresh();
  // Rasterises `svg` at worldSize * 100 * scale pixels; false (pixels kept) on failure.
  bool rasterise(float scale);
};

}  // namespace engine::render_detail
