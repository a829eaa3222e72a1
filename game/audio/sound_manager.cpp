#include "game/audio/sound_manager.h"

#include "engine/core/first_copy.h"
#include "engine/core/registry_impl.h"

namespace game {

using namespace engine;

void SoundManager::describe(TypeBuilder<SoundManager>& t) {
  t.field("bgSound", &SoundManager::bgSound)
      .field("dragSound", &SoundManager::dragSound)
      .field("workdone", &SoundManager::workdone)
      .field("PickPiece", &SoundManager::PickPiece)
      .field("LeavePiece", &SoundManager::LeavePiece)
      .field("pastePiece", &SoundManager::pastePiece)
      .field("pastSound", &SoundManager::pastSound)
      .field("DustSound", &SoundManager::DustSound)
      .field("ToolEnd", &SoundManager::ToolEnd)
      .field("waterSound", &SoundManager::waterSound)
      .field("leave", &SoundManager::leave)
      .field("ApplyDecoration", &SoundManager::ApplyDecoration);
}
ENGINE_REGISTER(SoundManager)

void SoundManager::onCreate() {
  // Nothing of a later copy may run: its music would start over the survivor's.
  keepFirstCopy(Instance, *this);
}

void SoundManager::onFirstFrame() {
  // A missing child leaves its cue unset.
  auto cue = [this](const char* childName) {
    SceneObject child = object().findChild(childName);
    return child ? child.get<AudioSource>() : Ref<AudioSource>{};
  };
  bgSound = cue("bg");
  dragSound = cue("drag");
  workdone = cue("workDone");
  PickPiece = cue("pickPiece");
  LeavePiece = cue("LeavePiece");
  pastePiece = cue("PastePiece");
  pastSound = cue("pasteSound");
  DustSound = cue("DustSound");
  ToolEnd = cue("ToolEnd");
  waterSound = cue("waterSound");
  leave = cue("leave");
  ApplyDecoration = cue("ApplyDecoration");
  bgSound->play();
}

// The holder goes only with the engine (or a test's world); a stale Instance must not outlive it.
void SoundManager::onDestroy() {
  if (Instance.get() == this) Instance = {};
}

void playCue(engine::Ref<engine::AudioSource> SoundManager::*cue) {
  if (!SoundManager::Instance.alive()) return;
  if (engine::Ref<engine::AudioSource> source = (*SoundManager::Instance).*cue) source->play();
}

}  // namespace game
