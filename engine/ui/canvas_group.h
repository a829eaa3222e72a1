#pragma once
// CanvasGroup ("CanvasGroup"): settings that act on an object and everything below it.
//   alpha               multiplies the drawn alpha of every graphic below (through nested groups)
//   interactable        false: buttons, sliders, toggles and scrollbars below take no clicks or
//                       drags (a press on them is still taken by the UI, so it reaches nothing)
//   blocksInput         false: the pointer passes through the graphics below to whatever is
//                       underneath (other UI, world colliders)
//   ignoreOuterGroups   true: groups above this one have no effect here or below
// A disabled CanvasGroup component has no effect. Groups above a canvas count too.
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace engine {

class CanvasGroup final : public Component {
  ENGINE_COMPONENT(CanvasGroup)
  float alpha = 1;
  bool interactable = true;
  bool blocksInput = true;
  bool ignoreOuterGroups = false;

  CanvasGroup();
  ~CanvasGroup() override;
  // How many groups exist now, in every engine: with none, every object's state is the default
  // one without a walk up its parents.
  static int existing();

  void setAlpha(float a) { alpha = a; }
  void setInteractable(bool on) { interactable = on; }
  void setBlocksInput(bool on) { blocksInput = on; }
};

// What the groups on an object and above it add up to.
struct GroupState {
  float alpha = 1;
  bool interactable = true;
  bool blocksInput = true;
};

// Folds one group into the state inherited from above.
GroupState applyGroup(const GroupState& above, const CanvasGroup& group);
// The state at `object`, its own group included (walks to the scene root). Cheap: one pass up.
GroupState groupStateOf(SceneObject object);

}  // namespace engine
