// Audio: clip loading and lengths, source state on the game clock, the device mirror, the
// scene field of clips, and the game's synthesised sounds loading by name (the synthesiser itself
// is tested in tests/tools/sounds).
#include <gtest/gtest.h>
#include <vorbis/vorbisenc.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/registry_impl.h"
#include "engine/platform/log.h"
#include "tools/sounds/synth.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// ---- fixtures -------------------------------------------------------------------------------

fs::path freshDir(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("cb_audio_test_" + name + "_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

void writeBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string le(std::uint32_t v, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  return out;
}

// A WAV file with `frames` frames of `data` (raw sample bytes, repeated to fill).
std::string wavBytes(int formatTag, int bits, int channels, int rate, std::int64_t frames, const std::string& frame) {
  const std::uint32_t blockAlign = static_cast<std::uint32_t>(bits / 8 * channels);
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(frames) * blockAlign;
  std::string data;
  for (std::int64_t i = 0; i < frames; ++i) data += frame;
  return "RIFF" + le(36 + dataBytes, 4) + "WAVEfmt " + le(16, 4) + le(static_cast<std::uint32_t>(formatTag), 2) +
         le(static_cast<std::uint32_t>(channels), 2) + le(static_cast<std::uint32_t>(rate), 4) +
         le(static_cast<std::uint32_t>(rate) * blockAlign, 4) + le(blockAlign, 2) +
         le(static_cast<std::uint32_t>(bits), 2) + "data" + le(dataBytes, 4) + data;
}

// Encodes `frames` frames of a quiet tone as Ogg Vorbis.
void writeOgg(const fs::path& path, int rate, int channels, std::int64_t frames) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  ASSERT_EQ(vorbis_encode_init_vbr(&vi, channels, rate, 0.3f), 0);
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block vb;
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 7);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  ogg_page page;
  auto writePage = [&] {
    out.write(reinterpret_cast<const char*>(page.header), page.header_len);
    out.write(reinterpret_cast<const char*>(page.body), page.body_len);
  };
  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  while (ogg_stream_flush(&os, &page)) writePage();
  auto drain = [&] {
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet)) {
        ogg_stream_packetin(&os, &packet);
        while (ogg_stream_pageout(&os, &page)) writePage();
      }
    }
  };
  for (std::int64_t done = 0; done < frames;) {
    const int n = static_cast<int>(std::min<std::int64_t>(1024, frames - done));
    float** buffer = vorbis_analysis_buffer(&vd, n);
    for (int c = 0; c < channels; ++c)
      for (int i = 0; i < n; ++i) buffer[c][i] = 0.2f * std::sin(static_cast<float>(done + i) * 0.05f);
    vorbis_analysis_wrote(&vd, n);
    done += n;
    drain();
  }
  vorbis_analysis_wrote(&vd, 0);
  drain();
  while (ogg_stream_flush(&os, &page)) writePage();
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
}

ClipRef toneOf(std::int64_t frames, int rate = 44100) {
  return AudioClip::create("tone", rate, 1, std::vector<std::int16_t>(static_cast<std::size_t>(frames), 3000));
}
ClipRef toneSeconds(double seconds) { return toneOf(std::llround(seconds * 44100)); }

