/*
 * Fits the largest centred design-shaped rectangle into a window, and maps window points through
 * that same rectangle into design pixels.
 */
#include "engine/render/letterbox.h"

#include <algorithm>

namespace engine {

PictureRect letterbox(Vec2 window, Vec2 design) {
  if (window.x <= 0 || window.y <= 0 || design.x <= 0 || design.y <= 0) return {};
  // The tighter axis sets the scale: a 1000x1000 window with a 1280x720 design gives 0.78125, a
  // 1000x562.5 picture starting at y 218.75.
  const float scale = std::min(window.x / design.x, window.y / design.y);
  const float w = design.x * scale, h = design.y * scale;
  return {(window.x - w) * 0.5f, (window.y - h) * 0.5f, w, h};
}

Vec2 windowToDesign(Vec2 p, Vec2 window, Vec2 design, bool clampToPicture) {
  const PictureRect r = letterbox(window, design);
  if (r.width <= 0 || r.height <= 0) return {};
  float x = (p.x - r.x) / r.width * design.x;
  float y = (1.0f - (p.y - r.y) / r.height) * design.y;
  if (clampToPicture) {
    x = std::clamp(x, 0.0f, design.x);
    y = std::clamp(y, 0.0f, design.y);
  }
  return {x, y};
}

}  // namespace engine
