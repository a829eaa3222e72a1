#pragma once
// ScaleHelper: an entrance pop. On its first frame the object jumps to the scale `FinalScale`
// and grows (or shrinks) back to the scale it had, with `easeType` in `time` seconds, looping as
// `loopType` says. That happens once per object life: disabling pauses the object's tweens and
// enabling only resumes them.
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/tween/easing.h"
#include "engine/tween/tween.h"

namespace game {

class ScaleHelper : public engine::Behaviour {
  ENGINE_COMPONENT(ScaleHelper)
  engine::Vec3 FinalScale{};  // the scale it starts from
  engine::Ease easeType = engine::Ease::Linear;
  engine::LoopMode loopType = engine::LoopMode::None;
  float time = 1;  // seconds of game time

  void onFirstFrame() override;
  void onEnable() override;
  void onDisable() override;
};

}  // namespace game