class Audio : public ::testing::Test {
 protected:
  void SetUp() override {
    log::setEcho(false);
    // Headless like every run of ours: SDL's dummy output, unless the caller chose a driver.
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
  void TearDown() override { log::setEcho(true); }
  void run(int frames, double frameSeconds = kFrame) {
    for (int i = 0; i < frames; ++i) e.step(frameSeconds);
  }
  Ref<AudioSource> sourceWith(ClipRef clip, const std::string& name = "Speaker") {
    auto src = e.createObject(name).add<AudioSource>();
    src->setClip(std::move(clip));
    return src;
  }
  AudioSystem& system() { return *e.system<AudioSystem>(); }
  // The device channels' volumes, lowest first.
  std::vector<float> channelVolumes() {
    std::vector<float> v;
    for (const auto& c : system().channels()) v.push_back(c.volume);
    std::sort(v.begin(), v.end());
    return v;
  }
  static constexpr float kVolumeStep = 1.0f / 128;  // the mixer's volume resolution
  // Channel checks need an output; SDL's dummy driver (set for ctest) gives one.
  bool deviceOpens() {
    auto probe = sourceWith(toneSeconds(1), "Probe");
    probe->play();
    e.step(kFrame);
    const bool open = AudioSystem::isDeviceOpen();
    destroyNow(probe.object());
    return open;
  }
  Engine e;
};

// ---- clips ------------------------------------------------------------------------------------

TEST_F(Audio, ClipLengthIsTheExactSampleCountOverTheRate) {
  const fs::path dir = freshDir("formats");
  struct Case {
    const char* file;
    int tag, bits, channels, rate;
    std::int64_t frames;
    std::string frame;  // one frame's bytes
    std::int16_t firstSample;
  };
  float half = 0.5f;
  std::string halfBytes(reinterpret_cast<const char*>(&half), 4);
  const Case cases[] = {
      {"u8_mono.wav", 1, 8, 1, 11025, 5513, std::string(1, '\xff'), 32512},
      {"s16_stereo.wav", 1, 16, 2, 44100, 22050, le(0x1000, 2) + le(0xF000, 2), 0x1000},
      {"f32_mono.wav", 3, 32, 1, 48000, 7, halfBytes, 16384},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    writeBytes(dir / c.file, wavBytes(c.tag, c.bits, c.channels, c.rate, c.frames, c.frame));
    ClipRef clip = AudioClip::load((dir / c.file).string());
    EXPECT_EQ(clip->frameCount(), c.frames);
    EXPECT_EQ(clip->sampleRate(), c.rate);
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_DOUBLE_EQ(clip->exactLengthSeconds(), static_cast<double>(c.frames) / c.rate);
    ASSERT_FALSE(clip->samples().empty());
    EXPECT_NEAR(clip->samples()[0], c.firstSample, 2);
  }
  // OGG: the decoded count is the encoded one, not a rounded bitrate estimate.
  writeOgg(dir / "tone.ogg", 22050, 2, 12345);
  ClipRef ogg = AudioClip::load((dir / "tone.ogg").string());
  EXPECT_EQ(ogg->frameCount(), 12345);
  EXPECT_EQ(ogg->channels(), 2);
  EXPECT_DOUBLE_EQ(ogg->exactLengthSeconds(), 12345.0 / 22050);
  fs::remove_all(dir);
}

TEST_F(Audio, AClipFileIsOneClipByAnyPathUntilItIsRewritten) {
  const fs::path dir = freshDir("rewrite");
  const fs::path file = dir / "blip.wav";
  writeBytes(file, wavBytes(1, 16, 1, 8000, 100, le(0x0100, 2)));
  ClipRef first = AudioClip::load(file.string());
  EXPECT_EQ(first->frameCount(), 100);
  EXPECT_EQ(AudioClip::load((dir / "." / "blip.wav").string()).get(), first.get());
  writeBytes(file, wavBytes(1, 16, 1, 8000, 200, le(0x0100, 2)));
  ClipRef second = AudioClip::load(file.string());
  EXPECT_EQ(second->frameCount(), 200);
  EXPECT_EQ(first->frameCount(), 100);  // a clip in use keeps its samples
  fs::remove_all(dir);
}

TEST_F(Audio, EveryRecipeIsBuiltAndLoadsByNameAtItsLength) {
  std::ifstream in(std::string(CB_CONTENT_DIR) + "/sounds/recipes.json");
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  int rate = 0;
  std::vector<sounds::Recipe> recipes;
  std::string error;
  ASSERT_TRUE(sounds::parseRecipes(text, rate, recipes, error)) << error;
  ASSERT_GE(recipes.size(), 4u);
  const std::size_t logged = log::count();
  for (const sounds::Recipe& r : recipes) {
    SCOPED_TRACE(r.name);
    ClipRef clip = AudioClip::load(r.name);
    EXPECT_EQ(clip->frameCount(), sounds::sampleCount(r, rate));
    EXPECT_EQ(clip->sampleRate(), rate);
    EXPECT_FALSE(clip->isEmpty());
    // Cached by file: the same name, or the name with its extension, gives the same clip.
    EXPECT_EQ(AudioClip::load(r.name).get(), clip.get());
    EXPECT_EQ(AudioClip::load(r.name + ".wav").get(), clip.get());
  }
  EXPECT_EQ(log::count(), logged);
  EXPECT_FLOAT_EQ(AudioClip::load("music_bed")->lengthSeconds(), 8.0f);  // 16 beats at 120 a minute
}

TEST_F(Audio, AClipThatCannotBeLoadedLogsOneLineAndIsSilent) {
  const fs::path dir = freshDir("broken");
  writeBytes(dir / "garbage.wav", "this is no sound at all");
  writeBytes(dir / "cut.wav", wavBytes(1, 16, 1, 44100, 100, le(1, 2)).substr(0, 30));
  writeBytes(dir / "cut.ogg", "OggS" + std::string(60, '\x01'));
  writeBytes(dir / "tiny.wav", "RI");
  struct Case {
    std::string name;
    std::string line;
  };
  const Case cases[] = {
      {"nope.ogg", "error: audio: cannot load sounds/nope.ogg: no such file"},
      {"nope", "error: audio: cannot load sounds/nope: no such file"},
      {(dir / "garbage.wav").string(), "error: audio: cannot load " + (dir / "garbage.wav").string() + ": not a WAV or OGG file"},
      {(dir / "cut.wav").string(), "error: audio: cannot load " + (dir / "cut.wav").string() + ": "},
      {(dir / "cut.ogg").string(), "error: audio: cannot load " + (dir / "cut.ogg").string() + ": "},
      {(dir / "tiny.wav").string(), "error: audio: cannot load " + (dir / "tiny.wav").string() + ": file too short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = log::count();
    ClipRef clip = AudioClip::load(c.name);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->lengthSeconds(), 0.0f);
    EXPECT_EQ(clip->name(), c.name);
    const auto lines = log::since(before);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind(c.line, 0), 0u) << lines[0];
  }
  // A silent clip plays as nothing: never playing, no one-shot, no error.
  auto src = sourceWith(AudioClip::load("nope"));
  const std::size_t before = log::count();
  src->play();
  src->playOneShot(src->clip());
  run(2);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(src->oneShotCount(), 0);
  EXPECT_EQ(log::count(), before);
  fs::remove_all(dir);
}

