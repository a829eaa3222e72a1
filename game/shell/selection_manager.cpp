/*
 * Turns a press on a tile into a scene load, with the object's own name as the scene name.
 */
#include "game/shell/selection_manager.h"

#include "engine/core/engine.h"
#include "engine/core/registry_impl.h"
#include "game/audio/sound_manager.h"

namespace game {

using namespace engine;

void SelectionManager::describe(TypeBuilder<SelectionManager>&) {}
ENGINE_REGISTER(SelectionManager)

void SelectionManager::onPointerPressed() {
  // The holder is tested before its source is read.
  if (SoundManager::Instance.alive() && SoundManager::Instance->bgSound.alive()) SoundManager::Instance->bgSound->stop();
  loadScene(object().name());
}

}  // namespace game
