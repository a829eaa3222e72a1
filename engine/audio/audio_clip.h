#pragma once
// AudioClip: a decoded sound, kept as 16-bit PCM at the file's own sample rate so that its length
// is the exact sample count over the rate. Clips are immutable shared assets: game code and scene
// data hold a ClipRef. A clip that cannot be loaded logs one line and comes back silent (length
// 0), never null, so timing code can always ask for a length.
//
// Lookup of a clip by name, first match wins:
//   1. <contentDir>/sounds/<name>   (the engine's content dir, else the built-in one)
//   2. <dir>/<name> for every directory given to addSearchPath, in order
//   3. the sounds synthesised at build time (tools/sounds writes them into the build tree)
// A name without an extension tries .wav, then .ogg. An absolute path is loaded as it is.
// Depends on SDL2 (WAV) and libvorbisfile (OGG) in the .cpp only. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/registry.h"

namespace engine {

class AudioClip;
// How game code and scene fields refer to a clip. A null ClipRef means "no clip" (an unset field).
using ClipRef = std::shared_ptr<const AudioClip>;

class AudioClip {
 public:
  // Loads (or returns the cached copy of) a clip by name or absolute path. Never null: a missing
  // or unreadable file logs "audio: cannot load sounds/x.ogg: reason" and gives a silent clip.
  static ClipRef load(std::string_view nameOrPath);
  // A clip made from interleaved 16-bit samples (`channels` per frame) at `sampleRate` Hz, for
  // sounds made in code. Not cached.
  static ClipRef create(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples);
  // Adds a directory searched after <contentDir>/sounds/ (see the lookup order above).
  static void addSearchPath(std::string directory);
  // Drops cached clips that nothing else holds any more (between scenes, in tests).
  static void unloadUnused();

  // As create() (public for make_shared); a trailing partial frame is dropped.
  AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples);

  // The name it was loaded by ("click", "voices/l1.wav").
  const std::string& name() const { return name_; }
  // Length in seconds: frameCount() / sampleRate(). 0 for a silent (failed) clip.
  float lengthSeconds() const { return static_cast<float>(exactLengthSeconds()); }
  double exactLengthSeconds() const;
  // Frames (one sample per channel) and their rate in Hz, as decoded from the file.
  std::int64_t frameCount() const { return frames_; }
  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  // Interleaved 16-bit samples, frameCount() * channels() of them.
  const std::vector<std::int16_t>& samples() const { return samples_; }
  bool isEmpty() const { return frames_ == 0; }

  // engine/audio internal: the samples converted to the output device's format, made on first
  // play and remade if the device format changes. `format` identifies the device format.
  struct DeviceCopy {
    std::uint64_t format = 0;
    std::vector<std::uint8_t> bytes;
  };
  DeviceCopy& deviceCopy() const { return device_; }

 private:
  std::string name_;
  int sampleRate_ = 44100;
  int channels_ = 1;
  std::int64_t frames_ = 0;
  std::vector<std::int16_t> samples_;
  mutable DeviceCopy device_;
};

// Scene data names a clip by a string ("click"); null means none. Lists of clips work too
// (std::vector<ClipRef>). The primary template lives in registry_impl.h.
template <class F, class Enable>
struct FieldCodec;
template <>
struct FieldCodec<ClipRef, void> {
  static constexpr bool supported = true;
  static const char* typeName() { return "clip"; }
  static void load(ClipRef& out, const nlohmann::json& j, LoadContext& ctx);
  static void remap(ClipRef&, const RemapTable&) {}
};

}  // namespace engine