// ---- state on the game clock ------------------------------------------------------------------

TEST_F(Audio, APlayingClipIsPlayingUntilExactlyItsLengthThenNot) {
  struct Case {
    std::int64_t samples;  // at 44.1 kHz
    int lastPlayingFrame;  // frames of 1/60 s after play() while isPlaying() still holds
  };
  const Case cases[] = {
      {22050, 29},  // 0.5 s: ends on frame 30 exactly
      {13671, 18},  // 0.31 s: frame 19 is the first at or past the end
      {735, 0},     // one frame's worth
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.samples);
    auto src = sourceWith(toneOf(c.samples));
    src->play();
    for (int frame = 0; frame <= c.lastPlayingFrame; ++frame) {
      ASSERT_TRUE(src->isPlaying()) << "frame " << frame;
      EXPECT_NEAR(src->time(), frame * kFrame, 1e-5);
      e.step(kFrame);
    }
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(src->time(), 0.0f);
    run(3);
    EXPECT_FALSE(src->isPlaying());
  }
}

// The dialogue pattern: play a voice, wait its length in game time, then pause it. The wait and
// the clip end in the same frame, so the pause finds it already finished and the next play()
// starts the voice again from the beginning.
class Speaker : public Behaviour {
  ENGINE_COMPONENT(Speaker)
  Ref<AudioSource> voice;
  std::vector<bool> playingWhenWaitEnded;
  Sequence Say(float seconds) {
    voice->play();
    co_await wait(seconds);
    playingWhenWaitEnded.push_back(voice->isPlaying());
    voice->pause();
  }
};
void Speaker::describe(TypeBuilder<Speaker>&) {}
ENGINE_REGISTER(Speaker)

