#pragma once
// ToggleGroup ("ToggleGroup"): at most one of the toggles that name this group is on. With
// allowSwitchOff false, the one that is on cannot be switched off by a click.
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace engine {

class Toggle;

class ToggleGroup : public Component {
  ENGINE_COMPONENT(ToggleGroup)
  bool allowSwitchOff = false;

  // Turns off every other live toggle of this group that is on (with notification).
  void turnOthersOff(const Toggle& keep);
  // True when a live toggle of the group other than `except` is on.
  bool anyOtherOn(const Toggle& except) const;
};

}  // namespace engine
