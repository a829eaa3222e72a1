/*
 * Swaps two pictures on a timer through one sequence that starts itself again after each blink, so
 * a full cycle takes 2.1 to 2.4 s.
 */
#include "game/fx/eye_close.h"

#include "engine/core/engine.h"
#include "engine/core/registry_impl.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"

namespace game {

using namespace engine;

namespace {
constexpr float kMinOpenSeconds = 1.7f;
constexpr float kMaxOpenSeconds = 2.0f;
constexpr float kClosedSeconds = 0.4f;

// Skips an unset or destroyed picture, since using a dead handle raises an error.
void setActiveIfAlive(SceneObject obj, bool active) {
  if (obj.alive()) obj.setActive(active);
}
}  // namespace

void EyeClose::describe(TypeBuilder<EyeClose>& t) {
  t.field("closeEye", &EyeClose::closeEye).field("EyeLashes", &EyeClose::EyeLashes);
}
ENGINE_REGISTER(EyeClose)

void EyeClose::onFirstFrame() {
  // A missing closeEye is only logged; the sequence still starts and EyeLashes, if set, keeps
  // blinking.
  if (!closeEye.alive()) log::error("EyeClose: " + object().path() + " has no closeEye picture to show");
  startSequence(CloseEye(), "CloseEye");
}

Sequence EyeClose::CloseEye() {
  co_await wait(random::range(kMinOpenSeconds, kMaxOpenSeconds));
  setActiveIfAlive(closeEye, true);
  setActiveIfAlive(EyeLashes, false);
  co_await wait(kClosedSeconds);
  setActiveIfAlive(closeEye, false);
  setActiveIfAlive(EyeLashes, true);
  startSequence(CloseEye(), "CloseEye");
}

}  // namespace game