TEST_F(Audio, AWaitOfTheClipLengthEndsInTheFrameTheClipEnds) {
  auto src = sourceWith(toneSeconds(1));
  auto speaker = src.object().add<Speaker>();
  speaker->voice = src;
  run(1);
  speaker->startSequence(speaker->Say(src->clip()->lengthSeconds()));
  run(70);
  EXPECT_EQ(speaker->playingWhenWaitEnded, std::vector<bool>{false});
  EXPECT_FALSE(src->isPaused());
  // A line shorter than the clip pauses the voice; the next line continues it.
  speaker->startSequence(speaker->Say(0.25f));
  run(20);
  EXPECT_TRUE(src->isPaused());
  EXPECT_NEAR(src->time(), 0.25, 1e-6);
  speaker->startSequence(speaker->Say(0.25f));
  run(20);
  EXPECT_NEAR(src->time(), 0.5, 1e-6);
  EXPECT_EQ(speaker->playingWhenWaitEnded, (std::vector<bool>{false, true, true}));
}

TEST_F(Audio, PlayContinuesAPausedSoundCarriesOnAPlayingOneAndRestartsAStoppedOne) {
  auto src = sourceWith(toneSeconds(1));
  src->play();
  run(12);
  src->play();  // playing: carries on
  EXPECT_NEAR(src->time(), 0.2, 1e-5);
  src->pause();
  EXPECT_FALSE(src->isPlaying());
  EXPECT_TRUE(src->isPaused());
  run(30);
  EXPECT_NEAR(src->time(), 0.2, 1e-5);  // a pause keeps the position
  src->unPause();
  run(6);
  EXPECT_NEAR(src->time(), 0.3, 1e-5);
  src->pause();
  src->play();  // paused: continues
  run(6);
  EXPECT_NEAR(src->time(), 0.4, 1e-5);
  src->stop();  // stop rewinds
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(src->time(), 0.0f);
  src->unPause();  // nothing to continue
  EXPECT_FALSE(src->isPlaying());
  src->play();
  run(6);
  EXPECT_NEAR(src->time(), 0.1, 1e-5);
  // A new clip stops the old one: the next play starts it from the beginning.
  src->setClip(toneSeconds(2));
  EXPECT_FALSE(src->isPlaying());
  src->play();
  EXPECT_EQ(src->time(), 0.0f);
  // Pausing a finished sound leaves it stopped, so play() does not resume at its end.
  src->setClip(toneSeconds(0.1));
  src->play();
  run(10);
  src->pause();
  EXPECT_FALSE(src->isPaused());
  src->play();
  EXPECT_TRUE(src->isPlaying());
  EXPECT_EQ(src->time(), 0.0f);
}

TEST_F(Audio, ALoopedClipKeepsPlayingAndWraps) {
  auto src = sourceWith(toneSeconds(0.5));
  src->setLoop(true);
  src->play();
  run(45);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_NEAR(src->time(), 0.25, 1e-5);
  run(600);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_NEAR(src->time(), 0.25, 1e-4);
  // Turning the loop off lets the current pass finish, from where it is heard.
  src->setLoop(false);
  run(14);
  EXPECT_TRUE(src->isPlaying());
  run(1);
  EXPECT_FALSE(src->isPlaying());
}

