/*
 * Plays one scale tween, started on the first frame, and lets the enabled state pause and resume
 * it.
 */
#include "game/fx/scale_helper.h"

#include "engine/core/registry_impl.h"

namespace game {

using namespace engine;

void ScaleHelper::describe(TypeBuilder<ScaleHelper>& t) {
  t.field("FinalScale", &ScaleHelper::FinalScale)
      .field("easeType", &ScaleHelper::easeType)
      .field("loopType", &ScaleHelper::loopType)
      .field("time", &ScaleHelper::time);
}
ENGINE_REGISTER(ScaleHelper)

void ScaleHelper::onFirstFrame() {
  // With a scale of 1 and a FinalScale of 0, the object grows from 0 to 1.
  Tween::scaleFrom(object(), FinalScale, time).ease(easeType).loop(loopType).start();
}

void ScaleHelper::onEnable() { resumeTweens(object()); }

void ScaleHelper::onDisable() { pauseTweens(object()); }

}  // namespace game
