#pragma once
// Toggle ("Toggle"): an on/off control. A click flips isOn; `graphic` (the check mark) is shown
// exactly while it is on. When isOn changes, by a click or by code through setIsOn, the scene's
// onValueChanged bindings are called with the new state (a bool, unless a binding gives its own
// argument), then the code listeners.
//
// In a group (a ToggleGroup, field `group`), turning one toggle on turns the others off; with the
// group's allowSwitchOff false, clicking the toggle that is on leaves it on.
//
// Scene fields: those of Selectable, "isOn", "graphic", "group", "onValueChanged".
#include <functional>
#include <vector>

#include "engine/ui/listeners.h"
#include "engine/ui/selectable.h"
#include "engine/ui/toggle_group.h"

namespace engine {

class Toggle : public Selectable {
  ENGINE_COMPONENT(Toggle)
  Ref<Graphic> graphic;
  Ref<ToggleGroup> group;
  std::vector<Binding> onValueChanged;

  bool isOn() const { return isOn_; }
  // Sets the state; a change notifies (bindings, listeners) and, in a group, turns the others off.
  void setIsOn(bool on);
  // Sets the state with no notification (the group still keeps one on).
  void setIsOnWithoutNotify(bool on);

  int addListener(std::function<void(bool)> listener) { return listeners_.add(std::move(listener)); }
  void removeAllListeners() { listeners_.clear(); }

  void clicked() override;
  void onEnable() override;

 private:
  void set(bool on, bool notify);
  void showGraphic();
  bool isOn_ = true;
  Listeners<bool> listeners_;
};

}  // namespace engine
