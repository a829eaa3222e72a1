#pragma once
// SelectedOutline: shows which of the demo's buttons was used last. The Outline on each listed
// button is on exactly while that button is the event system's selected object.
#include <vector>

#include "engine/core/behaviour.h"

namespace demo {

class SelectedOutline : public engine::Behaviour {
  ENGINE_COMPONENT(SelectedOutline)
  std::vector<engine::SceneObject> buttons;  // each carries an Outline

  void onFrame() override;
};

}  // namespace demo
