/*
 * Models playback as arithmetic on the game clock, so what is playing, and where, never depends on
 * an audio device. The main sound and each one-shot keep a base position and the game time it was
 * taken at, and queries work out the present position from these. Operations first call settle(),
 * which retires what has ended, and then change the state. track() makes the source known to the
 * AudioSystem, and collectSounds() lists what should be heard at a given time.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/registry_impl.h"
#include "engine/platform/log.h"

namespace engine {

namespace {
// Frame times summed in floating point may land a hair short of a clip's end; a microsecond is
// far below one sample (23 us at 44.1 kHz), so this never ends a sound early.
constexpr double kEndEpsilon = 1e-6;
// Shared by all sources. Each fresh start and each one-shot takes a new key, while resuming keeps
// the old one, so a restart can be told from a continued sound.
std::uint64_t g_nextSoundKey = 1;
}  // namespace

// Accepts a name or the enumerator's number. The type is tested before each get(), which would
// throw on a mismatch. Anything else is reported and leaves `out` unchanged.
void FieldCodec<AudioBus, void>::load(AudioBus& out, const nlohmann::json& j, LoadContext& ctx) {
  static constexpr std::pair<const char*, AudioBus> kNames[] = {
      {"effects", AudioBus::Effects}, {"music", AudioBus::Music}, {"unmixed", AudioBus::Unmixed}};
  for (const auto& [name, value] : kNames)
    if ((j.is_string() && j.get<std::string>() == name) || (j.is_number_integer() && j.get<int>() == static_cast<int>(value))) {
      out = value;
      return;
    }
  ctx.error("one of \"effects\", \"music\", \"unmixed\"");
}

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
  // These four go through their setters, so loading a scene also clamps the volume and resets
  // playback on a new clip; the fields below are written directly.
  t.property<ClipRef>("clip", &AudioSource::clip, &AudioSource::setClip)
      .property<bool>("loop", &AudioSource::loop, &AudioSource::setLoop)
      .property<float>("volume", &AudioSource::volume, &AudioSource::setVolume)
      .property<bool>("mute", &AudioSource::isMuted, &AudioSource::setMute)
      .field("playOnEnable", &AudioSource::playOnEnable)
      .field("bus", &AudioSource::bus)
      .method("play", &AudioSource::play)
      .method("pause", &AudioSource::pause)
      .method("unPause", &AudioSource::unPause)
      .method("stop", &AudioSource::stop);
}
ENGINE_REGISTER(AudioSource)

// ---- clock ------------------------------------------------------------------------------------

double AudioSource::now() const {
  // Without an engine the clock stands at 0 and positions do not advance.
  Engine* e = Engine::currentOrNull();
  return e ? e->time().gameTime : 0;
}

double AudioSource::length() const { return clip_ ? clip_->exactLengthSeconds() : 0; }

// With base position 2 taken at time 10, the position at 13 is 5. It is not wrapped for loops, so
// it can exceed the clip's length.
double AudioSource::rawPosition(double t) const {
  return state_ == State::Playing ? basePosition_ + (t - baseTime_) : basePosition_;
}

bool AudioSource::finished(double t) const {
  if (state_ != State::Playing) return false;
  const double len = length();
  // An empty or missing clip ends even when looped, which also keeps settle() from calling fmod
  // with a length of 0.
  return len <= 0 || (!loop_ && rawPosition(t) >= len - kEndEpsilon);
}

// Turns what has ended by `t` into its resting state; results of the queries do not depend on
// when this runs, it only keeps the numbers small and the one-shot list short.
void AudioSource::settle(double t) {
  if (finished(t)) {
    state_ = State::Stopped;
    basePosition_ = 0;
  } else if (state_ == State::Playing && loop_) {
    // A 2 s loop started at 10 has raw position 5 at time 15, which folds to 1 with base time 15.
    // The position must be taken before baseTime_ moves, as it is computed from it.
    basePosition_ = std::fmod(rawPosition(t), length());
    baseTime_ = t;
  }
  // A paused one-shot is measured at its held position, so passing time does not remove it.
  std::erase_if(oneShots_, [t](const OneShot& s) {
    const double len = s.clip->exactLengthSeconds();
    const double pos = s.paused ? s.basePosition : s.basePosition + (t - s.baseTime);
    return len <= 0 || pos >= len - kEndEpsilon;
  });
}

// ---- queries ----------------------------------------------------------------------------------

bool AudioSource::isPlaying() const { return state_ == State::Playing && !finished(now()); }

bool AudioSource::isPaused() const { return state_ == State::Paused; }

float AudioSource::time() const {
  if (state_ == State::Stopped) return 0;
  const double t = now();
  // Gives the same 0 that settle() would leave, though this const query changes nothing.
  if (finished(t)) return 0;
  double pos = rawPosition(t);
  if (loop_ && length() > 0) pos = std::fmod(pos, length());
  return static_cast<float>(pos);
}

// Applies the end test of settle() without erasing, so the count is right between two settles.
int AudioSource::oneShotCount() const {
  const double t = now();
  int n = 0;
  for (const OneShot& s : oneShots_) {
    const double pos = s.paused ? s.basePosition : s.basePosition + (t - s.baseTime);
    if (pos < s.clip->exactLengthSeconds() - kEndEpsilon) ++n;
  }
  return n;
}

// ---- operations -------------------------------------------------------------------------------

bool AudioSource::canPlay() {
  if (isLive()) return true;
  // Only the first refusal is logged, so calling play() on every frame does not flood the log.
  if (!warnedInactive_) {
    warnedInactive_ = true;
    log::error("audio: cannot play on " + object().path() + ": the source is disabled or its object inactive");
  }
  return false;
}

void AudioSource::track() {
  // With no engine or audio system nothing is registered, and the playback state goes on all the
  // same.
  if (Engine* e = Engine::currentOrNull())
    if (auto* system = e->system<AudioSystem>()) system->track(id());
}

void AudioSource::play() {
  if (!clip_ || !canPlay()) return;
  const double t = now();
  // A sound that ran out may still be marked Playing; settling makes it Stopped, so it starts
  // again below. One that is really playing matches neither branch and carries on.
  settle(t);
  if (state_ == State::Paused) {
    state_ = State::Playing;
    baseTime_ = t;
  } else if (state_ == State::Stopped) {
    state_ = State::Playing;
    basePosition_ = 0;
    baseTime_ = t;
    key_ = g_nextSoundKey++;
  }
  track();
}

void AudioSource::pause() {
  const double t = now();
  settle(t);
  if (state_ == State::Playing) {
    // Must come before the state change: once Paused, rawPosition() returns the old base position
    // and the time played since would be lost.
    basePosition_ = rawPosition(t);
    state_ = State::Paused;
  }
  for (OneShot& s : oneShots_) {
    // The base time of a paused one-shot is stale, so adding the difference again would push its
    // position too far.
    if (s.paused) continue;
    s.basePosition += t - s.baseTime;
    s.paused = true;
  }
}

void AudioSource::unPause() {
  const double t = now();
  settle(t);
  if (state_ == State::Paused) {
    state_ = State::Playing;
    // Restarting the base time leaves the pause out: held at 2.5 and resumed at 20, the position
    // at 21 is 3.5.
    baseTime_ = t;
  }
  for (OneShot& s : oneShots_) {
    if (!s.paused) continue;
    s.baseTime = t;
    s.paused = false;
  }
  track();
}

// Ends the one-shots too, but keeps clip_, so play() can start it again from 0.
void AudioSource::stop() {
  state_ = State::Stopped;
  basePosition_ = 0;
  oneShots_.clear();
}

// One-shots overlap each other and the main sound, since each has its own entry and key. The scale
// has a floor of 0 but no upper limit.
void AudioSource::playOneShot(ClipRef clip, float volumeScale) {
  if (!clip || clip->isEmpty() || !canPlay()) return;
  const double t = now();
  settle(t);
  oneShots_.push_back({g_nextSoundKey++, std::move(clip), std::max(0.0f, volumeScale), 0, t, false});
  track();
}

// ---- settings ---------------------------------------------------------------------------------

void AudioSource::setClip(ClipRef clip) {
  // Setting a clip stops the main sound, even if it is the same clip. One-shots play on, as they
  // hold their own clips.
  state_ = State::Stopped;
  basePosition_ = 0;
  clip_ = std::move(clip);
}

void AudioSource::setLoop(bool loop) {
  // settle() folds a looped position back into the clip first, so the sound carries on from
  // where it is heard.
  settle(now());
  // After 5 s of a 2 s loop the position is now 1, leaving 1 s to play; an unfolded 5 would count
  // as ended at once.
  loop_ = loop;
}

void AudioSource::setVolume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }

void AudioSource::setMute(bool mute) { mute_ = mute; }

float AudioSource::audibleVolume() const {
  if (mute_) return 0;
  Engine* e = Engine::currentOrNull();
  const AudioSystem* system = e ? e->system<AudioSystem>() : nullptr;
  // The factors multiply: volume 0.5, bus gain 0.5 and master 0.8 give 0.2.
  return system ? volume_ * system->busGain(bus) * system->masterVolume() : volume_;
}

// ---- lifecycle --------------------------------------------------------------------------------

void AudioSource::onEnable() {
  if (playOnEnable) play();
}

// Positions are dropped, so enabling again does not resume; with playOnEnable the clip starts from
// 0.
void AudioSource::onDisable() { stop(); }

void AudioSource::onDestroy() { stop(); }

// ---- what the device mirrors ------------------------------------------------------------------

bool AudioSource::collectSounds(double t, std::vector<Sound>& out) {
  settle(t);
  // Bus gain and master volume are not included here. A muted source still reports its sounds at
  // gain 0, so they keep their place and are heard from there once unmuted.
  const float gain = mute_ ? 0.0f : volume_;
  // A paused sound is listed too, with its playing flag false.
  if (state_ != State::Stopped) {
    double pos = rawPosition(t);
    if (loop_ && length() > 0) pos = std::fmod(pos, length());
    out.push_back({key_, clip_, pos, loop_, state_ == State::Playing, gain});
  }
  for (const OneShot& s : oneShots_) {
    const double pos = s.paused ? s.basePosition : s.basePosition + (t - s.baseTime);
    out.push_back({s.key, s.clip, pos, false, !s.paused, gain * s.scale});
  }
  // False means nothing is left to play or resume; a paused sound still counts.
  return state_ != State::Stopped || !oneShots_.empty();
}

}  // namespace engine
