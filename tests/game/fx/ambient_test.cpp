// The ambient behaviours: the tweened helpers' pause / resume / fresh-request rules, the camera
// fit, the flower effect's single copy, the breathing button, the spin, the float and the
// twinkling circle.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/particle_emitter.h"
#include "engine/core/engine.h"
#include "engine/core/registry_impl.h"
#include "engine/render/camera.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/harness.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "game/fx/auto_resolution.h"
#include "game/fx/circle_effect.h"
#include "game/fx/custom_button.h"
#include "game/fx/floating.h"
#include "game/fx/flower_particle.h"
#include "game/fx/move_helper.h"
#include "game/fx/move_helper_gen.h"
#include "game/fx/rotate.h"
#include "game/fx/scale_helper.h"
#include "game/fx/scale_helper2.h"
#include "tests/game/fx/attach.h"

using namespace engine;

// Counts physics steps and the clicks bound to it.
class AmbientProbe : public Behaviour {
  ENGINE_COMPONENT(AmbientProbe)
 public:
  // The Rotate test multiplies this count by the speed, so its expected angle follows the steps
  // the engine really made instead of an assumed physics rate.
  int physicsSteps = 0;
  int clicks = 0;
  void onPhysicsStep() override { ++physicsSteps; }
  void Clicked() { ++clicks; }
};
// "Clicked" is the text the Binding in the click test asks for, so the string and that binding
// have to change together.
void AmbientProbe::describe(TypeBuilder<AmbientProbe>& t) { t.method("Clicked", &AmbientProbe::Clicked); }
ENGINE_REGISTER(AmbientProbe)

