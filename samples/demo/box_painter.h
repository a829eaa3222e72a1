#pragma once
// BoxPainter: tints the box's picture along a row of colours; the demo's scrollbar picks the
// shade (0 = the first colour, 1 = the last, blended in between).
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/render/sprite_renderer.h"

namespace demo {

class BoxPainter : public engine::Behaviour {
  ENGINE_COMPONENT(BoxPainter)
  engine::Ref<engine::SpriteRenderer> art;  // the picture tinted
  std::vector<engine::Color> colors;        // at least one; evenly spaced over 0..1

  // Shade 0..1 (clamped) along `colors`.
  void SetShade(float shade);
  // The tint for a shade, without applying it.
  engine::Color colorAt(float shade) const;
};

}  // namespace demo
