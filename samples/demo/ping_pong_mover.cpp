/*
 * Starts one endless back-and-forth tween on the first frame. The far end is worked out once, from
 * the position at that moment, so changing offset later does not move it.
 */
#include "samples/demo/ping_pong_mover.h"

#include "engine/core/registry_impl.h"
#include "engine/tween/tween.h"

namespace demo {

using namespace engine;

void PingPongMover::describe(TypeBuilder<PingPongMover>& t) {
  t.field("offset", &PingPongMover::offset).field("legSeconds", &PingPongMover::legSeconds).field("ease", &PingPongMover::ease);
}
ENGINE_REGISTER(PingPongMover)

void PingPongMover::onFirstFrame() {
  SceneObject self = object();
  Tween::moveTo(self, self.position() + offset, legSeconds).ease(ease).loop(LoopMode::PingPong).start();
}

}  // namespace demo
