/*
 * Sets the main camera's orthographic size and then picks its viewport from the screen's measured
 * ratio, in one pass on the first frame.
 */
#include "game/fx/auto_resolution.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/registry_impl.h"
#include "engine/render/camera.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"

namespace game {

using namespace engine;

void AutoResolution::describe(TypeBuilder<AutoResolution>& t) { t.field("BlackStrip", &AutoResolution::BlackStrip); }
ENGINE_REGISTER(AutoResolution)

void AutoResolution::onFirstFrame() {
  Camera* camera = Camera::main();
  if (!camera) {
    log::error("AutoResolution: no main camera in " + object().path());
    return;
  }
  camera->orthographicSize = 3.6f;
  const Vec2 screen = Input::current().screenSize();
  if (screen.x <= 0 || screen.y <= 0) {
    log::error("AutoResolution: the screen has no size yet; the viewport stays as it is");
    return;
  }
  ratio = screen.x / screen.y;
  log::info("AutoResolution: screen ratio " + std::to_string(ratio));
  // 2400x1080 gives 2.22 and takes the first branch. 1280x720 gives 1.778 and 800x480 gives
  // 1.66667, just over the lower bound, so both take the second.
  if (ratio > 1.8f)
    camera->viewport = Rect{0.18f, 0, 0.84f, 1};
  else if (ratio >= 1.6666f)
    camera->viewport = Rect{0, 0, 1, 0.9f};
}

}  // namespace game
