/*
 * Starts one long sideways tween at each enable and pauses the object's tweens at each disable, so
 * the enabled state alone drives the motion.
 */
#include "game/fx/move_helper.h"

#include "engine/core/registry_impl.h"
#include "engine/platform/random.h"

namespace game {

using namespace engine;

void MoveHelper::describe(TypeBuilder<MoveHelper>& t) {
  t.field("FinalScale", &MoveHelper::FinalScale)
      .field("easeType", &MoveHelper::easeType)
      .field("loopType", &MoveHelper::loopType)
      .field("time", &MoveHelper::time)
      .field("Left", &MoveHelper::Left);
}
ENGINE_REGISTER(MoveHelper)

void MoveHelper::onEnable() {
  SceneObject self = object();
  resumeTweens(self);
  const Vec3 here = self.position();
  const Vec3 target{Left ? -30.0f : 8.0f, here.y, here.z};
  // The draw ignores the distance left, so an object enabled nearer its target drifts more slowly:
  // 38 units in 38 s is 1 unit a second, 19 units half that.
  const float duration = Left ? random::range(35.0f, 40.0f) : random::range(40.0f, 45.0f);
  Tween::moveTo(self, target, duration).loop(loopType).local().start();
}

void MoveHelper::onDisable() { pauseTweens(object()); }

}  // namespace game
