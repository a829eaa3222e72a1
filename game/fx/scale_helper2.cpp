/*
 * Starts a scale tween at every enable and pauses the object's tweens at every disable.
 */
#include "game/fx/scale_helper2.h"

#include "engine/core/registry_impl.h"

namespace game {

using namespace engine;

void ScaleHelper2::describe(TypeBuilder<ScaleHelper2>& t) {
  t.field("FinalScale", &ScaleHelper2::FinalScale)
      .field("easeType", &ScaleHelper2::easeType)
      .field("loopType", &ScaleHelper2::loopType)
      .field("time", &ScaleHelper2::time);
}
ENGINE_REGISTER(ScaleHelper2)

void ScaleHelper2::onEnable() {
  resumeTweens(object());
  // The tween takes the full time whatever is left to cover: 1.1 to 1.2 lasts as long as 1 to 1.2.
  Tween::scaleTo(object(), FinalScale, time).ease(easeType).loop(loopType).start();
}

void ScaleHelper2::onDisable() { pauseTweens(object()); }

}  // namespace game