TEST_F(Audio, OneShotsOverlapWithoutTouchingTheMainClipAndEndAfterTheirLength) {
  auto src = sourceWith(toneSeconds(1));
  ClipRef pop = toneSeconds(0.2);
  src->play();
  src->playOneShot(pop);
  run(6);
  src->playOneShot(pop, 0.5f);
  EXPECT_EQ(src->oneShotCount(), 2);
  run(6);  // the first is 0.2 s old
  EXPECT_EQ(src->oneShotCount(), 1);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_NEAR(src->time(), 0.2, 1e-5);
  run(6);
  EXPECT_EQ(src->oneShotCount(), 0);
  // On a stopped source they play without starting the main clip; pause and stop reach them.
  src->stop();
  src->playOneShot(pop);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(src->oneShotCount(), 1);
  src->pause();
  run(30);
  EXPECT_EQ(src->oneShotCount(), 1);
  src->unPause();
  run(12);
  EXPECT_EQ(src->oneShotCount(), 0);
  src->playOneShot(pop);
  src->stop();
  EXPECT_EQ(src->oneShotCount(), 0);
}

TEST_F(Audio, TimeScaleZeroFreezesPositionAndPlayingStaysTrue) {
  auto src = sourceWith(toneSeconds(0.5));
  src->play();
  src->playOneShot(toneSeconds(0.2));
  run(6);
  e.setTimeScale(0);
  run(120);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_NEAR(src->time(), 0.1, 1e-5);
  EXPECT_EQ(src->oneShotCount(), 1);
  e.setTimeScale(1);
  run(23);
  EXPECT_TRUE(src->isPlaying());
  run(1);  // 0.1 + 24 frames = 0.5 s of game time
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(src->oneShotCount(), 0);
}

TEST_F(Audio, DeactivatingStopsTheSourceAndInactiveSourcesDoNotStart) {
  auto src = sourceWith(toneSeconds(1));
  src->play();
  src->playOneShot(toneSeconds(1));
  run(6);
  src.object().setActive(false);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(src->oneShotCount(), 0);
  const std::size_t before = log::count();
  src->play();
  src->play();
  src->playOneShot(toneSeconds(1));
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(src->oneShotCount(), 0);
  ASSERT_EQ(log::count(), before + 1);  // said once per source
  EXPECT_TRUE(log::contains("audio: cannot play on Speaker: the source is disabled or its object inactive"));
  src.object().setActive(true);
  EXPECT_FALSE(src->isPlaying());  // coming back does not resume
  EXPECT_EQ(src->time(), 0.0f);
  // A source that plays on enable starts whenever it is enabled, from the beginning.
  src->playOnEnable = true;
  src->setEnabled(false);
  src->setEnabled(true);
  EXPECT_TRUE(src->isPlaying());
}

TEST_F(Audio, VolumeAndMuteAreKeptAndAMutedSourceGoesOnPlaying) {
  auto src = sourceWith(toneSeconds(1));
  src->setVolume(1.5f);
  EXPECT_EQ(src->volume(), 1.0f);
  src->setVolume(-2);
  EXPECT_EQ(src->volume(), 0.0f);
  src->setVolume(0.5f);
  src->setMute(true);
  src->play();
  run(12);
  EXPECT_TRUE(src->isMuted());
  EXPECT_TRUE(src->isPlaying());
  EXPECT_NEAR(src->time(), 0.2, 1e-5);
  system().setMasterVolume(3);
  EXPECT_EQ(system().masterVolume(), 1.0f);
}

// ---- buses ------------------------------------------------------------------------------------

