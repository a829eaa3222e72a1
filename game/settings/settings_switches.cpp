/*
 * Both switches go through one test: the stored integer must equal progress::kFlagSet, and a key
 * with no stored value answers by its own default.
 */
#include "game/settings/settings_switches.h"

#include "engine/core/engine.h"
#include "engine/input/haptics.h"
#include "engine/store/kv_store.h"
#include "game/common/progress_keys.h"

namespace game {

namespace {
bool isOn(const progress::Key<int>& key) {
  return engine::store().getInt(key.name, key.defaultValue) == progress::kFlagSet;
}
}  // namespace

bool tutorialHintsOn() { return isOn(progress::kMiniTutor); }

void rewardPulse() {
  if (isOn(progress::kVibrate)) engine::haptics::pulse();
}

}  // namespace game
