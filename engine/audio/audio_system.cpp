#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Late in the frame, after behaviours, sequences and tweens have had their say.
ENGINE_SYSTEM(AudioSystem, 700)

AudioSystem::AudioSystem() { audio_device::addUser(); }

AudioSystem::~AudioSystem() {
  voices_.clear();  // every channel stops before the device may close
  audio_device::removeUser();
}

bool AudioSystem::isDeviceOpen() { return audio_device::isOpen(); }

void AudioSystem::setMasterVolume(float volume) {
  master_ = std::clamp(volume, 0.0f, 1.0f);
  applyVolumes();
}

void AudioSystem::setBusVolume(AudioBus bus, float volume) {
  if (bus == AudioBus::Unmixed) return;
  buses_[static_cast<int>(bus)].volume = std::clamp(volume, 0.0f, 1.0f);
  applyVolumes();
}

float AudioSystem::busVolume(AudioBus bus) const {
  return bus == AudioBus::Unmixed ? 1.0f : buses_[static_cast<int>(bus)].volume;
}

void AudioSystem::setBusMuted(AudioBus bus, bool muted) {
  if (bus == AudioBus::Unmixed) return;
  buses_[static_cast<int>(bus)].muted = muted;
  applyVolumes();
}

bool AudioSystem::isBusMuted(AudioBus bus) const {
  return bus != AudioBus::Unmixed && buses_[static_cast<int>(bus)].muted;
}

float AudioSystem::busGain(AudioBus bus) const { return isBusMuted(bus) ? 0.0f : busVolume(bus); }

void AudioSystem::applyVolumes() {
  for (auto& [key, v] : voices_) v.voice.setVolume(deviceVolume(v));
}

void AudioSystem::setPaused(bool paused) {
  paused_ = paused;
  if (!paused) return;
  for (auto& [key, v] : voices_) {
    v.voice.setPaused(true);
    v.running = false;
  }
}

std::vector<AudioSystem::ChannelState> AudioSystem::channels() const {
  std::vector<ChannelState> out;
  for (const auto& [key, v] : voices_)
    if (v.voice.active()) out.push_back({v.voice.volume(), v.voice.isPaused(), v.devicePosition});
  return out;
}

void AudioSystem::track(ComponentId source) {
  if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void AudioSystem::onLateFrame(Engine& engine) {
  const Time& time = engine.time();
  const bool frozen = time.timeScale == 0;
  for (auto& [key, v] : voices_) v.seen = false;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < sources_.size(); ++i) {
    auto* source = dynamic_cast<AudioSource*>(engine.component(sources_[i]));
    if (!source) continue;
    scratch_.clear();
    if (!source->collectSounds(time.gameTime, scratch_)) continue;
    sources_[kept++] = sources_[i];
    for (const AudioSource::Sound& s : scratch_) {
      VoiceState& v = voices_[s.key];
      v.object = source->objectId();
      v.bus = source->bus;
      v.seen = true;
      sync(v, s, frozen, time.realDeltaTime);
    }
  }
  sources_.resize(kept);
  // Sounds that ended, were stopped, or whose source went: their channels are freed.
  std::erase_if(voices_, [](const auto& entry) { return !entry.second.seen; });
}

void AudioSystem::sync(VoiceState& v, const AudioSource::Sound& s, bool frozen, double realDelta) {
  v.gain = s.gain;
  const bool wantRunning = s.running && !frozen && !paused_;
  if (!v.voice.active()) {
    // Started (or resumed) since the last frame: the device joins at the game's position.
    if (wantRunning) start(v, s);
    return;
  }
  const double length = s.clip->exactLengthSeconds();
  if (v.running) v.devicePosition += realDelta;
  if (s.loop && length > 0) v.devicePosition = std::fmod(v.devicePosition, length);
  v.voice.setVolume(deviceVolume(v));
  if (!wantRunning) {
    v.voice.setPaused(true);
    v.running = false;
    return;
  }
  double drift = v.devicePosition - s.positionSeconds;
  if (s.loop && length > 0) {
    drift = std::remainder(drift, length);  // nearest way round the loop
  }
  // The device ran out early (it was ahead), or the loop was switched since the channel began.
  const bool ranOut = !v.voice.sounding() && (s.loop || length - s.positionSeconds > kDriftToleranceSeconds);
  if (std::abs(drift) > kDriftToleranceSeconds || ranOut || v.loop != s.loop) {
    start(v, s);
    return;
  }
  v.voice.setPaused(false);
  v.running = true;
}

void AudioSystem::start(VoiceState& v, const AudioSource::Sound& s) {
  // A looped sound joined midway needs its own rotated copy of the clip (audio_device.cpp); one
  // just begun starts at 0 instead and shares the clip's samples, a lag well within tolerance.
  const double at = s.loop && s.positionSeconds < kDriftToleranceSeconds / 2 ? 0.0 : s.positionSeconds;
  v.gain = s.gain;
  v.running = v.voice.start(s.clip, at, s.loop, deviceVolume(v));
  v.devicePosition = at;
  v.loop = s.loop;
}

void AudioSystem::onObjectFreed(Engine&, ObjectId object) {
  std::erase_if(voices_, [object](const auto& entry) { return entry.second.object == object; });
}

}  // namespace engine
