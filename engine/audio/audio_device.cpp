#include "engine/audio/audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/platform/log.h"

namespace engine::audio_device {

namespace {

struct Device {
  int users = 0;
  bool tried = false;       // opening was tried since the device was last closed
  bool open = false;
  bool startedSdl = false;  // SDL's audio subsystem was started here, so it is quit here
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  std::vector<char> inUse;  // per mixer channel
};

Device& device() {
  static Device d;
  return d;
}

// Once per process, however often the device is reopened: a headless run says it once.
void noteSilent(const std::string& line) {
  static bool said = false;
  if (said) return;
  said = true;
  log::info(line);
}

void close() {
  Device& d = device();
  if (d.open) {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
  }
  if (d.startedSdl) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  const int users = d.users;
  d = Device{};
  d.users = users;
}

std::uint64_t formatKey() {
  const Device& d = device();
  return (static_cast<std::uint64_t>(d.frequency) << 32) | (static_cast<std::uint64_t>(d.format) << 8) |
         static_cast<std::uint64_t>(d.channels);
}

int frameBytes() { return SDL_AUDIO_BITSIZE(device().format) / 8 * device().channels; }

int acquireChannel() {
  Device& d = device();
  for (std::size_t i = 0; i < d.inUse.size(); ++i) {
    if (!d.inUse[i]) {
      d.inUse[i] = 1;
      return static_cast<int>(i);
    }
  }
  const int want = std::max<int>(16, static_cast<int>(d.inUse.size()) * 2);
  const int got = Mix_AllocateChannels(want);
  if (got <= static_cast<int>(d.inUse.size())) return -1;
  const std::size_t first = d.inUse.size();
  d.inUse.resize(static_cast<std::size_t>(got), 0);
  d.inUse[first] = 1;
  return static_cast<int>(first);
}

void releaseChannel(int channel) {
  Device& d = device();
  if (!d.open || channel < 0 || static_cast<std::size_t>(channel) >= d.inUse.size()) return;
  Mix_HaltChannel(channel);
  d.inUse[static_cast<std::size_t>(channel)] = 0;
}

// The clip converted to the device's rate, format and channels, made once per device format.
const std::vector<std::uint8_t>& deviceBytes(const AudioClip& clip) {
  AudioClip::DeviceCopy& copy = clip.deviceCopy();
  const std::uint64_t key = formatKey();
  if (copy.format == key) return copy.bytes;
  copy.bytes.clear();
  copy.format = key;
  const Device& d = device();
  SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(clip.channels()), clip.sampleRate(),
                                               d.format, static_cast<Uint8>(d.channels), d.frequency);
  if (!stream) {
    log::error("audio: cannot convert " + clip.name() + " for the device: " + SDL_GetError());
    return copy.bytes;
  }
  const auto& samples = clip.samples();
  if (SDL_AudioStreamPut(stream, samples.data(), static_cast<int>(samples.size() * sizeof(std::int16_t))) == 0 &&
      SDL_AudioStreamFlush(stream) == 0) {
    copy.bytes.resize(static_cast<std::size_t>(std::max(0, SDL_AudioStreamAvailable(stream))));
    const int got = SDL_AudioStreamGet(stream, copy.bytes.data(), static_cast<int>(copy.bytes.size()));
    copy.bytes.resize(static_cast<std::size_t>(std::max(0, got)));
  }
  SDL_FreeAudioStream(stream);
  const std::size_t fb = static_cast<std::size_t>(frameBytes());
  copy.bytes.resize(copy.bytes.size() - copy.bytes.size() % fb);
  return copy.bytes;
}

int mixerVolume(float volume) {
  return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

void addUser() { ++device().users; }

void removeUser() {
  Device& d = device();
  if (d.users > 0 && --d.users == 0) close();
}

bool isOpen() { return device().open; }

bool ensureOpen() {
  Device& d = device();
  if (d.open) return true;
  if (d.tried) return false;
  d.tried = true;
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      noteSilent(std::string("audio: no audio device (") + SDL_GetError() + "); the game plays silently");
      return false;
    }
    d.startedSdl = true;
  }
  // The dummy driver's thread sleeps a chunk's length at a time and closing waits for it: short
  // chunks there spare a headless run most of that wait at its end.
  const char* chosen = SDL_GetCurrentAudioDriver();
  const int chunk = chosen && std::strcmp(chosen, "dummy") == 0 ? 256 : 1024;
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, MIX_DEFAULT_CHANNELS, chunk) != 0) {
    noteSilent(std::string("audio: no audio device (") + Mix_GetError() + "); the game plays silently");
    if (d.startedSdl) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    d.startedSdl = false;
    return false;
  }
  Mix_QuerySpec(&d.frequency, &d.format, &d.channels);
  d.open = true;
  d.inUse.assign(static_cast<std::size_t>(std::max(0, Mix_AllocateChannels(16))), 0);
  const char* driver = SDL_GetCurrentAudioDriver();
  if (driver && std::strcmp(driver, "dummy") == 0)
    noteSilent("audio: the dummy audio driver is in use; sounds are mixed but not heard");
  return true;
}