namespace {

// An eighth of a second is exact in binary, so sums of frames meet marks such as 0.25, 0.5 and 1 s
// without rounding.
constexpr float kFrame = 0.125f;

// Rounds to the nearest whole number of frames, so 0.5 s at kFrame is 4 steps. Truncating could
// lose a step with a frame of 1/60, where the quotient may fall just short of 30.
void run(Engine& e, float seconds, float frame = kFrame) {
  const int n = static_cast<int>(std::lround(seconds / frame));
  for (int i = 0; i < n; ++i) e.step(frame);
}

using fx_test::attach;

// googletest builds a new fixture for each test, so each one starts with its own Engine. The echo
// switch is not part of that Engine, which is why TearDown has to turn it back on.
class AmbientTest : public ::testing::Test {
 protected:
  void SetUp() override { log::setEcho(false); }
  void TearDown() override { log::setEcho(true); }
  Engine e;
};

// ---- Tweened helpers ----------------------------------------------------------------------

struct FreshRequestCase {
  const char* name;
  // Hands back the base type, so one loop can enable and disable either helper.
  std::function<Ref<Behaviour>(SceneObject)> attach;
  std::function<float(SceneObject)> read;
  float from, to;  // the value read before and at the end of the request, over 1 s
};

// Both requests last 1 s and run linearly. MoveHelperGen goes from 0 to 4: x is 2 after 0.5 s,
// stays 2 while disabled, and the new request covers 2 to 4 in another full second, so it reads 3
// after half of that and 4 at its end. The rotation, 90 degrees in 2 s, is not restarted: it holds
// at 22.5 and goes on to 45.
TEST_F(AmbientTest, GlideAndPulseHelpersPauseWhenDisabledAndRestartFromHereWhenEnabled) {
  const std::vector<FreshRequestCase> cases = {
      {"MoveHelperGen",
       [](SceneObject o) {
         return Ref<Behaviour>(attach<game::MoveHelperGen>(o, [](game::MoveHelperGen& m) {
           m.FinalScale = {4, 0, 0};  // local: the parent sits at x = 10
           m.time = 1;
         }));
       },
       [](SceneObject o) { return o.localPosition().x; }, 0, 4},
      {"ScaleHelper2",
       [](SceneObject o) {
         return Ref<Behaviour>(attach<game::ScaleHelper2>(o, [](game::ScaleHelper2& s) {
           s.FinalScale = {3, 3, 3};
           s.time = 1;
         }));
       },
       [](SceneObject o) { return o.localScale().x; }, 1, 3},
  };
  for (const FreshRequestCase& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject parent = e.createObject("Parent");
    parent.setPosition({10, 0, 0});
    SceneObject obj = e.createObject("Obj", parent);
    // attach puts back the active state it found, so with the object hidden beforehand the helper
    // stays off until setActive(true) below, when its fields are filled in.
    obj.setActive(false);
    Ref<Behaviour> helper = c.attach(obj);
    obj.setActive(true);
    // Another tween of the object: the helper pauses and resumes it too.
    Tween::rotateTo(obj, {0, 0, 90}, 2).start();

    run(e, 0.5f);
    EXPECT_NEAR(c.read(obj), c.from + (c.to - c.from) * 0.5f, 1e-3f) << "half way";
    EXPECT_NEAR(obj.rotationDegrees().z, 22.5f, 1e-2f);

    helper->setEnabled(false);
    // The pause is as long as the whole request, so a tween that kept running would have arrived
    // by the next check.
    run(e, 1);
    EXPECT_NEAR(c.read(obj), c.from + (c.to - c.from) * 0.5f, 1e-3f) << "held while disabled";
    EXPECT_NEAR(obj.rotationDegrees().z, 22.5f, 1e-2f);

    // Enabled again: a fresh request of the whole duration from the middle, so after half of
    // it the object is three quarters of the way (a plain resume would have arrived).
    helper->setEnabled(true);
    run(e, 0.5f);
    EXPECT_NEAR(c.read(obj), c.from + (c.to - c.from) * 0.75f, 1e-3f) << "fresh request";
    EXPECT_NEAR(obj.rotationDegrees().z, 45, 1e-2f) << "the other tween resumed";
    run(e, 0.5f);
    EXPECT_NEAR(c.read(obj), c.to, 1e-3f);
    // The next case creates objects of the same names in the same Engine, so this one's are
    // removed first.
    e.destroyNow(parent);
  }
}

// FinalScale is where this pop starts, and the scale the object already had, 2, is where it ends.
// Over 1 s that gives 2 * 0.25 = 0.5 after a quarter second and, since the pause costs nothing, 2
// * 0.75 = 1.5 after another half second of running.
TEST_F(AmbientTest, ScaleHelperPopsOnceAndOnlyResumesWhenEnabledAgain) {
  SceneObject obj = e.createObject("Badge");
  obj.setLocalScale({2, 2, 2});
  Ref<game::ScaleHelper> helper = attach<game::ScaleHelper>(obj, [](game::ScaleHelper& s) {
    s.FinalScale = {0, 0, 0};
    s.time = 1;
  });
  e.step(kFrame);  // first frame: the pop starts from FinalScale without advancing
  EXPECT_NEAR(obj.localScale().x, 0, 1e-4f);
  run(e, 0.25f);
  EXPECT_NEAR(obj.localScale().x, 0.5f, 1e-3f);

  helper->setEnabled(false);
  run(e, 1);
  EXPECT_NEAR(obj.localScale().x, 0.5f, 1e-3f);
  helper->setEnabled(true);  // resumes: 0.75 s of the pop are left
  run(e, 0.5f);
  EXPECT_NEAR(obj.localScale().x, 1.5f, 1e-3f);
  run(e, 0.25f);
  EXPECT_NEAR(obj.localScale().x, 2, 1e-4f);

  // Later enablings start nothing new.
  helper->setEnabled(false);
  helper->setEnabled(true);
  run(e, 0.25f);
  // A second pop would show twice here: as a live tween, and as a scale of 0.5 after its first
  // quarter second.
  EXPECT_EQ(tweenCount(obj), 0);
  EXPECT_NEAR(obj.localScale().x, 2, 1e-4f);
}

TEST_F(AmbientTest, MoveHelperDriftsToItsSideInARandomDurationOfItsRange) {
  struct Case {
    bool Left;
    float startX, targetX;
    float minSeconds, maxSeconds;
  };
  // The second: already at -30, it still asks for a 35 to 40 s drift.
  const Case cases[] = {{false, 0, 8, 40, 45}, {true, -30, -30, 35, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Left ? "Left" : "right");
    // Fixed seeds make the random durations repeatable, and three of them sample more than one
    // point of the range.
    for (std::uint64_t seed : {1u, 2u, 3u}) {
      engine::random::seed(seed);
      SceneObject cloud = e.createObject("Cloud");
      cloud.setPosition({c.startX, 2.5f, 1});
      attach<game::MoveHelper>(cloud, [&](game::MoveHelper& m) { m.Left = c.Left; });

      run(e, 10, 0.25f);
      const Vec3 p = cloud.position();
      EXPECT_NEAR(p.y, 2.5f, 1e-4f);
      EXPECT_NEAR(p.z, 1, 1e-4f);
      // The second case does not move, so the division below would be by zero. Its duration is
      // judged by the tween counts alone.
      if (c.targetX != c.startX) {
        // Works the duration back from the distance covered, which needs a linear drift. If x is 2
        // after 10 s on the way from 0 to 8, the whole trip takes 10 * 8 / 2 = 40 s.
        const float seconds = 10 * (c.targetX - c.startX) / (p.x - c.startX);
        EXPECT_GE(seconds, c.minSeconds - 0.01f);
        EXPECT_LE(seconds, c.maxSeconds + 0.01f);
      }
      // Ends one frame short of the shortest duration: 10 + 29.75 = 39.75 s for the first case,
      // 34.75 s for the second.
      run(e, c.minSeconds - 10 - 0.25f, 0.25f);
      EXPECT_EQ(tweenCount(cloud), 1) << "still drifting just before the shortest duration";
      // Ends one frame past the longest duration: 39.75 + 5.5 = 45.25 s, or 40.25 s for the second
      // case.
      run(e, c.maxSeconds - c.minSeconds + 0.5f, 0.25f);
      EXPECT_EQ(tweenCount(cloud), 0) << "arrived after the longest";
      EXPECT_NEAR(cloud.position().x, c.targetX, 1e-3f);
      e.destroyNow(cloud);
    }
  }
}

// ---- AutoResolution -----------------------------------------------------------------------

TEST_F(AmbientTest, AutoResolutionFitsTheMainCameraToTheScreen) {
  struct Case {
    Vec2 screen;
    Rect viewport;
  };
  // The width to height ratios are 2, about 1.78, exactly 1.8 and about 1.33, so the third row
  // pins the comparison with 1.8 as a strict one.
  const Case cases[] = {
      {{2000, 1000}, {0.18f, 0, 0.84f, 1}},  // 2:1 narrows horizontally, past the right edge
      {{1280, 720}, {0, 0, 1, 0.9f}},        // 16:9 loses the bottom tenth
      {{1800, 1000}, {0, 0, 1, 0.9f}},       // exactly 1.8 is not wider than 1.8
      {{1024, 768}, {0, 0, 1, 1}},           // 4:3 keeps the full view
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen.x);
    // A fresh Engine for each screen leaves one camera and one AutoResolution in it, so no earlier
    // fit can affect the result.
    Engine local;
    // The size is set on this Engine's own Input, and before the first step, because the fit is
    // checked after a single frame.
    Input::of(local).setScreenSize(c.screen);
    SceneObject cam = local.createObject("Main Camera");
    cam.setTag("MainCamera");
    Ref<Camera> camera = cam.add<Camera>();
    // Starts away from 3.6, so the check below proves that the fit wrote the size.
    camera->orthographicSize = 5;
    Ref<game::AutoResolution> fit = local.createObject("Fit").add<game::AutoResolution>();
    local.step(1.0 / 60);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 3.6f);
    EXPECT_EQ(camera->viewport, c.viewport);
    EXPECT_FLOAT_EQ(fit->getRatio(), c.screen.x / c.screen.y);
  }
  // Without a camera: one line, nothing else.
  const std::size_t before = log::count();
  // The fixture's Engine has had no camera added in this test, which is the situation wanted here.
  e.createObject("Fit").add<game::AutoResolution>();
  e.step(1.0 / 60);
  EXPECT_EQ(log::count(), before + 1);
  EXPECT_TRUE(log::contains("AutoResolution: no main camera"));
}

