#include "engine/audio/audio_device.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/platform/log.h"

namespace engine::audio_device {

namespace {

// One mixing channel: a stretch of device-format bytes played from `pos`, optionally looped.
// Written by the main thread and read by the audio callback, always under the device's lock.
struct Channel {
  const Uint8* data = nullptr;
  std::size_t len = 0;
  std::size_t pos = 0;
  bool playing = false;
  bool loop = false;
  bool paused = false;
  int volume = SDL_MIX_MAXVOLUME;
};

struct Device {
  int users = 0;
  bool tried = false;       // opening was tried since the device was last closed
  bool open = false;
  bool startedSdl = false;  // SDL's audio subsystem was started here, so it is quit here
  SDL_AudioDeviceID id = 0;
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  std::vector<char> inUse;        // per channel, main thread only
  std::vector<Channel> mixing;    // per channel, under the lock
};

Device& device() {
  static Device d;
  return d;
}

// The device's callback: every playing, unpaused channel added into the buffer at its volume
// (SDL's own clipping mix), silence where nothing sounds.
void SDLCALL mix(void*, Uint8* stream, int len) {
  Device& d = device();
  std::memset(stream, 0, static_cast<std::size_t>(len));
  const std::size_t want = static_cast<std::size_t>(len);
  for (Channel& c : d.mixing) {
    if (!c.playing || c.paused || c.len == 0) continue;
    std::size_t done = 0;
    while (done < want && c.playing) {
      const std::size_t n = std::min(want - done, c.len - c.pos);
      SDL_MixAudioFormat(stream + done, c.data + c.pos, d.format, static_cast<Uint32>(n), c.volume);
      done += n;
      c.pos += n;
      if (c.pos >= c.len) {
        if (c.loop) c.pos = 0;
        else c.playing = false;
      }
    }
  }
}

// Runs f with the callback held off (no lock is needed while the device is closed).
template <class F>
void locked(F&& f) {
  Device& d = device();
  if (d.open) SDL_LockAudioDevice(d.id);
  f(d);
  if (d.open) SDL_UnlockAudioDevice(d.id);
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
  if (d.open) SDL_CloseAudioDevice(d.id);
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
  const std::size_t first = d.inUse.size();
  d.inUse.resize(std::max<std::size_t>(16, first * 2), 0);
  locked([&](Device& dev) { dev.mixing.resize(dev.inUse.size()); });
  d.inUse[first] = 1;
  return static_cast<int>(first);
}

void releaseChannel(int channel) {
  Device& d = device();
  if (!d.open || channel < 0 || static_cast<std::size_t>(channel) >= d.inUse.size()) return;
  locked([&](Device& dev) { dev.mixing[static_cast<std::size_t>(channel)] = Channel{}; });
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
  return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * SDL_MIX_MAXVOLUME));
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
  // CD-quality 16-bit stereo, converted by SDL to whatever the hardware takes.
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = static_cast<Uint16>(chunk);
  want.callback = mix;
  SDL_AudioSpec got{};
  d.id = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
  if (d.id == 0) {
    noteSilent(std::string("audio: no audio device (") + SDL_GetError() + "); the game plays silently");
    if (d.startedSdl) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    d.startedSdl = false;
    return false;
  }
  d.frequency = got.freq;
  d.format = got.format;
  d.channels = got.channels;
  d.open = true;
  d.inUse.assign(16, 0);
  d.mixing.assign(16, Channel{});
  SDL_PauseAudioDevice(d.id, 0);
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
  channel_ = acquireChannel();
  volume_ = mixerVolume(volume);
  locked([&](Device& d) {
    Channel& c = d.mixing[static_cast<std::size_t>(channel_)];
    c = Channel{};
    c.data = mem;
    c.len = len;
    c.loop = loop;
    c.volume = volume_;
    c.playing = true;
  });
  clip_ = clip;
  paused_ = false;
  return true;
}

void Voice::stop() {
  if (device().open) releaseChannel(channel_);
  channel_ = -1;
  clip_.reset();
  std::vector<std::uint8_t>().swap(rotated_);
  volume_ = -1;
  paused_ = false;
}

void Voice::setPaused(bool paused) {
  if (channel_ < 0 || paused == paused_) return;
  locked([&](Device& d) { d.mixing[static_cast<std::size_t>(channel_)].paused = paused; });
  paused_ = paused;
}

void Voice::setVolume(float volume) {
  const int v = mixerVolume(volume);
  if (channel_ < 0 || v == volume_) return;
  locked([&](Device& d) { d.mixing[static_cast<std::size_t>(channel_)].volume = v; });
  volume_ = v;
}

bool Voice::sounding() const {
  if (channel_ < 0) return false;
  bool playing = false;
  locked([&](Device& d) { playing = d.mixing[static_cast<std::size_t>(channel_)].playing; });
  return playing;
}

}  // namespace engine::audio_device
