// Keyframe curves, wrap modes and the clip file format.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/anim/anim_json.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/curve.h"
#include "engine/platform/log.h"

using namespace engine;

namespace {

// Checks keyframe animation data from the bottom up: sampling one curve, folding running time into
// a clip's length, and turning JSON text into a clip with tracks and events. Most of the checks
// run over tables of inputs and expected results, so a new case is one more row. The parser tests
// look at the returned clip or, when it is null, at the error string filled beside it. The last
// test sends real files through the same reading steps and then through the loaders that take a
// name, using the shared log to notice complaints.
struct CurveCase {
  const char* what;
  std::vector<Keyframe> keys;
  float time;
  float expected;
};

// The key that starts a segment decides its shape: in the ease and step curves only the first key
// names a mode, yet the whole segment follows it.
TEST(Curve, SamplesLinearSmoothAndStepSegments) {
  const std::vector<Keyframe> tri = {{0, 0}, {1, 10}, {2, 0}};
  // With a flat slope at both ends the segment is 3t^2 - 2t^3, so t = 0.25 gives 0.1875 - 0.03125
  // = 0.15625.
  const std::vector<Keyframe> ease = {{0, 0, KeyMode::Smooth}, {1, 1}};
  // The middle slope is 1, a rise of 2 over 2 s between its neighbours, while the outer ends are
  // flat. At 0.5 that slope takes 0.125 off the halfway value 0.5, giving 0.375; at 1.5 it adds
  // 0.125 to 1.5, giving 1.625.
  const std::vector<Keyframe> ramp = {{0, 0, KeyMode::Smooth}, {1, 1, KeyMode::Smooth}, {2, 2}};
  const std::vector<Keyframe> step = {{0, 0, KeyMode::Constant}, {1, 1}};
  // The middle key is above both neighbours, so its slope has to be 0. At 0.9 plain easing gives
  // 2.43 - 1.458 = 0.972, still under the peak of 1.
  const std::vector<Keyframe> peak = {{0, 0, KeyMode::Smooth}, {1, 1, KeyMode::Smooth}, {2, 0}};
  const CurveCase cases[] = {
      {"linear, first half", tri, 0.5f, 5},
      {"linear, falling half", tri, 1.5f, 5},
      {"before the first key holds it", tri, -1, 0},
      {"after the last key holds it", tri, 3, 0},
      {"exactly on a key", tri, 1, 10},
      {"smooth between two keys eases in and out", ease, 0.25f, 0.15625f},
      {"smooth through a middle key keeps its slope", ramp, 0.5f, 0.375f},
      {"smooth through a middle key, mirrored", ramp, 1.5f, 1.625f},
      {"smooth never overshoots a peak", peak, 0.9f, 0.972f},
      {"step holds until the next key", step, 0.99f, 0},
      {"step changes on the next key", step, 1, 1},
  };
  for (const auto& c : cases) EXPECT_NEAR(Curve(c.keys).sample(c.time), c.expected, 1e-4f) << c.what;
  EXPECT_EQ(Curve().sample(1), 0) << "an empty curve reads 0";
  EXPECT_EQ(Curve({{1, 5}, {0, 3}}).sample(0), 3) << "keys are sorted by time";
}

// With a 2 s clip, PingPong repeats every 4 s: 2.5 is on the way back at 4 - 2.5 = 1.5, and 4.5 is
// 0.5 into the next round. Loop at 4 lands on the start, not the end. Past the end, Once returns
// the same time as ClampForever.
TEST(Curve, WrapModesMapPlayingTimeOntoTheClip) {
  struct Case {
    WrapMode mode;
    double seconds;
    float expected;
  } cases[] = {
      {WrapMode::Once, 1.5, 1.5f},        {WrapMode::Once, 3, 2},
      {WrapMode::ClampForever, 9, 2},     {WrapMode::Loop, 2.5, 0.5f},
      {WrapMode::Loop, 4, 0},             {WrapMode::PingPong, 2.5, 1.5f},
      {WrapMode::PingPong, 3.5, 0.5f},    {WrapMode::PingPong, 4.5, 0.5f},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(wrapTime(c.seconds, 2, c.mode), c.expected, 1e-6f) << "mode " << static_cast<int>(c.mode) << " at " << c.seconds;
  // A length of 0 leaves nothing to take a remainder by, so it needs an answer of its own.
  EXPECT_EQ(wrapTime(5, 0, WrapMode::Loop), 0) << "a zero-length clip stays at 0";
}

TEST(ClipFile, ReadsCurvesEventsAndLength) {
  std::string error;
  AnimClipRef clip = parseClipText(R"({
      // comments are allowed
      "wrap": "pingpong",
      "curves": [
        {"path": "", "property": "localPosition.x", "interpolation": "smooth", "keys": [[0, 0], [2, 4, "linear"]]},
        {"path": "Glow", "property": "active", "keys": [[0, false], {"time": 0.5, "value": true}]},
        {"path": "Glow", "property": "sprite", "keys": [[1, "B"], [0, "A"]]}
      ],
      "events": [{"time": 2.5, "method": "Late"}, {"time": 1, "method": "Ping", "arg": 3}]
    })",
                               "Demo", error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->wrap, WrapMode::PingPong);
  // The latest key is at 2 s and the latest event at 2.5 s, so here the event decides.
  EXPECT_FLOAT_EQ(clip->length, 2.5f) << "without a length, the latest key or event sets it";
  // Two curves name Glow but share one path entry.
  EXPECT_EQ(clip->paths, (std::vector<std::string>{"", "Glow"}));
  // The third curve holds sprite names, which cannot be blended as numbers, so it goes to
  // spriteTracks and is not counted here.
  ASSERT_EQ(clip->tracks.size(), 2u);
  EXPECT_EQ(clip->tracks[0].curve.keys()[0].mode, KeyMode::Smooth) << "the curve's interpolation is the default";
  EXPECT_EQ(clip->tracks[0].curve.keys()[1].mode, KeyMode::Linear) << "a key's own mode wins";
  EXPECT_EQ(clip->tracks[1].curve.keys()[0].mode, KeyMode::Constant) << "active is always a step";
  EXPECT_EQ(clip->spriteTracks[0].keys[0].sprite, "A");
  ASSERT_EQ(clip->events.size(), 2u);
  EXPECT_EQ(clip->events[0].method, "Ping") << "events are sorted by time";
  EXPECT_EQ(std::get<int>(clip->events[0].arg), 3);