// ---- Voice ------------------------------------------------------------------------------------

bool Voice::start(const ClipRef& clip, double offsetSeconds, bool loop, float volume) {
  stop();
  if (!clip || clip->isEmpty() || !ensureOpen()) return false;
  const std::vector<std::uint8_t>& bytes = deviceBytes(*clip);
  const std::size_t fb = static_cast<std::size_t>(frameBytes());
  const std::size_t frames = bytes.size() / fb;
  if (frames == 0) return false;
  long long offset = std::llround(std::max(0.0, offsetSeconds) * device().frequency);
  if (loop) offset %= static_cast<long long>(frames);
  else if (offset >= static_cast<long long>(frames)) return false;
  const std::size_t offsetBytes = static_cast<std::size_t>(offset) * fb;

  Uint8* mem = nullptr;
  std::size_t len = 0;
  if (loop && offsetBytes > 0) {
    // A looping mixer chunk repeats from its own start, so a looped sound joined midway plays a
    // copy that begins at the offset and wraps round to it.
    rotated_.resize(bytes.size());
    std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(offsetBytes), bytes.end(), rotated_.begin());
    std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(offsetBytes),
              rotated_.begin() + static_cast<std::ptrdiff_t>(bytes.size() - offsetBytes));
    mem = rotated_.data();
    len = rotated_.size();
  } else {
    // The chunk only points into the clip's samples; clip_ keeps them alive while it plays.
    mem = const_cast<Uint8*>(bytes.data()) + offsetBytes;
    len = bytes.size() - offsetBytes;
  }
  chunk_ = Mix_QuickLoad_RAW(mem, static_cast<Uint32>(len));
  if (!chunk_) return false;
  channel_ = acquireChannel();
  if (channel_ < 0) {
    stop();
    return false;
  }
  volume_ = mixerVolume(volume);
  Mix_Volume(channel_, volume_);
  if (Mix_PlayChannel(channel_, chunk_, loop ? -1 : 0) < 0) {
    // The system retries every frame; one line is enough to say the device refuses.
    static bool said = false;
    if (!said) log::error(std::string("audio: cannot play ") + clip->name() + ": " + Mix_GetError());
    said = true;
    stop();
    return false;
  }
  clip_ = clip;
  paused_ = false;
  return true;
}

void Voice::stop() {
  if (device().open) {
    releaseChannel(channel_);
    if (chunk_) Mix_FreeChunk(chunk_);
  }
  channel_ = -1;
  chunk_ = nullptr;
  clip_.reset();
  std::vector<std::uint8_t>().swap(rotated_);
  volume_ = -1;
  paused_ = false;
}

void Voice::setPaused(bool paused) {
  if (channel_ < 0 || paused == paused_) return;
  if (paused) Mix_Pause(channel_);
  else Mix_Resume(channel_);
  paused_ = paused;
}

void Voice::setVolume(float volume) {
  const int v = mixerVolume(volume);
  if (channel_ < 0 || v == volume_) return;
  Mix_Volume(channel_, v);
  volume_ = v;
}

bool Voice::sounding() const { return channel_ >= 0 && Mix_Playing(channel_) != 0; }

}  // namespace engine::audio_device
