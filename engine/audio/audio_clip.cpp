/*
 * Turns a clip name into decoded 16-bit samples and shares the result between callers. load()
 * walks the candidate paths, takes the first regular file and looks it up in a process-wide cache.
 * On a miss, a decoder picked by the file's first four bytes fills a Decoded, whose samples move
 * into a new const clip. A failure is logged and gives a fresh empty clip that is not cached, so a
 * later load tries the file again. The search paths and the cache are unlocked statics, so all
 * calls must stay on one thread.
 */
#include "engine/audio/audio_clip.h"

#include <SDL.h>
#include <sys/stat.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unordered_map>

#include "engine/core/engine.h"
#include "engine/core/registry_impl.h"
#include "engine/platform/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// What a decoder hands back: interleaved samples with their rate and channel count. After a
// decoder returned false it may be partly filled, so load() reads it only on success.
struct Decoded {
  int sampleRate = 0;
  int channels = 0;
  std::vector<std::int16_t> samples;
};

std::vector<std::string>& searchPaths() {
  static std::vector<std::string> paths;
  return paths;
}

// Keyed by the file's normalised path, so "click" and "click.wav" share one clip.
std::unordered_map<std::string, ClipRef>& cache() {
  // load() builds the key from the file's device, inode, size and modification time;
  // unloadUnused() is what removes entries.
  static std::unordered_map<std::string, ClipRef> clips;
  return clips;
}

// Falls back to the built-in directory when there is no engine or its option is empty, so clips
// can be loaded without a running engine.
std::string contentDir() {
  Engine* e = Engine::currentOrNull();
  if (e && !e->options().contentDir.empty()) return e->options().contentDir;
  return CB_AUDIO_CONTENT_DIR;
}

// Directory order outranks the extension: with one added search path, "click" gives six paths, and
// click.ogg in the first directory beats click.wav in the second.
std::vector<fs::path> candidates(std::string_view name) {
  fs::path given{std::string(name)};
  if (given.is_absolute()) return {given};
  std::vector<fs::path> dirs{fs::path(contentDir()) / "sounds"};
  for (const auto& d : searchPaths()) dirs.emplace_back(d);
  dirs.emplace_back(CB_AUDIO_GENERATED_DIR);
  std::vector<fs::path> out;
  for (const auto& d : dirs) {
    // A dot in the last path part counts as an extension, so "step.2" is tried only as it stands.
    if (given.has_extension()) {
      out.push_back(d / given);
    } else {
      out.push_back(d / fs::path(std::string(name) + ".wav"));
      out.push_back(d / fs::path(std::string(name) + ".ogg"));
    }
  }
  return out;
}

// Converts interleaved samples of any SDL format to 16-bit at the same rate and channel count,
// so the frame count (and with it the length) is unchanged.
bool toS16(SDL_AudioFormat format, int channels, int rate, const Uint8* data, Uint32 bytes, Decoded& out,
           std::string& reason) {
  // For example, 16-bit stereo gives 16 / 8 * 2 = 4 bytes. The check below also keeps a channel
  // count of 0 from causing a division by zero.
  const int frameBytes = SDL_AUDIO_BITSIZE(format) / 8 * channels;
  if (frameBytes <= 0) {
    reason = "unsupported sample format";
    return false;
  }
  // The division drops a trailing partial frame: 10 bytes of 4-byte frames make 2 frames.
  const std::size_t frames = bytes / static_cast<Uint32>(frameBytes);
  out.sampleRate = rate;
  out.channels = channels;
  out.samples.assign(frames * static_cast<std::size_t>(channels), 0);
  // No audio data counts as success and becomes an empty clip, with no error logged.
  if (frames == 0) return true;
  if (format == AUDIO_S16SYS) {
    std::memcpy(out.samples.data(), data, out.samples.size() * sizeof(std::int16_t));
    return true;
  }
  SDL_AudioStream* stream = SDL_NewAudioStream(format, static_cast<Uint8>(channels), rate, AUDIO_S16SYS,
                                               static_cast<Uint8>(channels), rate);
  if (!stream) {
    reason = SDL_GetError();
    return false;
  }
  // The flush makes the stream release samples it still holds back; without it the read below
  // could come up short.
  bool ok = SDL_AudioStreamPut(stream, data, static_cast<int>(frames * static_cast<std::size_t>(frameBytes))) == 0 &&
            SDL_AudioStreamFlush(stream) == 0;
  const int want = static_cast<int>(out.samples.size() * sizeof(std::int16_t));
  const int got = ok ? SDL_AudioStreamGet(stream, out.samples.data(), want) : -1;
  // A short result is refused, since the missing tail would stay as zeros and still count towards
  // the clip's length.
  if (got != want) {
    reason = got < 0 ? SDL_GetError() : "sample conversion came out short";
    ok = false;
  }
  SDL_FreeAudioStream(stream);
  return ok;
}