// ---- FlowerParticle -----------------------------------------------------------------------

std::string flowerScene(const std::string& extra = "") {
  // `extra` lands inside the "objects" array right after the Flowers object, so a non-empty value
  // must begin with a comma. The FlowerP paths name the two children, whose emitters become the
  // entries of the list.
  return R"({"objects": [
    {"name": "Flowers", "tag": "Respawn",
     "components": [{"type": "FlowerParticle", "FlowerP": ["Flowers/Petals", "Flowers/Leaves"]}],
     "children": [
       {"name": "Petals", "components": [{"type": "ParticleEmitter", "preset": "Burst"}]},
       {"name": "Leaves", "components": [{"type": "ParticleEmitter", "preset": "StarSparkle"}]}]})" +
         extra + "]}";
}

TEST(FlowerParticleTest, TheFirstCopySurvivesSceneLoadsAndLaterCopiesDestroyThemselves) {
  // Instance is static and outlives any one Engine, so it is cleared before the scene loads and
  // again at the end, before the harness goes away.
  game::FlowerParticle::Instance = {};  // a handle from another test's engine means nothing here
  engine::testing::Harness h;
  // An unrelated object with the same tag does not make the only copy go.
  ASSERT_TRUE(h.loadSceneText(flowerScene(R"(, {"name": "Spawn", "tag": "Respawn"})"), "First"));
  // One frame lets the loaded objects start, so that Instance is set before it is read.
  h.frames(1);
  Ref<game::FlowerParticle> first = game::FlowerParticle::Instance;
  ASSERT_TRUE(first.alive());
  EXPECT_TRUE(h.engine().isKeptAcrossLoads(first.object()));
  EXPECT_FALSE(h.find("Flowers/Petals").activeFlag()) << "effects start hidden";

  // This scene brings a Flowers object of its own while the first one is still kept. After a frame
  // one copy must be left, and comparing Instance with `first` shows that the older one stayed.
  ASSERT_TRUE(h.loadSceneText(flowerScene(), "Second"));
  h.frames(1);
  EXPECT_EQ(findAllOfType<game::FlowerParticle>(true).size(), 1u);
  EXPECT_EQ(game::FlowerParticle::Instance, first);

  first->PlayFlowerParticle();
  for (const Ref<ParticleEmitter>& effect : first->FlowerP) {
    EXPECT_TRUE(effect.object().activeFlag());
    EXPECT_TRUE(effect->isPlaying());
  }
  game::FlowerParticle::Instance = {};
}

