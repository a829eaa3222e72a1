// The Animation component: clips sampled onto objects, events, playback control and time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/anim/animation.h"
#include "engine/render/sprite_renderer.h"
#include "tests/engine/anim/anim_test_support.h"

using namespace engine;
using anim_test::Listener;

namespace {

constexpr double kFrame = 0.25;  // exact in binary, so sampled times are exact

// A clip that does not parse marks the test as failed but still returns the empty reference,
// because a fatal assertion cannot be used in a function that returns a value.
AnimClipRef clipFrom(const char* text, const char* name = "Clip") {
  std::string error;
  AnimClipRef c = parseClipText(text, name, error);
  EXPECT_TRUE(c) << error;
  return c;
}

struct AnimationTest : anim_test::QuietLog {
  Engine e;
  // Plays `clip` on a fresh object "Box" and returns the component.
  Ref<Animation> animate(SceneObject g, AnimClipRef clip) {
    // The component is already on the object when the clip is assigned, so playback is started by
    // hand. The first step() after this samples time 0.
    auto a = g.add<Animation>();
    a->clip = std::move(clip);
    a->play();
    return a;
  }
};

TEST_F(AnimationTest, ClipMovesAndFadesAnObjectAndSwitchesAChild) {
  auto box = e.createObject("Box");
  box.setLocalPosition({0, 5, 1});
  box.add<SpriteRenderer>();
  auto glow = e.createObject("Glow", box);
  glow.add<SpriteRenderer>();
  // The child starts inactive and must still be animated: its sprite is already set at time 0, two
  // frames before the clip switches it on.
  glow.setActive(false);
  animate(box, clipFrom(R"({"curves": [
      {"property": "localPosition.x", "keys": [[0, 0], [1, 2]]},
      {"property": "alpha", "keys": [[0, 1], [1, 0]]},
      {"path": "Glow", "property": "active", "keys": [[0, false], [0.5, true]]},
      {"path": "Glow", "property": "sprite", "keys": [[0, "GlowDim"], [0.75, "GlowBright"]]}]})"));

  // Numbers blend between keys while flags and sprite names hold until the next key. At 0.25 x is
  // 2 * 0.25 = 0.5, but active is still false and turns true only on reaching its key at 0.5.
  struct Frame {
    float time, x, alpha;
    bool glowActive;
    const char* sprite;
  } frames[] = {
      {0, 0, 1, false, "GlowDim"},      {0.25f, 0.5f, 0.75f, false, "GlowDim"},
      {0.5f, 1, 0.5f, true, "GlowDim"}, {0.75f, 1.5f, 0.25f, true, "GlowBright"},
      {1, 2, 0, true, "GlowBright"},
  };
  for (const auto& f : frames) {
    e.step(kFrame);  // the frame of play() shows time 0
    EXPECT_FLOAT_EQ(box.localPosition().x, f.x) << "t=" << f.time;
    EXPECT_FLOAT_EQ(box.localPosition().y, 5) << "axes the clip does not animate keep their value";
    EXPECT_FLOAT_EQ(box.get<SpriteRenderer>()->alpha(), f.alpha) << "t=" << f.time;
    EXPECT_EQ(glow.activeFlag(), f.glowActive) << "t=" << f.time;
    EXPECT_EQ(glow.get<SpriteRenderer>()->spriteName(), f.sprite) << "t=" << f.time;
  }
  EXPECT_FALSE(box.get<Animation>()->isPlaying()) << "a Once clip stops at its end";
  e.step(kFrame);
  EXPECT_FLOAT_EQ(box.localPosition().x, 2) << "and keeps its last pose";
}

