#pragma once
// Button ("Button"): a control that runs its click actions when clicked (a press and a release
// over it while interactable, see event_system.h). The actions are the scene's bindings in
// `onClick`, called in order, then the listeners code added, in the order added. While they run
// the button is the event system's selected object. A failing action logs one line and the
// others still run.
//
// Scene fields: those of Selectable (selectable.h) and "onClick": a list of
// {"object": ..., "behaviour": "Type", "method": "Name", "arg": optional}.
#include <functional>
#include <vector>

#include "engine/ui/selectable.h"

namespace engine {

class Button : public Selectable {
  ENGINE_COMPONENT(Button)
  std::vector<Binding> onClick;

  // Adds a click listener; keep handles, not pointers, in what it captures. Returns its id.
  int addListener(std::function<void()> listener);
  void removeListener(int id);
  void removeAllListeners();  // code listeners only; the scene's bindings stay
  int listenerCount() const { return static_cast<int>(listeners_.size()); }

  // Runs the click actions as a click would (the interactable flag is not checked).
  void click();

  void clicked() override;

 private:
  std::vector<std::pair<int, std::function<void()>>> listeners_;
  int nextListener_ = 1;
};

}  // namespace engine
