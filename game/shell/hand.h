#pragma once
// Hand: the tutorial pointer. Its child 0 is the pointer picture; the object itself is moved and
// turned. It waits hidden at (-1.5, 0, 0) from its first frame. The rooms' idle hint
// (IdleHint) moves it to show a new player the next move.
#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace game {

class Hand : public engine::Behaviour {
  ENGINE_COMPONENT(Hand)
  engine::SceneObject hand;  // the pointer picture (child 0)
  static inline engine::Ref<Hand> Instance;

  void onCreate() override;
  void onDestroy() override;
  void onFirstFrame() override;

  void ShowHand();
  void HideHand();
  // Shows the pointer and moves the Hand object to this world position.
  void Reposition(engine::Vec3 position);
  // Shows the pointer and sets the Hand object's rotation (degrees about x, y and z).
  void Rotation(engine::Vec3 degrees);
  bool isShown() const;
};

}  // namespace game