TEST_F(Audio, ABusVolumeAndMuteReachEverySourceOnItAndNoOther) {
  auto music = sourceWith(toneSeconds(1), "Music");
  music->bus = AudioBus::Music;
  music->setVolume(0.8f);
  auto effect = sourceWith(toneSeconds(1), "Effect");  // effects: the default
  auto unmixed = sourceWith(toneSeconds(1), "Mixer");
  unmixed->bus = AudioBus::Unmixed;
  auto heard = [&] { return std::vector<float>{music->audibleVolume(), effect->audibleVolume(), unmixed->audibleVolume()}; };
  EXPECT_EQ(heard(), (std::vector<float>{0.8f, 1, 1}));

  system().setBusVolume(AudioBus::Music, 0.5f);
  EXPECT_EQ(heard(), (std::vector<float>{0.4f, 1, 1}));
  system().setBusMuted(AudioBus::Effects, true);
  EXPECT_EQ(heard(), (std::vector<float>{0.4f, 0, 1}));
  system().setBusMuted(AudioBus::Music, true);
  EXPECT_EQ(heard(), (std::vector<float>{0, 0, 1}));
  EXPECT_EQ(system().busVolume(AudioBus::Music), 0.5f) << "muting keeps the volume";
  // The unmixed bus takes no setting; volumes are clamped.
  system().setBusVolume(AudioBus::Unmixed, 0.1f);
  system().setBusMuted(AudioBus::Unmixed, true);
  EXPECT_EQ(unmixed->audibleVolume(), 1.0f);
  system().setBusMuted(AudioBus::Music, false);
  system().setBusVolume(AudioBus::Music, 4);
  system().setMasterVolume(0.5f);
  EXPECT_EQ(heard(), (std::vector<float>{0.4f, 0, 0.5f}));
  // A source moved to another bus follows that one.
  effect->bus = AudioBus::Music;
  EXPECT_EQ(effect->audibleVolume(), 0.5f);

  // The device channels follow at once, without a frame.
  if (!deviceOpens()) return;
  system().setMasterVolume(1);
  effect->bus = AudioBus::Effects;
  music->play();
  effect->play();
  run(1);
  auto volumes = [&] { return channelVolumes(); };
  const float step = kVolumeStep;
  ASSERT_EQ(volumes().size(), 2u);
  EXPECT_EQ(volumes()[0], 0.0f);
  EXPECT_NEAR(volumes()[1], 0.8f, step);
  system().setBusMuted(AudioBus::Effects, false);
  system().setBusVolume(AudioBus::Music, 0.25f);
  EXPECT_NEAR(volumes()[0], 0.2f, step);
  EXPECT_NEAR(volumes()[1], 1.0f, step);
}

// ---- the device mirror ------------------------------------------------------------------------

TEST_F(Audio, ChannelsFollowTheSourcesVolumesAndPauses) {
  if (!deviceOpens()) GTEST_SKIP() << "no audio output, not even the dummy driver";
  auto src = sourceWith(toneSeconds(1));
  src->setVolume(0.5f);
  src->play();
  src->playOneShot(toneSeconds(1), 0.5f);
  run(1);
  auto volumes = [&] { return channelVolumes(); };
  const float step = kVolumeStep;
  ASSERT_EQ(volumes().size(), 2u);
  EXPECT_NEAR(volumes()[0], 0.25f, step);
  EXPECT_NEAR(volumes()[1], 0.5f, step);
  system().setMasterVolume(0.5f);  // at once, without a frame
  EXPECT_NEAR(volumes()[1], 0.25f, step);
  src->setMute(true);
  run(1);
  EXPECT_EQ(volumes(), (std::vector<float>{0, 0}));
  // Time scale 0 and a paused output hold the channels; they are not given up.
  auto allPaused = [&] {
    auto cs = system().channels();
    return !cs.empty() && std::all_of(cs.begin(), cs.end(), [](const auto& c) { return c.paused; });
  };
  e.setTimeScale(0);
  run(1);
  EXPECT_TRUE(allPaused());
  e.setTimeScale(1);
  run(1);
  EXPECT_FALSE(allPaused());
  system().setPaused(true);
  EXPECT_TRUE(allPaused());
  system().setPaused(false);
  run(1);
  EXPECT_FALSE(allPaused());
  src->pause();
  run(1);
  EXPECT_TRUE(allPaused());
  // Stopping frees the channels at the frame's end; destroying frees them at once.
  src->stop();
  run(1);
  EXPECT_TRUE(system().channels().empty());
  src->play();
  run(1);
  EXPECT_EQ(system().channels().size(), 1u);
  destroyNow(src.object());
  EXPECT_TRUE(system().channels().empty());
}