// ---- CustomButton -------------------------------------------------------------------------

TEST_F(AmbientTest, CustomButtonBreathesOnRealTimeWhileUsable) {
  SceneObject obj = e.createObject("Play");
  Ref<game::CustomButton> button = obj.add<game::CustomButton>();
  // The scale swings between 0.9 and 1.1, with a period of 2 * pi / 4, about 1.57 s. It is worked
  // out from the clock alone, so no earlier scale enters into it.
  auto expected = [&] { return 1 + 0.1f * std::cos(4 * static_cast<float>(e.time().realTime)); };
  // Both start outside the range of the pulse, so the first sample replaces them.
  float lo = 2, hi = 0;
  e.setTimeScale(0);  // a paused game: the pulse goes on
  // 120 frames are 2 s, longer than one period, so both extremes are passed and the limits of 0.91
  // and 1.09 can be met.
  for (int i = 0; i < 120; ++i) {
    e.step(1.0 / 60);
    ASSERT_NEAR(obj.localScale().x, expected(), 1e-4f);
    EXPECT_FLOAT_EQ(obj.localScale().y, obj.localScale().z);
    lo = std::min(lo, obj.localScale().x);
    hi = std::max(hi, obj.localScale().x);
  }
  EXPECT_LT(lo, 0.91f);
  EXPECT_GT(hi, 1.09f);

  // Under a group that is not interactable it keeps its last scale.
  Ref<CanvasGroup> group = obj.add<CanvasGroup>();
  group->setInteractable(false);
  const Vec3 held = obj.localScale();
  run(e, 0.5f, 1.0f / 60);
  // Exact equality: while unusable, the scale is neither animated nor put back to 1.
  EXPECT_EQ(obj.localScale(), held);
  EXPECT_FALSE(button->isUsable());
  group->setInteractable(true);
  e.step(1.0 / 60);
  // The pulse comes back at the phase the real-time clock has reached, not at the one where it was
  // held.
  EXPECT_NEAR(obj.localScale().x, expected(), 1e-4f);

  button->Pulsate = false;
  obj.setLocalScale({1, 1, 1});
  run(e, 0.5f, 1.0f / 60);
  EXPECT_EQ(obj.localScale(), Vec3::one());
}

