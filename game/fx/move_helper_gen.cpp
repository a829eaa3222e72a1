/*
 * Turns enabling and disabling into starting and pausing a local move tween set up by the fields.
 */
#include "game/fx/move_helper_gen.h"

#include "engine/core/registry_impl.h"

namespace game {

using namespace engine;

void MoveHelperGen::describe(TypeBuilder<MoveHelperGen>& t) {
  t.field("FinalScale", &MoveHelperGen::FinalScale)
      .field("easeType", &MoveHelperGen::easeType)
      .field("loopType", &MoveHelperGen::loopType)
      .field("time", &MoveHelperGen::time);
}
ENGINE_REGISTER(MoveHelperGen)

void MoveHelperGen::onEnable() {
  resumeTweens(object());
  // FinalScale, time and loopType are read here at each start, so set them before enabling.
  Tween::moveTo(object(), FinalScale, time).loop(loopType).local().start();
}

void MoveHelperGen::onDisable() { pauseTweens(object()); }

}  // namespace game
