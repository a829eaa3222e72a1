// The sound synthesiser: what a recipe renders to, what a broken one says, and the game's own
// recipes held to what a child hears at full volume: music that loops without a gap or a click,
// and cues that are soft-edged, not harsh up top, and no louder than the music.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "tools/sounds/levels.h"
#include "tools/sounds/synth.h"

namespace {

using Samples = std::vector<std::int16_t>;

std::vector<sounds::Recipe> parse(const std::string& json, int& rate) {
  std::vector<sounds::Recipe> recipes;
  std::string error;
  EXPECT_TRUE(sounds::parseRecipes(json, rate, recipes, error)) << error;
  return recipes;
}

// One recipe at `rate` Hz, rendered.
Samples renderOne(const std::string& recipeJson, int rate = 44100) {
  int fileRate = 0;
  auto recipes = parse(R"({"sampleRate": )" + std::to_string(rate) + R"(, "sounds": [)" + recipeJson + "]}", fileRate);
  return recipes.empty() ? Samples{} : sounds::render(recipes.front(), fileRate);
}

double peakOf(const Samples& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
  int peak = 0;
  for (std::size_t i = from; i < std::min(to, s.size()); ++i) peak = std::max(peak, std::abs(static_cast<int>(s[i])));
  return peak / 32767.0;
}

// The largest step between neighbours within `span` samples either side of a loop's wrap: what a
// wrap that does not click may take.
double stepsAroundTheWrap(const Samples& s, std::size_t span) {
  double step = 0;
  for (std::size_t i = 1; i < span; ++i) {
    step = std::max(step, std::abs(s[i] - s[i - 1]) / 32767.0);
    step = std::max(step, std::abs(s[s.size() - i] - s[s.size() - i - 1]) / 32767.0);
  }
  return step;
}

struct GameSounds {
  int rate = 0;
  std::vector<sounds::Recipe> recipes;
  const sounds::Recipe* find(const std::string& name) const {
    auto it = std::find_if(recipes.begin(), recipes.end(), [&](const sounds::Recipe& r) { return r.name == name; });
    return it == recipes.end() ? nullptr : &*it;
  }
};

GameSounds gameSounds() {
  std::ifstream in(std::string(CB_CONTENT_DIR) + "/sounds/recipes.json");
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  GameSounds out;
  out.recipes = parse(text, out.rate);
  return out;
}

// ---- recipes ----------------------------------------------------------------------------------

TEST(SoundRecipes, RenderedSoundsHaveTheirLengthPeakAndSilentEdges) {
  int rate = 0;
  auto recipes = parse(R"({"sampleRate": 22050, "sounds": [
      {"name": "beep", "waveform": "triangle", "frequency": [300, 600], "duration": 0.25, "volume": 0.5},
      {"name": "hush", "waveform": "noise", "frequency": 2000, "duration": 0.1},
      {"name": "tune", "tempo": 60, "notes": ["A4:1", "rest:0.5", "C#5:0.5"]}]})",
                       rate);
  ASSERT_EQ(rate, 22050);
  ASSERT_EQ(recipes.size(), 3u);
  // A melody lasts its beats and then its last note's release (0.05 s: 1103 samples).
  const std::int64_t lengths[] = {5513, 2205, 44100 + 1103};
  for (std::size_t i = 0; i < recipes.size(); ++i) {
    SCOPED_TRACE(recipes[i].name);
    auto samples = sounds::render(recipes[i], rate);
    ASSERT_EQ(static_cast<std::int64_t>(samples.size()), lengths[i]);
    EXPECT_EQ(sounds::sampleCount(recipes[i], rate), lengths[i]);
    EXPECT_NEAR(peakOf(samples) * 32767, recipes[i].volume * 32767, 1);
    EXPECT_EQ(samples.front(), 0);
    EXPECT_EQ(samples.back(), 0);
    EXPECT_EQ(sounds::render(recipes[i], rate), samples);  // deterministic
  }
  // The first note rings on into the rest for its release, and the rest of the rest is silent.
  auto tune = sounds::render(recipes[2], rate);
  EXPECT_GT(peakOf(tune, 22050, 22050 + 200), 0.1);
  EXPECT_TRUE(std::all_of(tune.begin() + 22050 + 1103, tune.begin() + 33075, [](auto s) { return s == 0; }));
  double hz = 0;
  ASSERT_TRUE(sounds::noteFrequency("A4", hz));
  EXPECT_DOUBLE_EQ(hz, 440.0);
  ASSERT_TRUE(sounds::noteFrequency("Eb3", hz));
  EXPECT_NEAR(hz, 155.563, 1e-3);
}

