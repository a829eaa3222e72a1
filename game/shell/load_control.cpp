/*
 * Waits a random time after the scene's first frame, then loads the home scene. The delayed call
 * goes by name, so the string in describe must match the one given to callLater.
 */
#include "game/shell/load_control.h"

#include <string>

#include "engine/core/registry_impl.h"
#include "engine/platform/random.h"
#include "game/common/scene_names.h"

namespace game {

void LoadControl::describe(engine::TypeBuilder<LoadControl>& t) { t.method("loadHome", &LoadControl::loadHome); }
ENGINE_REGISTER(LoadControl)

void LoadControl::onFirstFrame() {
  callLater("loadHome", engine::random::range(kMinDelaySeconds, kMaxDelaySeconds));
}

void LoadControl::loadHome() { engine::loadScene(std::string(scenes::kHome)); }

}  // namespace game
