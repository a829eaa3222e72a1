#pragma once
// StepIndicator: a row of lamps lit one at a time, moving on every stepSeconds of game time, so
// the demo shows a timed sequence at work (and stops with the time scale at 0).
#include <vector>

#include "engine/core/behaviour.h"

namespace demo {

class StepIndicator : public engine::Behaviour {
  ENGINE_COMPONENT(StepIndicator)
  std::vector<engine::SceneObject> lamps;  // lit in this order, then from the first again
  float stepSeconds = 0.5f;               // game seconds each lamp stays lit

  void onEnable() override;
  // The stepping sequence; runs while the indicator is active.
  engine::Sequence Run();
  // Index into lamps of the lamp lit now.
  int litLamp() const { return lit_; }

 private:
  int lit_ = 0;
};

}  // namespace demo
