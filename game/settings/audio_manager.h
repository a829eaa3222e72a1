#pragma once
// AudioManager: the game's mixer, one persistent object tagged "Audio". It owns the music source
// and the fourteen effect sources of the settings popup with the clip lists they play from, the
// music and effects volumes and the music and effects on/off states. It survives scene changes:
// when a copy is created while another object tagged "Audio" exists, the copy destroys itself, so
// the first mixer ever made keeps its states and volumes for the whole run.
//
// What the mixer sets reaches the whole game, not only its own sources: the music state and
// volume also go to the engine's music bus (the sound-cue holder's background music), the effects
// state and volume to the effects bus (every cue, the HUD's coins and voices, the story's voices).
// Its own sources are "unmixed" in the scene, so the volumes it sets on them count once, and the
// star, burst, jump and slide effects keep the volume the scene gives them while sound off still
// mutes them.
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"

namespace game {

class AudioManager : public engine::Behaviour {
  ENGINE_COMPONENT(AudioManager)
  using Source = engine::Ref<engine::AudioSource>;

  Source bgmSrc;           // the music
  Source btnClickSrc;      // button clicks
  Source settingClickSrc;  // the settings button's click
  Source revealSrc, dropSrc, fireSrc, levelFinishSrc;  // fire is the one effect that can be stopped
  Source particleSrc1, particleSrc2;  // play a clip of particleClips
  Source specialSrc1, specialSrc2;    // fire one-shots of clips
  Source starSrc, burstSrc, jumpSrc, slideSrc;  // keep their scene volume
  std::vector<engine::ClipRef> BGMClips;       // music tracks, by track number
  std::vector<engine::ClipRef> clips;          // one-shot effects, by index
  std::vector<engine::ClipRef> particleClips;  // the particle sources' clips, by index
  int curBGMId = 0;         // the track now set on bgmSrc
  float BGMvolume = 1;      // 0..1
  float soundVolume = 1;    // 0..1
  bool isBGMPlaying = true;   // music on (not muted)
  bool isSoundPlaying = true; // effects on (not muted)

  // The fourteen effect sources in the order the sound switch mutes them; the first ten take the
  // effects volume.
  std::vector<Source> effectSources() const;
  static constexpr int kVolumeFollowers = 10;

  // The copy that meets another object tagged "Audio" destroys itself; the survivor becomes a
  // root kept across scene loads.
  void onCreate() override;
  // Music and effects start on.
  void onFirstFrame() override;

  // n != 0 flips the music state; then bgmSrc (and the music bus) are muted exactly when it is
  // off. Returns the state (n = 0 only re-applies and reports).
  bool BGMControl(int n);
  // The same for the effects: the fourteen effect sources and the effects bus.
  bool SoundControl(int n);
  // bgmSrc's volume and the music bus = BGMvolume.
  void BGMVolumeControl();
  // The first ten effect sources' volume and the effects bus = soundVolume.
  void SoundVolumeControl();
  void VolumeControl();  // both
  // Track n of BGMClips on bgmSrc, from its start; nothing when n is the current track or no
  // track of the list.
  void ChangeBGM(int n);
  void PauseBGM();
  void PlayBGM();
  // Entry n of clips once on btnClickSrc (logging "Btn Click"), specialSrc1 or specialSrc2, over
  // whatever the source plays.
  void PlayBtnClickSnd(int n);
  void PlayAtOnce(int n);
  void PlayAtOnce1(int n);
  // Entry n of particleClips set on particleSrc1 / particleSrc2 and started over.
  void PlayParticle1Snd(int n);
  void PlayParticle2Snd(int n);
  // Stops the click, level-finished, particle and special sources.
  void StopSounds();
};

}  // namespace game