  // The key at 3 s lies beyond the given length and must not stretch it. The curve also leaves out
  // its path, which is allowed.
  clip = parseClipText(R"({"length": 1, "curves": [{"property": "alpha", "keys": [[0, 1], [3, 0]]}]})", "", error);
  ASSERT_TRUE(clip) << error;
  EXPECT_FLOAT_EQ(clip->length, 1) << "a given length wins over the keys";
}

// Errors in content are placed by a slash path with array indexes from 0. Broken syntax has no
// such path and gives line and column instead: the first text is 12 characters long, so it breaks
// off at column 13.
TEST(ClipFile, BrokenInputGivesOneLineNamingThePlace) {
  struct Case {
    const char* text;
    const char* fragment;
  } cases[] = {
      {R"({"curves": [)", "line 1, column 13"},
      {R"({"curvs": []})", "/curvs: unknown key"},
      {R"({"curves": [{"property": "colour.a", "keys": [[0, 1]]}]})", "/curves/0/property: unknown property \"colour.a\""},
      {R"({"curves": [{"property": "alpha", "keys": [[0, "x"]]}]})", "/curves/0/keys/0: expected a number"},
      {R"({"curves": [{"property": "alpha", "keys": [[0, 1, "bouncy"]]}]})", "/curves/0/keys/0/mode"},
      {R"({"curves": [{"property": "alpha", "keys": []}]})", "/curves/0/keys: expected a non-empty array"},
      {R"({"curves": [{"property": "sprite", "keys": [[0, 2]]}]})", "expected a sprite name"},
      {R"({"wrap": "bounce"})", "/wrap: expected \"once\""},
      {R"({"events": [{"time": -1, "method": "A"}]})", "/events/0/time"},
      {R"({"events": [{"time": 1, "method": "A", "arg": [1]}]})", "/events/0/arg"},
      {R"([1, 2])", "expected a clip object"},
      {R"({"curves": [{"property": "alpha", "keys": [[0, 1e999]]}]})", "Bad: "},  // beyond every number type
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(parseClipText(c.text, "Bad", error)) << c.text;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << "error: " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
  }
  // These brackets are also never closed, so the message checked below shows that the depth limit
  // is hit before the end of the text is reported.
  std::string deep(200, '[');
  std::string error;
  EXPECT_FALSE(parseClipText(deep, "Deep", error));
  EXPECT_NE(error.find("nested more than"), std::string::npos) << error;
}

}  // namespace

namespace {

// Every clip and controller shipped in content/anims reads without an error or a log line.
TEST(ClipFile, ShippedAnimationsAllRead) {
  engine::log::setEcho(false);
  // Lines logged by earlier tests stay in the log, so only those after this mark count.
  const std::size_t before = engine::log::count();
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(CB_CONTENT_DIR) + "/anims")) {
    if (entry.path().extension() != ".json") continue;
    ++files;
    const std::string name = entry.path().stem().string();
    std::string text, error;
    nlohmann::json j;
    ASSERT_TRUE(readAnimFile(entry.path().string(), text, error) && parseAnimJson(text, name, j, error)) << error;
    // Clips and controllers share the folder and the extension; a top-level "states" key is what
    // tells them apart and picks the loader.
    const bool controller = j.contains("states");
    const bool ok = controller ? loadController(name) != nullptr : loadClip(name) != nullptr;
    EXPECT_TRUE(ok) << name;
  }
  // Without this, a folder with no JSON files would pass.
  EXPECT_GT(files, 0);
  EXPECT_EQ(engine::log::since(before), std::vector<std::string>{});
  engine::log::setEcho(true);
}

}  // namespace
