/*
 * Runs a button's click actions: click() and clicked() both hand the scene bindings and code
 * listeners to runActions.
 */
#include "engine/ui/button.h"

#include <algorithm>

#include "engine/core/registry_impl.h"

namespace engine {

void Button::describe(TypeBuilder<Button>& t) {
  describeSelectable(t);
  t.field("onClick", &Button::onClick);
}
ENGINE_REGISTER(Button)

void Button::click() { runActions(onClick, {}, listeners_.boundTo()); }

void Button::clicked() { click(); }

}  // namespace engine