TEST(SoundRecipes, ABrokenRecipeNamesTheSoundAndTheFault) {
  struct Case {
    const char* json;
    const char* error;
  };
  const Case cases[] = {
      {R"({"sounds": [{"name": "a"}, {"name": "b", "waveform": "sqr"}]})",
       R"(sound 2 ("b"): "waveform" must be one of sine, square, triangle, saw, noise)"},
      {R"({"sounds": [{"name": "a"}, {"name": "a"}]})", R"(sound 2 ("a"): the name is used twice)"},
      {R"({"sounds": [{"name": "../x"}]})", "sound 1 (\"../x\"): \"name\" may hold only letters, digits, '_' and '-' (it becomes a file name)"},
      {R"({"sounds": [{"duration": 1}]})", R"(sound 1: needs a "name" (a non-empty string))"},
      {R"({"sounds": [{"name": "t", "notes": ["H5:1"]}]})",
       R"(sound 1 ("t"): note "H5:1" is not a note name such as A4, C#5 or Eb3, nor a chord such as C4+E4+G4)"},
      {R"({"sounds": [{"name": "t", "notes": ["C4+:1"]}]})",
       R"(sound 1 ("t"): note "C4+:1" is not a note name such as A4, C#5 or Eb3, nor a chord such as C4+E4+G4)"},
      {R"({"sounds": [{"name": "t", "notes": ["A5:0"]}]})", R"(sound 1 ("t"): note "A5:0" has no valid beat count)"},
      {R"({"sounds": [{"name": "e", "envelope": {"sustain": 2}}]})", R"(sound 1 ("e"): envelope: "sustain" must be a number from 0 to 1)"},
      {R"({"sounds": [{"name": "f", "frequency": [100, -1]}]})", R"(sound 1 ("f"): "frequency" must be a positive number of Hz or [from, to])"},
      {R"({"sounds": [{"name": "l", "loop": true}]})", R"(sound 1 ("l"): "loop" needs "notes": only a melody of whole beats loops)"},
      {R"({"sounds": [{"name": "l", "notes": ["A4:1"], "loop": 1}]})", R"(sound 1 ("l"): "loop" must be true or false)"},
      {R"({"sounds": [{"name": "p", "lowpass": 5}]})", R"(sound 1 ("p"): "lowpass" must be a number from 20 to 20000)"},
      {R"({"sounds": [{"name": "n", "waveform": "noise", "lowpass": 900}]})",
       R"(sound 1 ("n"): "lowpass" is for tones: a noise's "frequency" is already its cutoff)"},
      {R"({"sound": []})", R"(expected an object with a "sounds" list)"},
  };
  for (const Case& c : cases) {
    int rate = 0;
    std::vector<sounds::Recipe> recipes;
    std::string error;
    EXPECT_FALSE(sounds::parseRecipes(c.json, rate, recipes, error)) << c.json;
    EXPECT_EQ(error, c.error);
  }
  int rate = 0;
  std::vector<sounds::Recipe> recipes;
  std::string error;
  EXPECT_FALSE(sounds::parseRecipes("{ not json", rate, recipes, error));
  EXPECT_EQ(error.rfind("not valid JSON: ", 0), 0u);
}

// ---- waves and filters ------------------------------------------------------------------------

TEST(SoundWaves, SquareSawAndTriangleKeepTheirShapeButNothingNearTheTopOfTheBand) {
  struct Case {
    const char* waveform;
    double (*ideal)(double phase);  // the textbook wave, passing 0 at phase 0 as ours do
  };
  const Case cases[] = {
      {"square", [](double p) { return p - std::floor(p) < 0.5 ? 1.0 : -1.0; }},
      {"saw", [](double p) { return 2 * (p + 0.5 - std::floor(p + 0.5)) - 1; }},
      {"triangle", [](double p) { return 1 - 4 * std::abs(p + 0.25 - std::floor(p + 0.25) - 0.5); }},
  };
  const int rate = 44100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.waveform);
    const std::string shape = std::string(R"({"name": "w", "waveform": ")") + c.waveform +
                              R"(", "duration": 0.5, "envelope": {"attack": 0.01, "decay": 0, "sustain": 1, "release": 0.01})";
    // At 220 Hz the wave looks like its textbook self where the envelope is flat.
    const Samples low = renderOne(shape + R"(, "frequency": 220})", rate);
    double dot = 0, ours = 0, theirs = 0;
    for (std::size_t i = rate / 20; i < low.size() - rate / 20; ++i) {
      const double ideal = c.ideal(220.0 * static_cast<double>(i) / rate);
      dot += low[i] * ideal;
      ours += static_cast<double>(low[i]) * low[i];
      theirs += ideal * ideal;
    }
    EXPECT_GT(dot / std::sqrt(ours * theirs), 0.97);
    // At 3 kHz its harmonics from the 7th (21 kHz) up, which would fold back down as whistles,
    // are gone: nothing sounds above 19 kHz.
    EXPECT_LT(sounds::energyShareAbove(renderOne(shape + R"(, "frequency": 3000})", rate), rate, 19000), 1e-4);
  }
}

