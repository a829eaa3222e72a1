/*
 * Drives a button's breathing scale and passes the clicks of the Button beside it to the scene's
 * actions. onCreate stores the listener's id, and onDestroy needs it to unhook.
 */
#include "game/fx/custom_button.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/registry_impl.h"
#include "engine/ui/button.h"

namespace game {

using namespace engine;

void CustomButton::describe(TypeBuilder<CustomButton>& t) {
  t.field("Pulsate", &CustomButton::Pulsate)
      .field("speed", &CustomButton::speed)
      .field("startScale", &CustomButton::startScale)
      .field("OnClick", &CustomButton::OnClick)
      .method("Click", &CustomButton::Click);
}
ENGINE_REGISTER(CustomButton)

void CustomButton::onCreate() {
  Ref<Button> button = object().get<Button>();
  if (!button) return;
  Ref<CustomButton> self(this);
  // The lambda holds a Ref, so a click that outlives this component does nothing.
  clickListener_ = button->addListener([self] {
    if (CustomButton* b = self.get()) b->Click();
  });
}

void CustomButton::onDestroy() {
  if (clickListener_ == 0) return;
  if (Ref<Button> button = object().get<Button>()) button->removeListener(clickListener_);
  clickListener_ = 0;
}

void CustomButton::onFrame() {
  // Looked up every frame, so a group added or removed during play counts at once.
  canvasGrp = object().get<CanvasGroup>();
  isEnabled = !canvasGrp || canvasGrp->interactable;
  if (Pulsate && !isClicked && isEnabled) {
    const float u = static_cast<float>(time().realTime);
    // From a start scale of 1 the result swings between 0.9 and 1.1.
    const float breath = pulseScale * std::cos(speed * u);
    object().setLocalScale({startScale.x + breath, startScale.y + breath, startScale.z + breath});
  }
}

void CustomButton::Click() {
  if (!OnClick.empty()) callAll(OnClick);
}

}  // namespace game
