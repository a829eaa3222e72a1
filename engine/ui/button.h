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

#include "engine/ui/listeners.h"
#include "engine/ui/selectable.h"

namespace engine {

class Button : public Selectable {
  ENGINE_COMPONENT(Button)
  std::vector<Binding> onClick;

  // Adds a click listener; keep handles, not pointers, in what it captures. Returns its id.
  int addListener(std::function<void()> listener) { return listeners_.add(std::move(listener)); }
  void removeListener(int id) { listeners_.remove(id); }
  void removeAllListeners() { listeners_.clear(); }  // code listeners only; the scene's bindings stay
  int listenerCount() const { return listeners_.count(); }

  // Runs the click actions as a click would (the interactable flag is not checked).
  void click();

  void clicked() override;

 private:
  Listeners<> listeners_;
};

}  // namespace engine