TEST(SoundWaves, LowPassesKeepBrightSoundsSoftAbove8kHz) {
  struct Case {
    const char* recipe;
    double minShare, maxShare;  // of the energy above 8 kHz
  };
  const Case cases[] = {
      // A saw holds a good part of its energy up there: the measure sees a harsh sound as harsh.
      {R"({"name": "bright", "waveform": "saw", "frequency": 1000, "duration": 0.5})", 0.04, 1},
      {R"({"name": "soft", "waveform": "saw", "frequency": 1000, "duration": 0.5, "lowpass": 2000})", 0, 0.001},
      {R"({"name": "mellow", "waveform": "square", "frequency": 1000, "duration": 0.5, "lowpass": 2000})", 0, 0.001},
      // Noise is filtered steeply above its cutoff, even while the cutoff glides up.
      {R"({"name": "hiss", "waveform": "noise", "frequency": 2000, "duration": 0.5})", 0, 0.001},
      {R"({"name": "swish", "waveform": "noise", "frequency": [500, 4000], "duration": 0.5})", 0, 0.01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recipe);
    const double share = sounds::measure(renderOne(c.recipe), 44100).harshShare;
    EXPECT_GE(share, c.minShare);
    EXPECT_LE(share, c.maxShare);
  }
}

// ---- melodies ---------------------------------------------------------------------------------

TEST(SoundMelodies, ALoopedMelodyIsExactlyItsBeatsAndItsLastNoteRingsOnIntoItsStart) {
  const std::string tune = R"("tempo": 120, "notes": ["A4:1", "C5:1"],
      "envelope": {"attack": 0.01, "decay": 0.05, "sustain": 0.6, "release": 0.1})";
  const Samples once = renderOne(R"({"name": "once", )" + tune + "}", 22050);
  const Samples looped = renderOne(R"({"name": "looped", "loop": true, )" + tune + "}", 22050);
  EXPECT_EQ(once.size(), 22050u + 2205u);  // two beats at 120 a minute, then the release
  ASSERT_EQ(looped.size(), 22050u);
  EXPECT_EQ(once.back(), 0);
  // The held C5 does not stop at the end of the loop: its ring is where the A4 begins, so the
  // last sample flows into the first and the wrap is no bigger than the steps around it.
  const sounds::Levels l = sounds::measure(looped, 22050);
  EXPECT_GT(std::abs(looped.front()) / 32767.0, 0.05);
  EXPECT_LE(l.wrapJump, stepsAroundTheWrap(looped, 110) + 2 / 32767.0);
  EXPECT_GT(l.headRms, 0.6 * l.rms);
  EXPECT_GT(l.tailRms, 0.6 * l.rms);
}

