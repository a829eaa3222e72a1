#pragma once
// ScaleHelper2: a pulse or a grow on demand. Each time it is enabled it resumes the object's
// paused tweens and scales the object, from its scale now, to `FinalScale` with `easeType` in
// `time` seconds, looping as `loopType` says (ping-pong makes the pulse of hint circles and the
// offered tool); disabling it pauses the object's tweens, holding the scale where it is.
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/tween/easing.h"
#include "engine/tween/tween.h"

namespace game {

class ScaleHelper2 : public engine::Behaviour {
  ENGINE_COMPONENT(ScaleHelper2)
  engine::Vec3 FinalScale{};  // the scale it heads for
  engine::Ease easeType = engine::Ease::Linear;
  engine::LoopMode loopType = engine::LoopMode::None;
  float time = 1;  // seconds of game time

  void onEnable() override;
  void onDisable() override;
};

}  // namespace game
