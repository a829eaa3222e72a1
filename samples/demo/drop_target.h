#pragma once
// DropTarget: the place the demo's box is dragged to. It counts boxes entering its trigger during
// this run, and counts drops onto it in the store, so the number grows from run to run.
#include <string>

#include "engine/core/behaviour.h"

namespace demo {

class DropTarget : public engine::Behaviour {
  ENGINE_COMPONENT(DropTarget)
  std::string storeKey = "DemoDrops";  // int key of the drop counter
  int entries = 0;                     // boxes that entered the trigger since the scene began

  void onTriggerBegin(engine::BoxCollider& other) override;
  // Called by the box when it is let go over the target.
  void BoxDropped();
};

}  // namespace demo