TEST(SoundMelodies, AChordSoundsItsNotesTogether) {
  const std::string shape = R"("tempo": 60, "envelope": {"attack": 0.01, "decay": 0, "sustain": 1, "release": 0.05})";
  const Samples chord = renderOne(R"({"name": "chord", "volume": 0.9, "notes": ["C4+E4+G4:1"], )" + shape + "}");
  std::vector<double> sum(chord.size(), 0.0);
  for (const char* note : {"C4", "E4", "G4"}) {
    const Samples one = renderOne(std::string(R"({"name": "one", "volume": 0.3, "notes": [")") + note + R"(:1"], )" + shape + "}");
    ASSERT_EQ(one.size(), chord.size());
    for (std::size_t i = 0; i < one.size(); ++i) sum[i] += one[i];
  }
  double sumPeak = 0;
  for (double v : sum) sumPeak = std::max(sumPeak, std::abs(v));
  double worst = 0;
  for (std::size_t i = 0; i < chord.size(); ++i) worst = std::max(worst, std::abs(chord[i] - sum[i] * 0.9 * 32767 / sumPeak));
  EXPECT_LT(worst, 0.005 * 32767);
}

// ---- the measures -----------------------------------------------------------------------------

TEST(SoundLevels, MeasuresSeeLoudnessBrightnessGapsAndTheWrap) {
  const int rate = 44100;
  auto tone = [rate](double hz, double amplitude, std::size_t silentTail = 0) {
    Samples s(rate);
    for (std::size_t i = 0; i + silentTail < s.size(); ++i)
      s[i] = static_cast<std::int16_t>(std::lround(amplitude * 32767 * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / rate)));
    return s;
  };
  const sounds::Levels sine = sounds::measure(tone(1000, 0.5), rate);
  EXPECT_NEAR(sine.peak, 0.5, 1e-3);
  EXPECT_NEAR(sine.rms, 0.5 / std::sqrt(2.0), 1e-3);
  EXPECT_NEAR(sine.loudestRms, sine.rms, 1e-3);
  EXPECT_LT(sine.harshShare, 1e-3);
  EXPECT_GT(sounds::measure(tone(10000, 0.5), rate).harshShare, 0.99);
  // White noise spreads evenly: the band above 8 kHz is 14050 of its 22050 Hz.
  Samples noise(rate);
  std::uint32_t seed = 12345;
  for (auto& v : noise) v = static_cast<std::int16_t>(static_cast<int>((seed = seed * 1664525u + 1013904223u) >> 17) - 16384);
  EXPECT_NEAR(sounds::measure(noise, rate).harshShare, 14050.0 / 22050, 0.03);
  // A sound that falls silent before its end shows it in its tail, and a loop of it would jump.
  const Samples gap = tone(1000, 0.5, rate / 5);
  const sounds::Levels gapped = sounds::measure(gap, rate);
  EXPECT_EQ(gapped.tailRms, 0);
  EXPECT_NEAR(gapped.headRms, sine.rms, 1e-3);
  Samples cut = tone(1000, 0.5);
  cut.resize(rate / 2 + 11);  // stops a quarter of a cycle in, at the crest
  EXPECT_NEAR(sounds::measure(cut, rate).wrapJump, 0.5, 0.01);
}

// ---- the game's sounds ------------------------------------------------------------------------

TEST(GameSounds, TheMusicBedsLoopWithoutAGapOrAClick) {
  const GameSounds game = gameSounds();
  for (const char* name : {"music_bed", "cue_music"}) {
    SCOPED_TRACE(name);
    const sounds::Recipe* r = game.find(name);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->loop);
    const Samples s = sounds::render(*r, game.rate);
    // On the beat: the loop is a whole number of beats, every beat rounded to the sample.
    EXPECT_EQ(static_cast<double>(s.size()), std::round(static_cast<double>(s.size()) * r->tempo / 60 / game.rate) *
                                                 (60.0 / r->tempo * game.rate));
    const sounds::Levels l = sounds::measure(s, game.rate);
    EXPECT_GT(l.headRms, 0.5 * l.rms);
    EXPECT_LT(l.headRms, 2.0 * l.rms);
    EXPECT_GT(l.tailRms, 0.5 * l.rms);
    EXPECT_LT(l.tailRms, 2.0 * l.rms);
    EXPECT_LE(l.wrapJump, stepsAroundTheWrap(s, game.rate / 200) + 2 / 32767.0);
  }
}

TEST(GameSounds, EveryCueIsSoftEdgedMellowUpTopAndNoLouderThanTheMusic) {
  const GameSounds game = gameSounds();
  const sounds::Recipe* music = game.find("cue_music");
  ASSERT_NE(music, nullptr);
  // The rooms play their music at 0.6, so a cue as loud as the music's loudest moment in the file
  // still stands about 4 dB over it in play: enough to be heard, not enough to startle.
  const double musicLoudest = sounds::measure(sounds::render(*music, game.rate), game.rate).loudestRms;
  const std::size_t halfMs = static_cast<std::size_t>(game.rate / 2000);
  for (const sounds::Recipe& r : game.recipes) {
    if (r.loop) continue;
    SCOPED_TRACE(r.name);
    const Samples s = sounds::render(r, game.rate);
    const sounds::Levels l = sounds::measure(s, game.rate);
    EXPECT_LT(l.harshShare, 0.01);
    EXPECT_LE(l.peak, 0.6);
    EXPECT_LE(l.loudestRms, musicLoudest);
    // No hard onset: half a millisecond in, the sound has barely begun to rise; and it ends faded out.
    EXPECT_LT(peakOf(s, 0, halfMs), 0.1 * l.peak);
    EXPECT_EQ(s.back(), 0);
  }
}

}  // namespace