// No frame is stepped before either click, so the link from Button to CustomButton must already
// exist once the component has been added to an active object.
TEST_F(AmbientTest, CustomButtonClickFiresItsActionsOnlyWhenItHasSome) {
  SceneObject target = e.createObject("Target");
  Ref<AmbientProbe> probe = target.add<AmbientProbe>();
  SceneObject obj = e.createObject("Play");
  Ref<Button> button = obj.add<Button>();
  attach<game::CustomButton>(obj, [&](game::CustomButton& b) {
    b.OnClick = {Binding{target, "AmbientProbe", "Clicked", {}}};
  });
  button->click();
  EXPECT_EQ(probe->clicks, 1);

  SceneObject bare = e.createObject("Bare");
  Ref<Button> bareButton = bare.add<Button>();
  bare.add<game::CustomButton>();
  const std::size_t before = log::count();
  // With an empty OnClick the click must be silent: no log line, and no call to the probe of the
  // first button.
  bareButton->click();
  EXPECT_EQ(log::count(), before);
  EXPECT_EQ(probe->clicks, 1);
}

// ---- Rotate, Floating, CircleEffect -------------------------------------------------------

TEST_F(AmbientTest, RotateTurnsBySpeedEveryPhysicsStepAndRestsWhenPaused) {
  SceneObject piece = e.createObject("Piece");
  Ref<AmbientProbe> steps = piece.add<AmbientProbe>();
  attach<game::Rotate>(piece, [](game::Rotate& r) { r.speed = 3; });
  run(e, 1, 1.0f / 60);
  // Guards the next check, which would also pass with no steps at all, as 0 degrees would be
  // expected and found.
  ASSERT_GT(steps->physicsSteps, 40);
  // Three degrees for each step, wrapped to one turn: 130 steps would be 390 degrees and read as
  // 30.
  EXPECT_NEAR(piece.rotationDegrees().z, std::fmod(3.0f * steps->physicsSteps, 360.0f), 1e-2f);

  const float before = piece.rotationDegrees().z;
  e.setTimeScale(0);
  run(e, 0.5f, 1.0f / 60);
  EXPECT_FLOAT_EQ(piece.rotationDegrees().z, before);
}

