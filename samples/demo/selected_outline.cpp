/*
 * Every frame enables the Outline of the listed button that is the event system's selection and
 * disables those of the others. With no event system the selection is an empty object, so the
 * listed outlines go off.
 */
#include "samples/demo/selected_outline.h"

#include "engine/core/registry_impl.h"
#include "engine/ui/event_system.h"
#include "engine/ui/outline.h"

namespace demo {

using namespace engine;

void SelectedOutline::describe(TypeBuilder<SelectedOutline>& t) { t.field("buttons", &SelectedOutline::buttons); }
ENGINE_REGISTER(SelectedOutline)

void SelectedOutline::onFrame() {
  EventSystem* events = EventSystem::current();
  SceneObject selected = events ? events->currentSelected() : SceneObject{};
  for (SceneObject button : buttons) {
    if (!button) continue;
    if (auto outline = button.get<Outline>()) outline->setEnabled(button == selected);
  }
}

}  // namespace demo
