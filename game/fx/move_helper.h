#pragma once
// MoveHelper: a slow drift across the room (clouds, birds). Each time it is enabled it resumes
// the object's paused tweens and sends the object off again, from where it is, to local x = -30
// (`Left`) or x = 8, keeping its current world y and z as the target's y and z, linear, in a
// fresh random 35 to 40 s (Left) or 40 to 45 s, looping as `loopType` says. Disabling it pauses
// the object's tweens.
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/tween/easing.h"
#include "engine/tween/tween.h"

namespace game {

class MoveHelper : public engine::Behaviour {
  ENGINE_COMPONENT(MoveHelper)
  engine::Vec3 FinalScale{};                       // not used by the drift
  engine::Ease easeType = engine::Ease::Linear;    // not used: the drift is always linear
  engine::LoopMode loopType = engine::LoopMode::None;
  float time = 1;                                  // not used: the duration is drawn
  bool Left = false;

  void onEnable() override;
  void onDisable() override;
};

}  // namespace game