bool decodeWav(const fs::path& path, Decoded& out, std::string& reason) {
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) {
    reason = SDL_GetError();
    return false;
  }
  SDL_AudioSpec wanted{};
  Uint8* data = nullptr;
  Uint32 bytes = 0;
  // The 1 makes SDL close rw, on failure too, so it must not be closed here.
  if (!SDL_LoadWAV_RW(rw, 1, &wanted, &data, &bytes)) {
    reason = SDL_GetError();
    return false;
  }
  bool ok = toS16(wanted.format, wanted.channels, wanted.freq, data, bytes, out, reason);
  SDL_FreeWAV(data);
  return ok;
}

bool decodeOgg(const fs::path& path, Decoded& out, std::string& reason) {
  OggVorbis_File vf;
  if (ov_fopen(path.c_str(), &vf) != 0) {
    reason = "not a readable Ogg Vorbis file";
    return false;
  }
  vorbis_info* info = ov_info(&vf, -1);
  out.sampleRate = static_cast<int>(info->rate);
  out.channels = info->channels;
  // Counts frames, not samples, and is negative when unknown. It only sizes the reservation; the
  // loop decides the real length.
  const ogg_int64_t total = ov_pcm_total(&vf, -1);
  if (total > 0) out.samples.reserve(static_cast<std::size_t>(total) * static_cast<std::size_t>(info->channels));
  const int bigEndian = SDL_BYTEORDER == SDL_BIG_ENDIAN ? 1 : 0;
  char buffer[8192];
  bool ok = true;
  for (;;) {
    int section = 0;
    // Asks for signed 2-byte samples in the machine's own byte order, so the bytes can be copied
    // straight into int16_t. The result is a byte count, often less than the buffer holds.
    long got = ov_read(&vf, buffer, sizeof buffer, bigEndian, 2, 1, &section);
    if (got == 0) break;
    if (got == OV_HOLE) continue;  // a gap in the stream: the decoder carries on after it
    if (got < 0) {
      reason = "damaged Ogg Vorbis data";
      ok = false;
      break;
    }
    // A chained Ogg file may change rate or channels between sections, but a clip has a single
    // rate and channel count for all its samples.
    vorbis_info* now = ov_info(&vf, section);
    if (now->channels != out.channels || now->rate != out.sampleRate) {
      reason = "the stream changes its format midway";
      ok = false;
      break;
    }
    const std::size_t n = static_cast<std::size_t>(got) / sizeof(std::int16_t);
    const std::size_t at = out.samples.size();
    out.samples.resize(at + n);
    std::memcpy(out.samples.data() + at, buffer, n * sizeof(std::int16_t));
  }
  // Also closes the file, and is reached after a decoding error as well because the loop breaks
  // instead of returning.
  ov_clear(&vf);
  // Whole frames only.
  out.samples.resize(out.samples.size() - out.samples.size() % static_cast<std::size_t>(std::max(1, out.channels)));
  return ok;
}

// Goes by content, not by extension, so Vorbis data in a file named .wav still decodes.
bool decodeFile(const fs::path& path, Decoded& out, std::string& reason) {
  char magic[4] = {0, 0, 0, 0};
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    std::size_t n = std::fread(magic, 1, 4, f);
    std::fclose(f);
    if (n < 4) {
      reason = "file too short";
      return false;
    }
  } else {
    reason = "cannot open the file";
    return false;
  }
  if (std::memcmp(magic, "RIFF", 4) == 0) return decodeWav(path, out, reason);
  if (std::memcmp(magic, "OggS", 4) == 0) return decodeOgg(path, out, reason);
  reason = "not a WAV or OGG file";
  return false;
}