TEST_F(Audio, TheDeviceHearsEverySoundingChannelAtItsVolumeAndNotAPausedOne) {
  // SDL's disk driver writes what the device is given to a file, at the pace of real time.
  const fs::path out = freshDir("disk") / "out.raw";
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
  auto src = sourceWith(toneSeconds(30));  // every sample 3000
  auto quiet = sourceWith(toneSeconds(30), "Quiet");
  quiet->setVolume(0.5f);
  src->play();
  quiet->play();
  auto playFor = [&](int ms) {
    for (int i = 0; i < ms / 10; ++i) {
      e.step(0.01);
      ::usleep(10000);
    }
  };
  auto counts = [&](std::size_t from) {
    std::ifstream in(out, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::map<int, int> seen;
    for (std::size_t i = from - from % 2; i + 1 < bytes.size(); i += 2) {
      std::int16_t v;
      std::memcpy(&v, &bytes[i], 2);
      ++seen[v];
    }
    return std::make_pair(seen, bytes.size());
  };
  playFor(400);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (!AudioSystem::isDeviceOpen()) GTEST_SKIP() << "SDL has no disk audio driver here";
  auto [both, size] = counts(0);
  // The commonest samples, for the failure messages.
  auto common = [](const std::map<int, int>& seen) {
    std::vector<std::pair<int, int>> byCount;
    for (auto [value, n] : seen) byCount.push_back({n, value});
    std::sort(byCount.rbegin(), byCount.rend());
    std::string out;
    for (std::size_t i = 0; i < std::min<std::size_t>(4, byCount.size()); ++i)
      out += std::to_string(byCount[i].second) + " x" + std::to_string(byCount[i].first) + ", ";
    return out;
  };
  // SDL's conversion of a clip to the device's format may round a sample by a step or two (3000
  // reads 2999 on ARM), so values are counted within 3 of the one expected.
  auto near = [](const std::map<int, int>& seen, int value) {
    int n = 0;
    for (int v = value - 3; v <= value + 3; ++v)
      if (auto it = seen.find(v); it != seen.end()) n += it->second;
    return n;
  };
  // Both tones add up (3000 + 3000 * 64 / 128) in every sample once they sound.
  ASSERT_GT(near(both, 4500), 4000) << "the two tones were not mixed; the commonest samples: " << common(both);
  quiet->pause();
  playFor(300);
  auto [after, end] = counts(size + 8192);  // past what the device had buffered at the pause
  EXPECT_GT(near(after, 3000), 2000) << common(after);
  EXPECT_EQ(near(after, 4500), 0) << common(after);
  EXPECT_GT(end, size);
}

TEST_F(Audio, ADeviceChannelThatDriftsFromTheGameClockIsMovedBackToIt) {
  if (!deviceOpens()) GTEST_SKIP() << "no audio output, not even the dummy driver";
  auto src = sourceWith(toneSeconds(4));
  src->play();
  run(6);
  ASSERT_EQ(system().channels().size(), 1u);
  EXPECT_NEAR(system().channels()[0].positionSeconds, src->time(), 1e-6);
  // A hitch: 0.5 s of real time counts as 1/3 s of game time.
  e.step(0.5);
  EXPECT_NEAR(system().channels()[0].positionSeconds, src->time(), 1e-6);
  // Slow motion drifts a little each frame; the channel is moved back before 50 ms.
  e.setTimeScale(0.5f);
  for (int i = 0; i < 60; ++i) {
    e.step(kFrame);
    ASSERT_LE(std::abs(system().channels()[0].positionSeconds - src->time()), AudioSystem::kDriftToleranceSeconds);
  }
  // A looped clip is followed round its loop, and a hitch moves it to the game's place in it.
  e.setTimeScale(1);
  src->setClip(toneSeconds(0.25));
  src->setLoop(true);
  src->play();
  run(45);
  ASSERT_EQ(system().channels().size(), 1u);
  EXPECT_LE(std::abs(system().channels()[0].positionSeconds - src->time()), AudioSystem::kDriftToleranceSeconds);
  e.step(0.5);
  EXPECT_NEAR(src->time(), 0.0833, 1e-3);
  EXPECT_NEAR(system().channels()[0].positionSeconds, src->time(), 1e-6);
  run(20);
  EXPECT_NEAR(system().channels()[0].positionSeconds, src->time(), 1e-6);
}

// ---- scene fields -----------------------------------------------------------------------------

struct RecordingContext : LoadContext {
  std::vector<std::string> errors;
  void error(const std::string& expected) override { errors.push_back(expected); }
  void deferObject(const nlohmann::json&, std::function<void(SceneObject)>) override {}
  void deferComponent(const nlohmann::json&, std::string, std::function<bool(Component*)>) override {}
};

class Jukebox : public Behaviour {
  ENGINE_COMPONENT(Jukebox)
  ClipRef music;
  std::vector<ClipRef> effects;
};
void Jukebox::describe(TypeBuilder<Jukebox>& t) { t.field("music", &Jukebox::music).field("effects", &Jukebox::effects); }
ENGINE_REGISTER(Jukebox)

TEST_F(Audio, ClipFieldsAreReadFromSceneDataByName) {
  auto box = e.createObject("Box").add<Jukebox>();
  RecordingContext ctx;
  auto load = [&](Component& c, const char* field, const char* json) {
    c.type().findField(field)->load(c, nlohmann::json::parse(json), ctx);
  };
  load(*box, "music", R"("music_bed")");
  ASSERT_NE(box->music, nullptr);
  EXPECT_EQ(box->music->name(), "music_bed");
  load(*box, "effects", R"(["click", "nope", null])");
  ASSERT_EQ(box->effects.size(), 3u);
  EXPECT_FALSE(box->effects[0]->isEmpty());
  EXPECT_TRUE(box->effects[1]->isEmpty());  // missing: silent, and logged
  EXPECT_EQ(box->effects[2], nullptr);
  EXPECT_TRUE(log::contains("audio: cannot load sounds/nope: no such file"));
  load(*box, "music", "null");
  EXPECT_EQ(box->music, nullptr);
  EXPECT_TRUE(ctx.errors.empty());
  load(*box, "music", "5");
  EXPECT_EQ(ctx.errors, std::vector<std::string>{"a sound clip name (a string) or null"});

  // An AudioSource's own fields go through its setters; a copy shares the clip.
  auto src = e.createObject("Music").add<AudioSource>();
  load(*src, "clip", R"("chime")");
  load(*src, "volume", "4");
  load(*src, "loop", "true");
  EXPECT_EQ(src->clip()->name(), "chime");
  EXPECT_EQ(src->volume(), 1.0f);
  EXPECT_TRUE(src->loop());
  auto copy = e.instantiate(src.object()).get<AudioSource>();
  EXPECT_EQ(copy->clip(), src->clip());
  EXPECT_TRUE(copy->loop());
}

TEST_F(Audio, ASourceSaysItsBusInSceneDataByName) {
  struct Case {
    const char* json;
    AudioBus bus;
    bool valid;
  };
  const Case cases[] = {{R"("music")", AudioBus::Music, true},   {R"("effects")", AudioBus::Effects, true},
                        {R"("unmixed")", AudioBus::Unmixed, true}, {"1", AudioBus::Music, true},
                        {R"("Music")", AudioBus::Effects, false},  {"7", AudioBus::Effects, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    auto src = e.createObject("Speaker").add<AudioSource>();
    RecordingContext ctx;
    src->type().findField("bus")->load(*src, nlohmann::json::parse(c.json), ctx);
    EXPECT_EQ(src->bus, c.bus);
    const std::vector<std::string> expected =
        c.valid ? std::vector<std::string>{} : std::vector<std::string>{R"(one of "effects", "music", "unmixed")"};
    EXPECT_EQ(ctx.errors, expected);
    // A copy keeps the bus.
    EXPECT_EQ(e.instantiate(src.object()).get<AudioSource>()->bus, c.bus);
  }
}

}  // namespace