TEST_F(AnimationTest, EventsFireOncePerPass) {
  // With a length of 1, a looping event at time 0 fires at 0, 1 and 2, while one at time 1 fires
  // only at the two ends reached, 1 and 2. Ping-pong runs back from 1 to 0, so 1.75 s stands at
  // clip time 0.25.
  struct Case {
    const char* wrap;
    float eventTime;
    int expected;  // passes through the event's time in [0, 2.25] s
  } cases[] = {
      {"loop", 0, 3},        // 0, 1, 2
      {"loop", 0.5f, 2},     // 0.5, 1.5
      {"loop", 1, 2},        // 1, 2
      {"pingpong", 0.25f, 3},  // 0.25 forth, 1.75 back, 2.25 forth
      {"pingpong", 1, 1},    // the far turning point once
      {"pingpong", 0, 2},    // the start and the near turning point at 2
      {"once", 0.5f, 1},
      {"clamp", 1, 1},
  };
  for (const auto& c : cases) {
    auto g = e.createObject("Box");
    auto listener = g.add<Listener>();
    const std::string text = std::string(R"({"length": 1, "wrap": ")") + c.wrap + R"(", "events": [{"time": )" +
                             std::to_string(c.eventTime) + R"(, "method": "Hit", "arg": 7}]})";
    animate(g, clipFrom(text.c_str()));
    // The first step samples 0, so ten steps reach 9 * 0.25 = 2.25 and not 2.5.
    for (int i = 0; i < 10; ++i) e.step(kFrame);  // samples t = 0 .. 2.25
    EXPECT_EQ(listener->count("Hit7"), c.expected) << c.wrap << " event at " << c.eventTime;
    // Without this the looping boxes of earlier cases would go on playing through the later ones.
    e.destroyNow(g);
  }
}

TEST_F(AnimationTest, EventsCarryArgumentsAndMayDestroyTheirObject) {
  auto g = e.createObject("Box");
  auto listener = g.add<Listener>();
  auto a = animate(g, clipFrom(R"({"length": 1, "events": [
      {"time": 0.25, "method": "Say", "arg": "hello"}, {"time": 0.25, "method": "Nobody"},
      {"time": 0.5, "method": "Vanish"}, {"time": 0.5, "method": "End"}]})"));
  // Two steps sample 0 and 0.25, which fires both events at 0.25: one finds its method, the other
  // is logged.
  e.step(kFrame);
  e.step(kFrame);
  EXPECT_EQ(listener->calls, (std::vector<std::string>{"Say hello"}));
  EXPECT_TRUE(log::contains("event 'Nobody'")) << "an event without a receiver is reported";
  // Samples 0.5, where Vanish destroys the object in the middle of the event list. End has the
  // same time but comes later in the list, so the player has to notice the loss before going on.
  e.step(kFrame);
  e.step(kFrame);
  // This counts the whole log since SetUp cleared it, so skipping End has not added a line either.
  EXPECT_EQ(log::since(0).size(), 1u) << "once per play, not every frame";
  EXPECT_FALSE(g.alive()) << "the object went during its own event; the rest is skipped";
  EXPECT_FALSE(a.alive());
}

TEST_F(AnimationTest, PlayStopAndPauseFollowTheGameClock) {
  auto g = e.createObject("Box");
  auto a = g.add<Animation>();
  // Turned off so that only the play() calls below start anything.
  a->playAutomatically = false;
  a->clips = {clipFrom(R"({"wrap": "loop", "curves": [{"property": "localScale.x", "keys": [[0, 1], [2, 3]]}]})", "Grow"),
              clipFrom(R"({"curves": [{"property": "localScale.x", "keys": [[0, 5], [1, 5]]}]})", "Big")};
  EXPECT_FALSE(a->isPlaying());
  EXPECT_FALSE(a->play("Missing"));
  EXPECT_TRUE(log::contains("no clip named 'Missing'"));

  a->play();  // the first of the list is the default
  EXPECT_TRUE(a->isPlaying("Grow"));
  // Samples 0, 0.25 and 0.5. Grow goes from 1 to 3 in two seconds, so at 0.5 the scale is 1 + 2 *
  // 0.25 = 1.5.
  for (int i = 0; i < 3; ++i) e.step(kFrame);
  EXPECT_FLOAT_EQ(g.localScale().x, 1.5f);

  e.setTimeScale(0);
  for (int i = 0; i < 4; ++i) e.step(kFrame);
  EXPECT_FLOAT_EQ(g.localScale().x, 1.5f) << "time scale 0 freezes it";
  e.setTimeScale(1);

  a->setEnabled(false);
  for (int i = 0; i < 4; ++i) e.step(kFrame);
  EXPECT_FLOAT_EQ(g.localScale().x, 1.5f) << "disabled: paused";
  // A disabled component still counts as playing; only stop() or the end of the clip changes that.
  EXPECT_TRUE(a->isPlaying());
  a->setEnabled(true);
  e.step(kFrame);
  EXPECT_FLOAT_EQ(g.localScale().x, 1.75f) << "enabled again: goes on from where it stood";
  EXPECT_FLOAT_EQ(a->time(), 0.75f);

  a->play("Grow");
  // The restart shows in the next step, which samples time 0 and so gives the first key's value,
  // 1.
  e.step(kFrame);
  EXPECT_FLOAT_EQ(g.localScale().x, 1) << "play() restarts a clip that is playing";

  a->stop();
  e.step(kFrame);
  EXPECT_FALSE(a->isPlaying());
  EXPECT_FLOAT_EQ(g.localScale().x, 1) << "stop keeps the pose";

  EXPECT_TRUE(a->play("Big"));
  e.step(kFrame);
  EXPECT_FLOAT_EQ(g.localScale().x, 5);
}

