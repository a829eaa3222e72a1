#pragma once
// SoundManager: the game's holder of short sound effects and of the rooms' background music, one
// persistent object reached through Instance. Each cue is an AudioSource on a child of the
// holder, found by the child's name on the first frame; the features that need a cue play or
// stop it themselves. The first holder created wins and survives every scene load; a later copy
// (the same holder placed in another scene) destroys itself at once, so the music of the first
// keeps playing across scene changes without a restart.
#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"

namespace game {

class SoundManager : public engine::Behaviour {
  ENGINE_COMPONENT(SoundManager)
  // The live holder; reads as absent before one exists. Test alive() before use.
  static inline engine::Ref<SoundManager> Instance;

  // The cues, each from the child named in the comment; unset when that child is missing.
  engine::Ref<engine::AudioSource> bgSound;          // "bg": the background music, looped
  engine::Ref<engine::AudioSource> dragSound;        // "drag"
  engine::Ref<engine::AudioSource> workdone;         // "workDone"
  engine::Ref<engine::AudioSource> PickPiece;        // "pickPiece"
  engine::Ref<engine::AudioSource> LeavePiece;       // "LeavePiece"
  engine::Ref<engine::AudioSource> pastePiece;       // "PastePiece"
  engine::Ref<engine::AudioSource> pastSound;        // "pasteSound"
  engine::Ref<engine::AudioSource> DustSound;        // "DustSound"
  engine::Ref<engine::AudioSource> ToolEnd;          // "ToolEnd"
  engine::Ref<engine::AudioSource> waterSound;       // "waterSound"
  engine::Ref<engine::AudioSource> leave;            // "leave"
  engine::Ref<engine::AudioSource> ApplyDecoration;  // "ApplyDecoration"

  // The first copy becomes Instance (a root kept across loads); a later one destroys itself.
  void onCreate() override;
  // Takes the cue sources from the children, then plays the music.
  void onFirstFrame() override;
  void onDestroy() override;
};

// Plays one of the holder's cue sources (e.g. &SoundManager::pickSound) when the holder exists.
void playCue(engine::Ref<engine::AudioSource> SoundManager::*cue);

}  // namespace game
