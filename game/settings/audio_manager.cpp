/*
 * Plays music and effects and applies volume and on/off state at two levels: the component's own
 * sources and the engine's Music and Effects buses. The controls push out what the volume and
 * state fields hold, so a caller writes a volume first and then calls the matching control. Clip
 * numbers go through entry(), which turns a bad index into an empty clip that playOnce and
 * startOver ignore. One-shots overlap on their source, while music and particle clips replace what
 * it was playing. Source references are tested before use, so an unassigned one is skipped.
 */
#include "game/settings/audio_manager.h"

#include <string>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/registry_impl.h"
#include "engine/platform/log.h"

namespace game {

using namespace engine;

void AudioManager::describe(TypeBuilder<AudioManager>& t) {
  t.field("bgmSrc", &AudioManager::bgmSrc)
      .field("btnClickSrc", &AudioManager::btnClickSrc)
      .field("settingClickSrc", &AudioManager::settingClickSrc)
      .field("revealSrc", &AudioManager::revealSrc)
      .field("dropSrc", &AudioManager::dropSrc)
      .field("fireSrc", &AudioManager::fireSrc)
      .field("levelFinishSrc", &AudioManager::levelFinishSrc)
      .field("particleSrc1", &AudioManager::particleSrc1)
      .field("particleSrc2", &AudioManager::particleSrc2)
      .field("specialSrc1", &AudioManager::specialSrc1)
      .field("specialSrc2", &AudioManager::specialSrc2)
      .field("starSrc", &AudioManager::starSrc)
      .field("burstSrc", &AudioManager::burstSrc)
      .field("jumpSrc", &AudioManager::jumpSrc)
      .field("slideSrc", &AudioManager::slideSrc)
      .field("BGMClips", &AudioManager::BGMClips)
      .field("clips", &AudioManager::clips)
      .field("particleClips", &AudioManager::particleClips)
      .field("curBGMId", &AudioManager::curBGMId)
      .field("BGMvolume", &AudioManager::BGMvolume)
      .field("soundVolume", &AudioManager::soundVolume)
      .field("isBGMPlaying", &AudioManager::isBGMPlaying)
      .field("isSoundPlaying", &AudioManager::isSoundPlaying)
      // BGMControl and SoundControl return the state, so only code calls them (the settings popup).
      .method("BGMVolumeControl", &AudioManager::BGMVolumeControl)
      .method("SoundVolumeControl", &AudioManager::SoundVolumeControl)
      .method("VolumeControl", &AudioManager::VolumeControl)
      .method("ChangeBGM", &AudioManager::ChangeBGM)
      .method("PauseBGM", &AudioManager::PauseBGM)
      .method("PlayBGM", &AudioManager::PlayBGM)
      .method("PlayBtnClickSnd", &AudioManager::PlayBtnClickSnd)
      .method("PlayAtOnce", &AudioManager::PlayAtOnce)
      .method("PlayAtOnce1", &AudioManager::PlayAtOnce1)
      .method("PlayParticle1Snd", &AudioManager::PlayParticle1Snd)
      .method("PlayParticle2Snd", &AudioManager::PlayParticle2Snd)
      .method("StopSounds", &AudioManager::StopSounds);
}
ENGINE_REGISTER(AudioManager)

namespace {

// The engine's buses; absent only in an engine without audio.
AudioSystem* buses() {
  Engine* e = Engine::currentOrNull();
  return e ? e->system<AudioSystem>() : nullptr;
}

// Entry n of a clip list, or null with one log line when n is no entry of it.
ClipRef entry(const std::vector<ClipRef>& list, int n, const char* operation, const char* listName) {
  // With 3 clips, 0 to 2 return a clip; -1 and 3 fall through to the log line and the empty
  // result.
  if (n >= 0 && static_cast<std::size_t>(n) < list.size()) return list[static_cast<std::size_t>(n)];
  log::error(std::string("AudioManager.") + operation + ": " + std::to_string(n) + " is no entry of " + listName +
             " (" + std::to_string(list.size()) + " clips); nothing played");
  return {};
}

void playOnce(const AudioManager::Source& source, const ClipRef& clip) {
  if (source && clip) source->playOneShot(clip);
}

// An empty clip returns before setClip, so a bad index leaves the current sound playing.
void startOver(const AudioManager::Source& source, const ClipRef& clip) {
  if (!source || !clip) return;
  source->setClip(clip);  // stops what it played
  source->play();
}

}  // namespace

// The order matters: SoundVolumeControl picks its sources by position. specialSrc2 is the tenth
// and last to follow the effects volume; a source inserted before starSrc would shift that
// boundary.
std::vector<AudioManager::Source> AudioManager::effectSources() const {
  return {btnClickSrc, settingClickSrc, dropSrc, revealSrc, fireSrc, levelFinishSrc, particleSrc1,
          particleSrc2, specialSrc1, specialSrc2, starSrc, burstSrc, jumpSrc, slideSrc};
}

void AudioManager::onCreate() {
  // Another object tagged "Audio" means a mixer is already there: this later copy goes at once,
  // before anything of it runs.
  for (SceneObject tagged : findAllWithTag("Audio"))
    if (tagged != object()) {
      destroyNow(object());
      return;
    }
  // Detached first, so it no longer hangs under a scene object when it is marked to be kept.
  object().setParent(SceneObject{});
  keepAcrossLoads(object());
}

// Sets the flags only. Sources and buses are brought in line by the next BGMControl or
// SoundControl call, such as the n = 0 calls SettingsManager makes when it links.
void AudioManager::onFirstFrame() {
  isBGMPlaying = true;
  isSoundPlaying = true;
}

bool AudioManager::BGMControl(int n) {
  // The flip comes before the mutes, which read the new state: with music on, n = 1 mutes source
  // and bus and returns false, and a following n = 0 mutes them again and still returns false.
  if (n != 0) isBGMPlaying = !isBGMPlaying;
  if (bgmSrc) bgmSrc->setMute(!isBGMPlaying);
  if (AudioSystem* system = buses()) system->setBusMuted(AudioBus::Music, !isBGMPlaying);
  return isBGMPlaying;
}

bool AudioManager::SoundControl(int n) {
  if (n != 0) isSoundPlaying = !isSoundPlaying;
  for (const Source& source : effectSources())
    if (source) source->setMute(!isSoundPlaying);
  if (AudioSystem* system = buses()) system->setBusMuted(AudioBus::Effects, !isSoundPlaying);
  return isSoundPlaying;
}

void AudioManager::BGMVolumeControl() {
  if (bgmSrc) bgmSrc->setVolume(BGMvolume);
  if (AudioSystem* system = buses()) system->setBusVolume(AudioBus::Music, BGMvolume);
}

void AudioManager::SoundVolumeControl() {
  const std::vector<Source> sources = effectSources();
  // Positions 0 to 9 of effectSources(); kVolumeFollowers must not exceed the length of that list,
  // as the index is not checked.
  for (int i = 0; i < kVolumeFollowers; ++i)
    if (sources[static_cast<std::size_t>(i)]) sources[static_cast<std::size_t>(i)]->setVolume(soundVolume);
  if (AudioSystem* system = buses()) system->setBusVolume(AudioBus::Effects, soundVolume);
}

void AudioManager::VolumeControl() {
  BGMVolumeControl();
  SoundVolumeControl();
}

void AudioManager::ChangeBGM(int n) {
  // Asking for the current track returns here, so a scene can request its music again without
  // restarting it.
  if (n == curBGMId) return;
  const ClipRef track = entry(BGMClips, n, "ChangeBGM", "BGMClips");
  if (!track || !bgmSrc) return;
  startOver(bgmSrc, track);
  // Written last, so a request that failed above keeps the old number and can be repeated.
  curBGMId = n;
}

// Pausing leaves isBGMPlaying alone: that flag is the mute state, not whether the source is
// running.
void AudioManager::PauseBGM() {
  if (bgmSrc) bgmSrc->pause();
}

void AudioManager::PlayBGM() {
  if (bgmSrc) bgmSrc->play();
}

void AudioManager::PlayBtnClickSnd(int n) {
  log::info("Btn Click");
  // entry() runs before the source is tested, so a bad index is logged even when btnClickSrc is
  // unassigned.
  playOnce(btnClickSrc, entry(clips, n, "PlayBtnClickSnd", "clips"));
}

void AudioManager::PlayAtOnce(int n) { playOnce(specialSrc1, entry(clips, n, "PlayAtOnce", "clips")); }

void AudioManager::PlayAtOnce1(int n) { playOnce(specialSrc2, entry(clips, n, "PlayAtOnce1", "clips")); }

void AudioManager::PlayParticle1Snd(int n) {
  startOver(particleSrc1, entry(particleClips, n, "PlayParticle1Snd", "particleClips"));
}

void AudioManager::PlayParticle2Snd(int n) {
  startOver(particleSrc2, entry(particleClips, n, "PlayParticle2Snd", "particleClips"));
}

// Music, fire, reveal, drop, settings click, star, burst, jump and slide are not in this list and
// play on; fire has its own stop in SettingsManager::StopFire.
void AudioManager::StopSounds() {
  for (const Source& source : {btnClickSrc, levelFinishSrc, particleSrc1, particleSrc2, specialSrc1, specialSrc2})
    if (source) source->stop();
}

}  // namespace game
