#pragma once
// engine/audio internal: the output device, SDL's audio device with our own mixing callback (each
// channel added at its volume with SDL's clipping mix). One device for the process, opened on
// the first sound an AudioSystem starts and closed when the last AudioSystem goes; SDL's audio
// subsystem is started here if nobody started it and quit with the device. Each sounding clip
// gets its own channel (channels are added as needed). Without a device (opening failed)
// every call is a quiet no-op: the game's state never depends on it. Main thread only.
#include <cstdint>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine::audio_device {

// Counts the AudioSystems alive; the last release closes the device.
void addUser();
void removeUser();
// Opens the device on first use; false (with one info line per process) when there is none.
bool ensureOpen();
bool isOpen();

// One clip sounding on one mixer channel. Holds the clip so its samples outlive the channel.
class Voice {
 public:
  Voice() = default;
  Voice(const Voice&) = delete;
  Voice& operator=(const Voice&) = delete;
  ~Voice() { stop(); }

  // Starts `clip` at `offsetSeconds` (looped: wrapping round to the start for ever) at `volume`
  // 0..1; any sound it had stops first. False when nothing sounds (no device, empty clip).
  bool start(const ClipRef& clip, double offsetSeconds, bool loop, float volume);
  void stop();
  void setPaused(bool paused);
  void setVolume(float volume);
  // A channel is held (the sound may have run out on the device).
  bool active() const { return channel_ >= 0; }
  // The device is still playing it (or holds it paused).
  bool sounding() const;
  // As last set: 0..1, and whether the channel is held paused.
  float volume() const { return volume_ < 0 ? 0.0f : static_cast<float>(volume_) / 128.0f; }
  bool isPaused() const { return paused_; }

 private:
  int channel_ = -1;
  ClipRef clip_;
  std::vector<std::uint8_t> rotated_;  // a looped start past 0: the clip from the offset round to it
  int volume_ = -1;                    // mixer units, 0..128, as last set
  bool paused_ = false;
};

}  // namespace engine::audio_device