TEST_F(AnimationTest, PlaysAutomaticallyOnFirstEnableAndOnReactivation) {
  auto g = e.createObject("Coin");
  // Inactive before the component is added, so the clip is in place by the time the component is
  // first enabled and automatic play has something to start.
  g.setActive(false);
  auto a = g.add<Animation>();
  a->clip = clipFrom(R"({"wrap": "clamp", "curves": [{"property": "localPosition.y", "keys": [[0, 0], [1, 1]]}]})");
  EXPECT_FALSE(a->isPlaying()) << "not before the object is active";
  g.setActive(true);
  EXPECT_TRUE(a->isPlaying());
  for (int i = 0; i < 3; ++i) e.step(kFrame);
  EXPECT_FLOAT_EQ(g.localPosition().y, 0.5f);
  g.setActive(false);
  // Switching the object off and on starts the clip again from 0, unlike setEnabled() on the
  // component, which resumes where it paused.
  g.setActive(true);
  e.step(kFrame);
  EXPECT_FLOAT_EQ(g.localPosition().y, 0) << "reactivating the object starts it over";
}

TEST_F(AnimationTest, ClipFieldsReadNamedFilesAndInlineClips) {
  // The process id keeps test processes that run at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("cb_anim_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "anims");
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // engine reads it.
  std::ofstream(dir / "anims" / "Bob.json") << R"({"wrap": "loop", "curves": [{"property": "localPosition.y", "keys": [[0, 0], [1, 1]]}]})";
  std::ofstream(dir / "anims" / "Broken.json") << R"({"curves": [{"prop": "alpha"}]})";
  EngineOptions options;
  options.contentDir = dir.string();
  // A separate engine, because the content folder is given through the options at construction.
  Engine local(options);
  auto g = local.createObject("Box");
  auto a = g.add<Animation>();

  // A string names a file under anims and an object is a clip written in place; the list here
  // holds one of each.
  auto errors = anim_test::loadFields(*a, {{"clip", "Bob"}, {"clips", {{{"name", "Spin"}, {"length", 2}}, "Missing"}}});
  EXPECT_TRUE(errors.empty());
  ASSERT_TRUE(a->clip);
  EXPECT_EQ(a->clip->name, "Bob");
  EXPECT_EQ(a->clip->wrap, WrapMode::Loop);
  ASSERT_TRUE(a->findClip("Spin")) << "an inline clip is found by its name";
  EXPECT_FALSE(a->clips[1]) << "a missing file leaves the entry empty";
  EXPECT_TRUE(log::contains("Missing.json: cannot open the file"));

  // The missing file has already been logged, so only lines from this point on are looked at.
  const std::size_t before = log::count();
  errors = anim_test::loadFields(*a, {{"clip", "Broken"}});
  EXPECT_TRUE(errors.empty()) << "a broken file is the file's error, not the scene's";
  // The field held Bob until now: a failed load empties it and does not leave the old clip
  // playing.
  EXPECT_FALSE(a->clip);
  ASSERT_EQ(log::since(before).size(), 1u);
  EXPECT_NE(log::since(before)[0].find("Broken.json: /curves/0/prop: unknown key"), std::string::npos) << log::since(before)[0];

  errors = anim_test::loadFields(*a, {{"clip", {{"curves", 3}}}});
  ASSERT_EQ(errors.size(), 1u) << "a malformed inline clip is an error of the scene file";
  EXPECT_NE(errors[0].find("/curves: expected an array"), std::string::npos) << errors[0];
  std::filesystem::remove_all(dir);
}

}  // namespace
