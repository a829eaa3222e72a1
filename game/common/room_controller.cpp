#include "game/common/room_controller.h"

namespace game {

void RoomController::onCreate() { InPlay = engine::Ref<RoomController>(this); }

// The handle would read as absent anyway; clearing it keeps a stale id from matching a component
// of a later world (a test's next harness).
void RoomController::onDestroy() {
  if (InPlay.get() == this) InPlay = {};
}

}  // namespace game
