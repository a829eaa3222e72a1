#pragma once
// Rotate: a constant spin about the object's own z axis, `speed` degrees every physics step
// (0.02 s of game time, so 50 steps a second; it stops while the game is paused). Found pieces
// spin with it on their way to the badge; enable and disable it to start and stop the spin.
#include "engine/core/behaviour.h"

namespace game {

class Rotate : public engine::Behaviour {
  ENGINE_COMPONENT(Rotate)
  float speed = 1;  // degrees per physics step; negative spins clockwise

  void onPhysicsStep() override;
};

}  // namespace game
