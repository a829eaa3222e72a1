#pragma once
// MoveHelperGen: a configured glide. Each time it is enabled it resumes the object's paused
// tweens and sends the object, from where it is now, to the local position `FinalScale` in
// `time` seconds, linear, looping as `loopType` says; disabling it pauses the object's tweens.
// So a controller starts a glide by enabling it, holds it by disabling it, and restarts it
// from the current spot by disabling and enabling it again.
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/tween/easing.h"
#include "engine/tween/tween.h"

namespace game {

class MoveHelperGen : public engine::Behaviour {
  ENGINE_COMPONENT(MoveHelperGen)
  engine::Vec3 FinalScale{};                       // the target, a local position
  engine::Ease easeType = engine::Ease::Linear;    // not used: the glide is always linear
  engine::LoopMode loopType = engine::LoopMode::None;
  float time = 1;                                  // seconds of game time

  void onEnable() override;
  void onDisable() override;
};

}  // namespace game
