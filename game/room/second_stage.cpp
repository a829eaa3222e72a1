#include "game/room/second_stage.h"

namespace game {

void SecondStage::onCreate() { InPlay = engine::Ref<SecondStage>(this); }

// The handle would read as absent anyway; clearing it keeps a stale id from matching a component
// of a later world (a test's next harness).
void SecondStage::onDestroy() {
  if (InPlay.get() == this) InPlay = {};
}

}  // namespace game
