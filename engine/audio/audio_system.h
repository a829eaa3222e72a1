#pragma once
// AudioSystem: mirrors the AudioSources' state (kept on the game clock, see audio_source.h) on
// the output device, once a frame in the late phase. Every sounding clip has its own device
// channel; a channel whose position drifts more than 50 ms from the game's (a hitch, a time
// scale other than 1, a pause of the whole output) is restarted at the game's position. Time
// scale 0 pauses the output of every playing sound. One per Engine (registered with
// ENGINE_SYSTEM); reach it with engine.system<AudioSystem>(). Main thread only.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"

namespace engine {

class AudioSystem : public System {
 public:
  // Made by every Engine (ENGINE_SYSTEM); the device opens on the first sound, and closes (with
  // SDL's audio subsystem, if this module started it) when the last AudioSystem goes.
  AudioSystem();
  ~AudioSystem() override;

  // The listener volume, 0..1 (clamped), multiplying every source's volume. Takes effect at once.
  void setMasterVolume(float volume);
  float masterVolume() const { return master_; }
  // Each bus's volume, 0..1 (clamped), and its mute switch, multiplying into every source on that
  // bus (audio_source.h); both 1 and off in a new system, and kept across scene loads. Take effect
  // at once. The unmixed bus has neither: setting it does nothing, it always reads 1 and off.
  void setBusVolume(AudioBus bus, float volume);
  float busVolume(AudioBus bus) const;
  void setBusMuted(AudioBus bus, bool muted);
  bool isBusMuted(AudioBus bus) const;
  // What a bus multiplies by: 0 when muted, else its volume.
  float busGain(AudioBus bus) const;
  // Pauses all output (the application does, while its window is minimised) at once; game state
  // goes on with the game clock, and sounds resume, caught up, at the next frame after unpausing.
  void setPaused(bool paused);
  bool isPaused() const { return paused_; }

  // Whether an output device is open now (false before the first sound and when there is none).
  static bool isDeviceOpen();
  // What this system has set on each device channel it holds (diagnostics and tests); empty
  // without a device. In no particular order.
  struct ChannelState {
    float volume;            // 0..1: source volume * one-shot scale * bus * master, 0 when muted
    bool paused;             // held paused (time scale 0, a paused source, setPaused)
    double positionSeconds;  // where the device is in the clip, by the time it has run
  };
  std::vector<ChannelState> channels() const;
  // How far a device channel may drift from the game clock before it is restarted, in seconds.
  static constexpr double kDriftToleranceSeconds = 0.05;

  // Settles the tracked sources and mirrors them: starts, pauses, seeks and frees channels.
  void onLateFrame(Engine& engine) override;
  // Frees the channels of the object's sources at once.
  void onObjectFreed(Engine& engine, ObjectId object) override;

  // engine/audio internal: a source that has started a sound asks to be mirrored.
  void track(ComponentId source);

 private:
  struct VoiceState {
    audio_device::Voice voice;
    ObjectId object;
    double devicePosition = 0;  // where the device is, by the real time it has been running
    float gain = 0;             // the source's gain at the last sync, before its bus and the master
    bool running = false;       // left running at the last sync
    bool loop = false;          // as the device channel was started
    bool seen = false;
    AudioBus bus = AudioBus::Effects;
  };
  void sync(VoiceState& v, const AudioSource::Sound& s, bool frozen, double realDelta);
  void start(VoiceState& v, const AudioSource::Sound& s);
  float deviceVolume(const VoiceState& v) const { return v.gain * busGain(v.bus) * master_; }
  void applyVolumes();

  struct Bus {
    float volume = 1;
    bool muted = false;
  };
  Bus buses_[2];  // effects, music
  float master_ = 1;
  bool paused_ = false;
  std::vector<ComponentId> sources_;
  std::unordered_map<std::uint64_t, VoiceState> voices_;  // by sound key
  std::vector<AudioSource::Sound> scratch_;
};

}  // namespace engine
