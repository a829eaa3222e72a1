#pragma once
// CustomButton: a button that breathes. Every frame, while `Pulsate` is on and the button can be
// used (no canvas group on its object, or one that is interactable), its local scale is
// startScale + pulseScale * cos(speed * u) on each axis, u the real-time clock in seconds, so
// buttons keep breathing over a paused game. While it cannot be used it keeps its last scale.
//
// Clicks: put a Button on the same object; CustomButton takes its clicks (a code listener added
// when it is created) and fires `OnClick`, the actions set in the scene, when there is at least
// one. The Button's own onClick stays for whatever else the scene binds there.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/ui/canvas_group.h"

namespace game {

class CustomButton : public engine::Behaviour {
  ENGINE_COMPONENT(CustomButton)
  bool Pulsate = true;
  float speed = 4;  // radians per second of real time
  engine::Vec3 startScale{1, 1, 1};
  std::vector<engine::Binding> OnClick;  // the click actions, in order

  // Hooks the clicks of the object's Button, if it has one.
  void onCreate() override;
  void onDestroy() override;
  // The pulse (see the top of this file).
  void onFrame() override;
  // What a click does: fires OnClick when it has an action; else nothing. The object's Button
  // calls it; do not bind that same Button's onClick to it as well (it would fire twice).
  void Click();

  // Whether the last frame found the button usable (tests and tools read it).
  bool isUsable() const { return isEnabled; }

 private:
  float pulseScale = 0.1f;   // the breath's half-width, in scale units
  bool isClicked = false;    // pulsing stops while on; nothing sets it yet
  bool isEnabled = false;
  engine::Ref<engine::CanvasGroup> canvasGrp;
  int clickListener_ = 0;    // the listener's id on the object's Button, 0 = none
};

}  // namespace game
