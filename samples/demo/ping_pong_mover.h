#pragma once
// PingPongMover: glides its object to a point `offset` away and back, forever, with a tween.
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/tween/easing.h"

namespace demo {

class PingPongMover : public engine::Behaviour {
  ENGINE_COMPONENT(PingPongMover)
  engine::Vec3 offset{2, 0, 0};              // far end, relative to the start (world units)
  float legSeconds = 1.5f;                   // one way
  engine::Ease ease = engine::Ease::InOutSine;

  void onFirstFrame() override;
};

}  // namespace demo