TEST_F(AmbientTest, FloatingStaysWithinItsDistanceOnTheChosenAxis) {
  struct Case {
    const char* name;
    bool isFloating, Vertical, Horizontal;
    bool movesX, movesY;
  };
  const Case cases[] = {
      {"vertical", true, true, false, false, true},
      {"horizontal", true, false, true, true, false},
      {"both: vertical wins", true, true, true, false, true},
      {"neither", true, false, false, false, false},
      {"not floating", false, true, false, false, false},
  };
  // No coordinate is zero, so a wave measured from the origin instead of the starting place would
  // leave the limits below.
  constexpr Vec3 kStart{2, -1, 3};
  constexpr float kDistance = 0.4f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject leaf = e.createObject("Leaf");
    leaf.setPosition(kStart);
    attach<game::Floating>(leaf, [&](game::Floating& f) {
      f.floatDistance = kDistance;
      f.isFloating = c.isFloating;
      f.Vertical = c.Vertical;
      f.Horizontal = c.Horizontal;
    });
    Vec3 lo = kStart, hi = kStart;
    // The cases share one game clock and so start at different phases. 4 s move the angle 2t by 8
    // radians, more than a full turn of about 6.28, so both extremes come up wherever the wave
    // begins.
    for (int i = 0; i < 240; ++i) {  // 4 s: sin(2t) passes both of its extremes
      e.step(1.0 / 60);
      const Vec3 p = leaf.position();
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), 0};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), 0};
      ASSERT_FLOAT_EQ(p.z, kStart.z);
    }
    // An axis that should rest gets a tolerance of 0, so even the smallest drift fails.
    EXPECT_NEAR(hi.x - lo.x, c.movesX ? 2 * kDistance : 0, c.movesX ? 0.01f : 0);
    EXPECT_NEAR(hi.y - lo.y, c.movesY ? 2 * kDistance : 0, c.movesY ? 0.01f : 0);
    EXPECT_GE(lo.x, kStart.x - kDistance - 1e-4f);
    EXPECT_LE(hi.x, kStart.x + kDistance + 1e-4f);
    EXPECT_GE(lo.y, kStart.y - kDistance - 1e-4f);
    EXPECT_LE(hi.y, kStart.y + kDistance + 1e-4f);
    if (c.movesY) {
      // The wave follows the game clock, and the other axis stays wherever it is put.
      leaf.setPosition({5, 0, kStart.z});
      e.step(1.0 / 60);
      const float wave = kDistance * std::sin(2 * static_cast<float>(e.time().gameTime));
      EXPECT_FLOAT_EQ(leaf.position().x, 5);
      // y was just set to 0 and still returns to kStart.y plus the wave: the value is written
      // whole in each frame, not added to the present position.
      EXPECT_NEAR(leaf.position().y, kStart.y + wave, 1e-4f);
    }
    e.destroyNow(leaf);
  }
}

TEST_F(AmbientTest, CircleEffectPicksAmongItsPicturesFromOneSecondOnEveryTwo) {
  // One pixel of four channel bytes.
  std::vector<std::uint8_t> pixels(4, 255);
  std::vector<SpriteRef> sprites;
  for (const char* n : {"CircleA", "CircleB", "CircleC"}) sprites.push_back(spriteFromPixels(n, 1, 1, pixels));

  SceneObject one = e.createObject("One");
  Ref<SpriteRenderer> oneRenderer = one.add<SpriteRenderer>();
  // A list of one picture makes the random pick predictable.
  attach<game::CircleEffect>(one, [&](game::CircleEffect& c) { c.Cirlces = {sprites[1]}; });
  SceneObject many = e.createObject("Many");
  Ref<SpriteRenderer> manyRenderer = many.add<SpriteRenderer>();
  attach<game::CircleEffect>(many, [&](game::CircleEffect& c) { c.Cirlces = sprites; });

  run(e, 1);  // the first pick is due 1 s after the first frame (at 0.125 s)
  EXPECT_FALSE(oneRenderer->sprite) << "nothing before the first second";
  // Brings the clock to 1.25 s, past the first pick due at 1.125 s.
  run(e, 0.25f);
  EXPECT_EQ(oneRenderer->sprite, sprites[1]);

  std::set<std::string> shown;
  int changes = 0;
  SpriteRef last = manyRenderer->sprite;
  for (int i = 0; i < 8 * 60; ++i) {  // 60 s: 30 picks
    e.step(kFrame);
    if (manyRenderer->sprite != last) ++changes;
    last = manyRenderer->sprite;
    shown.insert(manyRenderer->spriteName());
    EXPECT_EQ(oneRenderer->sprite, sprites[1]);
  }
  EXPECT_EQ(shown.size(), 3u);
  // At most, not exactly: a pick that repeats the picture already shown does not count as a
  // change.
  EXPECT_LE(changes, 30);

  // An empty list is reported once and schedules nothing.
  const std::size_t before = log::count();
  Ref<game::CircleEffect> empty = e.createObject("Empty").add<game::CircleEffect>();
  e.step(kFrame);
  EXPECT_EQ(log::count(), before + 1);
  // Without a pending call there is no later pick, so the message cannot come again from one.
  EXPECT_FALSE(empty->hasDelayedCall());
}

}  // namespace