// The rate and channel count are real values, so the length works out as 0 / 44100 = 0.
ClipRef silent(std::string name) {
  return std::make_shared<const AudioClip>(std::move(name), 44100, 1, std::vector<std::int16_t>{});
}

}  // namespace

// Rate and channels are forced above zero because the length and frame count divide by them. The
// body uses channels_, not the raw argument: 7 stereo samples become 6, which is 3 frames.
AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples)
    : name_(std::move(name)),
      sampleRate_(sampleRate > 0 ? sampleRate : 44100),
      channels_(channels > 0 ? channels : 1),
      samples_(std::move(samples)) {
  samples_.resize(samples_.size() - samples_.size() % static_cast<std::size_t>(channels_));
  frames_ = static_cast<std::int64_t>(samples_.size() / static_cast<std::size_t>(channels_));
}

double AudioClip::exactLengthSeconds() const { return static_cast<double>(frames_) / sampleRate_; }

ClipRef AudioClip::load(std::string_view nameOrPath) {
  const bool absolute = fs::path(std::string(nameOrPath)).is_absolute();
  const std::string shown = absolute ? std::string(nameOrPath) : "sounds/" + std::string(nameOrPath);
  // Without this check an empty name would be searched for as ".wav" and ".ogg" in each directory.
  if (nameOrPath.empty()) {
    log::error("audio: cannot load sounds/: no clip name given");
    return silent(std::string(nameOrPath));
  }
  for (const fs::path& p : candidates(nameOrPath)) {
    // One stat tells a file apart from a missing one and names it for the cache: the same file
    // reached by another name or path is the same clip, and a file rewritten since reads anew.
    struct stat st {};
    // stat() follows symbolic links, so a link shares its target's clip. A directory of that name
    // is passed over and the search goes on.
    if (::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    const std::string key = std::to_string(st.st_dev) + ':' + std::to_string(st.st_ino) + ':' +
                            std::to_string(st.st_size) + ':' + std::to_string(st.st_mtim.tv_sec) + '.' +
                            std::to_string(st.st_mtim.tv_nsec);
    // The shared clip keeps the name of its first load, so name() may differ from the name asked
    // for here.
    if (auto it = cache().find(key); it != cache().end()) return it->second;
    Decoded d;
    std::string reason;
    // The first file found decides: if it is damaged, later directories are not tried.
    if (!decodeFile(p, d, reason)) {
      log::error("audio: cannot load " + shown + ": " + reason);
      return silent(std::string(nameOrPath));
    }
    auto clip = std::make_shared<const AudioClip>(std::string(nameOrPath), d.sampleRate, d.channels, std::move(d.samples));
    // A rewritten file gets a new key; the clip of its old contents stays cached until
    // unloadUnused() finds it unheld.
    cache()[key] = clip;
    return clip;
  }
  log::error("audio: cannot load " + shown + ": no such file");
  return silent(std::string(nameOrPath));
}

ClipRef AudioClip::create(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples) {
  return std::make_shared<const AudioClip>(std::move(name), sampleRate, channels, std::move(samples));
}

void AudioClip::addSearchPath(std::string directory) { searchPaths().push_back(std::move(directory)); }

void AudioClip::unloadUnused() {
  for (auto it = cache().begin(); it != cache().end();) {
    // A count of 1 means the cache holds the last reference. erase() returns the next iterator, so
    // only the other branch steps forward.
    if (it->second.use_count() == 1) it = cache().erase(it);
    else ++it;
  }
}

// Null clears the field, while a name that cannot be loaded gives a silent, non-null clip. Any
// other type is reported and leaves `out` as it was.
void FieldCodec<ClipRef, void>::load(ClipRef& out, const nlohmann::json& j, LoadContext& ctx) {
  if (j.is_null()) out = nullptr;
  else if (j.is_string()) out = AudioClip::load(j.get<std::string>());
  else ctx.error("a sound clip name (a string) or null");
}

}  // namespace engine
