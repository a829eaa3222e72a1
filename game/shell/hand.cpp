/*
 * Shows, hides, moves and turns a pointer picture for other code, which reaches it through the
 * static Instance. Moving and turning act on the component's own object while visibility is
 * switched on its child, so hiding the picture leaves the component itself active.
 */
#include "game/shell/hand.h"

#include "engine/core/registry_impl.h"

namespace game {

using namespace engine;

void Hand::describe(TypeBuilder<Hand>& t) {
  t.field("hand", &Hand::hand).method("ShowHand", &Hand::ShowHand).method("HideHand", &Hand::HideHand);
}
ENGINE_REGISTER(Hand)

void Hand::onCreate() {
  Instance = Ref<Hand>(this);
  if (object().childCount() > 0) hand = object().child(0);
}

void Hand::onDestroy() {
  // A newer Hand may already have taken over Instance, so it is cleared only when it still points
  // here.
  if (Instance.get() == this) Instance = {};
}

void Hand::onFirstFrame() {
  Instance = Ref<Hand>(this);
  hand = object().child(0);
  object().setPosition({-1.5f, 0, 0});
  HideHand();
}

void Hand::ShowHand() { hand.setActive(true); }

void Hand::HideHand() { hand.setActive(false); }

void Hand::Reposition(Vec3 position) {
  ShowHand();
  object().setPosition(position);
}

void Hand::Rotation(Vec3 degrees) {
  ShowHand();
  object().setRotationDegrees(degrees);
}

bool Hand::isShown() const { return hand.alive() && hand.activeFlag(); }

}  // namespace game
