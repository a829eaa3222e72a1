// ExtensionMethods: what each tween shortcut asks for (end state, ease, loop, activation,
// completion), the canvas-group and image helpers, and the array and number utilities.
#include "game/fx/extension_methods.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "engine/anim/particle_emitter.h"
#include "engine/core/engine.h"
#include "engine/core/registry_impl.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/render/sprite.h"
#include "engine/tween/easing.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"

using namespace engine;
using game::ExtensionMethods;

// Records the completion and update calls tweens make on it by name.
class FxProbe : public Behaviour {
  ENGINE_COMPONENT(FxProbe)
 public:
  std::vector<int> completions;  // the argument, or -1 for Done()
  std::vector<float> values;
  void Done() { completions.push_back(-1); }
  void DoneWith(int n) { completions.push_back(n); }
  void Value(float v) { values.push_back(v); }
};
void FxProbe::describe(TypeBuilder<FxProbe>& t) {
  t.method("Done", &FxProbe::Done).method("DoneWith", &FxProbe::DoneWith).method("Value", &FxProbe::Value);
}
ENGINE_REGISTER(FxProbe)

namespace {

::testing::AssertionResult near(Vec3 a, Vec3 b, float tol = 1e-3f) {
  if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not near (" << b.x
                                       << ", " << b.y << ", " << b.z << ")";
}

// The objects every shortcut case plays with.
struct Scene {
  SceneObject obj, A, B, R1, R2, probe;
};

constexpr Vec3 kObjStart{-3, 1, 0};
constexpr Vec3 kObjScale{2, 3, 1};
constexpr Vec3 kA{1, 2, 0.5f};
constexpr Vec3 kB{5, -2, 0};
constexpr Vec3 kC{0, -3, 0};

enum class Property { Position, Scale, RotationZ };

struct ShortcutCase {
  const char* name;
  std::function<void(Scene&)> call;
  Property property;
  Vec3 from, to;  // the value when the tween starts and where it ends
  Ease ease;
  LoopMode loop;
  float duration;
  bool activates;  // the shortcut shows an inactive object
  // A from-tween takes its start value at the next tween phase, not at once.
  bool fromTween = false;
};

Vec3 read(SceneObject o, Property p) {
  switch (p) {
    case Property::Position: return o.position();
    case Property::Scale: return o.localScale();
    case Property::RotationZ: return {0, 0, o.rotationDegrees().z};
  }
  return {};
}

// Steps `seconds` of game time in frames of duration / 8 (never longer than the engine's cap).
void run(Engine& e, float seconds, float frame) {
  for (float t = 0; t < seconds - 1e-5f; t += frame) e.step(frame);
}

const std::vector<ShortcutCase>& shortcutCases() {
  static const std::vector<ShortcutCase> cases = {
      {"moveTo", [](Scene& s) { ExtensionMethods::moveTo(s.obj, s.A, s.B, 1); }, Property::Position, kA, kB,
       Ease::Linear, LoopMode::None, 1, true},
      {"moveToLoop", [](Scene& s) { ExtensionMethods::moveToLoop(s.obj, s.A, s.B, 1); }, Property::Position, kA, kB,
       Ease::Linear, LoopMode::PingPong, 1, true},
      {"arrowhandAnim", [](Scene& s) { ExtensionMethods::arrowhandAnim(s.obj, s.A, s.B, 1); }, Property::Position,
       kA, kB, Ease::Linear, LoopMode::Loop, 1, true},
      {"moveToEffect", [](Scene& s) { ExtensionMethods::moveToEffect(s.obj, s.A, s.B, Ease::OutBack, 1); },
       Property::Position, kA, kB, Ease::OutBack, LoopMode::None, 1, true},
      {"moveToEffectHome",
       [](Scene& s) { ExtensionMethods::moveToEffectHome(s.obj, s.A, s.B, Ease::InOutSine, 1, s.probe, "DoneWith", 4); },
       Property::Position, kB, kObjStart, Ease::InOutSine, LoopMode::None, 1, true, true},
      {"moveFromEffect", [](Scene& s) { ExtensionMethods::moveFromEffect(s.obj, s.A, Ease::OutBounce, 1); },
       Property::Position, kA, kObjStart, Ease::OutBounce, LoopMode::None, 1, true, true},
      {"moveTo position", [](Scene& s) { ExtensionMethods::moveTo(s.obj, s.A, kC, 1); }, Property::Position, kA, kC,
       Ease::Linear, LoopMode::None, 1, false},
      {"moveTo offset", [](Scene& s) { ExtensionMethods::moveTo(s.obj, s.A, 2.0f, 1.0f, 1); }, Property::Position, kA,
       Vec3{3, 3, 0}, Ease::Linear, LoopMode::None, 1, false},
      {"resetObjPos", [](Scene& s) { ExtensionMethods::resetObjPos(s.obj, kC, true); }, Property::Position, kObjStart,
       kC, Ease::Linear, LoopMode::None, 0.3f, false},
      {"scaleTo", [](Scene& s) { ExtensionMethods::scaleTo(s.obj, 4, 1, 2, 1); }, Property::Scale, kObjScale,
       Vec3{4, 1, 2}, Ease::Linear, LoopMode::None, 1, false},
      {"scaleToLoop", [](Scene& s) { ExtensionMethods::scaleToLoop(s.obj, 4, 1, 2, 1); }, Property::Scale, kObjScale,
       Vec3{4, 1, 2}, Ease::Linear, LoopMode::PingPong, 1, false},
      {"popUp", [](Scene& s) { ExtensionMethods::popUp(s.obj, 0.2f, 1.5f, 1); }, Property::Scale,
       Vec3{0.2f, 0.2f, 0.2f}, Vec3{1.5f, 1.5f, 1.5f}, Ease::Spring, LoopMode::None, 1, true},
      {"DreamShow", [](Scene& s) { ExtensionMethods::DreamShow(s.obj); }, Property::Scale, Vec3{0, 0, 0},
       Vec3{2, 2, 2}, Ease::OutBack, LoopMode::None, 1, true},
      {"DreamHide", [](Scene& s) { ExtensionMethods::DreamHide(s.obj); }, Property::Scale, kObjScale, Vec3{0, 0, 0},
       Ease::InBack, LoopMode::None, 1, true},
      {"RotateTo", [](Scene& s) { ExtensionMethods::RotateTo(s.obj, s.R1, s.R2, 1); }, Property::RotationZ,
       Vec3{0, 0, 30}, Vec3{0, 0, 90}, Ease::Linear, LoopMode::None, 1, false},
      {"RotateToZ", [](Scene& s) { ExtensionMethods::RotateToZ(s.obj, s.R1, 120, 1); }, Property::RotationZ,
       Vec3{0, 0, 30}, Vec3{0, 0, 120}, Ease::Linear, LoopMode::None, 1, false},
  };
  return cases;
}

Scene makeScene(Engine& e) {
  Scene s;
  s.obj = e.createObject("Obj");
  s.obj.setPosition(kObjStart);
  s.obj.setLocalScale(kObjScale);
  s.A = e.createObject("A");
  s.A.setPosition(kA);
  s.B = e.createObject("B");
  s.B.setPosition(kB);
  s.R1 = e.createObject("R1");
  s.R1.setRotationDegrees({0, 0, 30});
  s.R2 = e.createObject("R2");
  s.R2.setRotationDegrees({0, 0, 90});
  s.probe = e.createObject("Probe");
  s.probe.add<FxProbe>();
  return s;
}

class ExtensionMethodsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::setEcho(false);
    s = makeScene(e);
  }
  void TearDown() override { log::setEcho(true); }
  Ref<FxProbe> probe() const { return s.probe.get<FxProbe>(); }

  Engine e;
  Scene s;
};

TEST(ExtensionMethodsShortcuts, EachTweenShortcutFollowsItsEaseAndLandsOnItsTarget) {
  log::setEcho(false);
  for (const ShortcutCase& c : shortcutCases()) {
    SCOPED_TRACE(c.name);
    Engine local;  // a fresh world per case, so no tween of one case leaks into the next
    Scene cs = makeScene(local);
    // An object that should be shown by the shortcut starts hidden: a hidden object's tween
    // would not advance, so the midpoint check below also proves the activation.
    if (c.activates) cs.obj.setActive(false);

    c.call(cs);
    EXPECT_TRUE(cs.obj.activeFlag());
    if (!c.fromTween) {
      EXPECT_TRUE(near(read(cs.obj, c.property), c.from)) << "at the start";
    }

    const float frame = c.duration / 8;
    run(local, c.duration / 2, frame);
    EXPECT_TRUE(near(read(cs.obj, c.property), lerp(c.from, c.to, ease(c.ease, 0.5f)))) << "half way";
    run(local, c.duration / 2, frame);
    EXPECT_TRUE(near(read(cs.obj, c.property), c.to)) << "at the end";

    run(local, c.duration / 4, frame);
    switch (c.loop) {
      case LoopMode::None:
        EXPECT_TRUE(near(read(cs.obj, c.property), c.to)) << "stays";
        EXPECT_EQ(tweenCount(cs.obj), 0);
        break;
      case LoopMode::Loop:
        EXPECT_TRUE(near(read(cs.obj, c.property), lerp(c.from, c.to, 0.25f))) << "restarts";
        break;
      case LoopMode::PingPong:
        EXPECT_TRUE(near(read(cs.obj, c.property), lerp(c.from, c.to, 0.75f))) << "comes back";
        break;
    }
  }
}

TEST_F(ExtensionMethodsTest, CompletionOverloadsCallTheNamedMethodWithTheirArgument) {
  ExtensionMethods::moveTo(s.obj, s.A, s.B, 0.5f, s.probe, "Done");
  SceneObject other = e.createObject("Other");
  ExtensionMethods::scaleTo(other, 2, 2, 2, 0.5f, s.probe, "DoneWith", 7);
  SceneObject third = e.createObject("Third");
  ExtensionMethods::popUp(third, 0, 1, 0.5f, s.probe, "DoneWith", 9);
  run(e, 0.75f, 0.125f);
  std::vector<int> got = probe()->completions;
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<int>{-1, 7, 9}));
}

TEST_F(ExtensionMethodsTest, ValueUpdateFeedsEveryStepThenCompletesOnce) {
  ExtensionMethods::ValueUpdate(s.obj, 10, 20, 1, s.probe, "Value", "Done");
  run(e, 1.5f, 0.25f);
  const std::vector<float>& v = probe()->values;
  ASSERT_GE(v.size(), 4u);
  EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
  EXPECT_FLOAT_EQ(v.back(), 20);
  EXPECT_EQ(probe()->completions, std::vector<int>{-1});

  // Without onComplete nothing completes.
  ExtensionMethods::ValueUpdate(s.obj, 0, 1, 0.5f, s.probe, "Value");
  run(e, 1, 0.25f);
  EXPECT_EQ(probe()->completions.size(), 1u);
}

TEST_F(ExtensionMethodsTest, HideHandStopsTheLoopAndHides) {
  ExtensionMethods::arrowhandAnim(s.obj, s.A, s.B, 1);
  run(e, 0.5f, 0.25f);
  ExtensionMethods::HideHand(s.obj);
  EXPECT_FALSE(s.obj.activeFlag());
  EXPECT_EQ(tweenCount(s.obj), 0);
}

TEST_F(ExtensionMethodsTest, FadeToRunsOnRealTimeSoItFadesOverAPausedGame) {
  Ref<Image> image = s.obj.add<Image>();
  s.obj.setActive(false);
  e.setTimeScale(0);
  ExtensionMethods::FadeTo(s.obj, 0, 1, 1);
  EXPECT_TRUE(s.obj.activeFlag());
  EXPECT_FLOAT_EQ(image->alpha(), 0);
  run(e, 0.5f, 0.25f);
  EXPECT_NEAR(image->alpha(), 0.5f, 1e-3f);
  run(e, 0.75f, 0.25f);
  EXPECT_FLOAT_EQ(image->alpha(), 1);
}

TEST_F(ExtensionMethodsTest, EnableDragAddsOneCanvasGroupAndSetAlphaAddsNone) {
  ExtensionMethods::EnableDrag(s.obj, false);
  ExtensionMethods::EnableDrag(s.obj, false);
  ASSERT_EQ(s.obj.getAll<CanvasGroup>().size(), 1u);
  Ref<CanvasGroup> group = s.obj.get<CanvasGroup>();
  EXPECT_FALSE(group->interactable);
  EXPECT_FALSE(group->blocksInput);
  ExtensionMethods::EnableDrag(s.obj, true);
  EXPECT_TRUE(group->interactable && group->blocksInput);

  ExtensionMethods::setAlpha(s.obj, 0.25f);
  EXPECT_FLOAT_EQ(group->alpha, 0.25f);
  ExtensionMethods::setAlpha(s.A, 0.25f);
  EXPECT_FALSE(s.A.get<CanvasGroup>());

  // SetPositionAndVisible lets the target take the pointer again.
  ExtensionMethods::EnableDrag(s.B, false);
  ExtensionMethods::SetPositionAndVisible(s.obj, s.B, false);
  EXPECT_TRUE(near(s.obj.position(), kB));
  EXPECT_FALSE(s.obj.activeFlag());
  EXPECT_TRUE(s.B.get<CanvasGroup>()->interactable);
}

TEST_F(ExtensionMethodsTest, VisibleObjOnOneObjectAlsoFreesItFromParentGroups) {
  ExtensionMethods::VisibleObj(s.obj, true);
  ExtensionMethods::VisibleObj(std::vector<SceneObject>{s.A}, true);
  EXPECT_TRUE(s.obj.get<CanvasGroup>()->ignoreOuterGroups);
  EXPECT_FALSE(s.A.get<CanvasGroup>()->ignoreOuterGroups);
  ExtensionMethods::VisibleObj(s.obj, false);
  EXPECT_FLOAT_EQ(ExtensionMethods::getAlpha(s.obj), 0);
  EXPECT_FALSE(s.obj.get<CanvasGroup>()->interactable);
  EXPECT_FLOAT_EQ(ExtensionMethods::getAlpha(std::vector<SceneObject>{s.obj, s.A, s.B}), 2);  // B has no group
}

TEST_F(ExtensionMethodsTest, SetSpriteSizesTheImageToTheSpriteTimesRatio) {
  std::vector<std::uint8_t> pixels(4 * 4 * 4, 255);
  SpriteRef wide = spriteFromPixels("Wide", 4, 4, pixels, {2, 0.5f});
  s.obj.add<UiRect>();
  Ref<Image> image = s.obj.add<Image>();

  EXPECT_EQ(ExtensionMethods::SetSprite(s.obj, wide, 100, false), s.obj);
  EXPECT_EQ(image->sprite, wide);
  EXPECT_EQ(s.obj.get<UiRect>()->size(), (Vec2{200, 50}));
  EXPECT_FALSE(s.obj.activeFlag());

  s.obj.setActive(true);
  ExtensionMethods::SetSprite(s.obj, wide, 30, true);
  EXPECT_NEAR(s.obj.get<UiRect>()->size().x, 60, 1e-3f);
  s.obj.setActive(false);
  ExtensionMethods::ChangSprite(s.obj, wide);  // ratio 100, active state left alone
  EXPECT_EQ(s.obj.get<UiRect>()->size(), (Vec2{200, 50}));
  EXPECT_FALSE(s.obj.activeFlag());

  // An object without an image logs one line and is left as it was.
  const std::size_t before = log::count();
  ExtensionMethods::SetSprite(s.A, wide, 100, true);
  ASSERT_EQ(log::count(), before + 1);
  EXPECT_NE(log::lines().back().find("has no Image"), std::string::npos);
}

TEST_F(ExtensionMethodsTest, CheckHitNeedsBothDistancesStrictlyBelowTheirLimits) {
  struct Case {
    Vec3 other;
    bool hit;
  };
  const Case cases[] = {
      {{-3 + 0.99f, 1 - 0.49f, 0}, true},
      {{-3 + 1.0f, 1, 0}, false},   // exactly maxX away
      {{-3, 1 + 0.5f, 0}, false},   // exactly maxY away
      {{-3 - 0.5f, 1, 9}, true},    // z does not count
  };
  for (const Case& c : cases) {
    s.A.setPosition(c.other);
    EXPECT_EQ(ExtensionMethods::CheckHit(s.obj, s.A, 1, 0.5f), c.hit) << c.other.x << ", " << c.other.y;
  }
}

TEST_F(ExtensionMethodsTest, ObjectOffsetAndCopiesWorkInWorldSpace) {
  SceneObject parent = e.createObject("Parent");
  parent.setPosition({10, 0, 0});
  parent.setLocalScale({2, 2, 1});
  s.obj.setParent(parent, true);
  ExtensionMethods::ObjectOffset(s.obj, 1, -1);
  EXPECT_TRUE(near(s.obj.position(), kObjStart + Vec3{1, -1, 0}));
  ExtensionMethods::SetPosition(s.obj, s.A);
  EXPECT_TRUE(near(s.obj.position(), kA));
  ExtensionMethods::SetRotation(s.obj, s.R2);
  EXPECT_NEAR(s.obj.rotationDegrees().z, 90, 1e-3f);
}

TEST_F(ExtensionMethodsTest, GroupHelpersListChildrenAndTouchOnlyLiveEntries) {
  for (const char* n : {"c0", "c1"}) e.createObject(n, s.obj);
  std::vector<SceneObject> longer{s.A, s.B, s.R1};
  ExtensionMethods::getObjectsFromGroup(longer, s.obj);
  EXPECT_EQ(longer[0].name(), "c0");
  EXPECT_EQ(longer[1].name(), "c1");
  EXPECT_EQ(longer[2], s.R1);
  std::vector<SceneObject> empty;
  ExtensionMethods::getObjectsFromGroup(s.obj, empty);
  EXPECT_EQ(empty.size(), 2u);

  SceneObject gone = e.createObject("Gone");
  e.destroyNow(gone);
  ExtensionMethods::Active(std::vector<SceneObject>{s.A, gone}, false);
  EXPECT_FALSE(s.A.activeFlag());
  ExtensionMethods::Active(s.B, false);  // the single form does nothing
  EXPECT_TRUE(s.B.activeFlag());
}

TEST_F(ExtensionMethodsTest, PlayRewardParticleStartsTheNamedEffectAtTheObject) {
  const std::size_t before = log::count();
  ExtensionMethods::PlayRewardParticle(s.obj);
  EXPECT_EQ(log::count(), before + 1);  // no effect in the scene: one line, nothing else

  SceneObject effect = e.createObject("Reward Particle");
  Ref<ParticleEmitter> particles = effect.add<ParticleEmitter>();
  particles->playOnEnable = false;
  ExtensionMethods::PlayRewardParticle(s.obj);
  EXPECT_TRUE(near(effect.position(), kObjStart));
  EXPECT_TRUE(particles->isPlaying());
}

// Counts how often each order comes out; a uniform draw gives every one of the 6 orders of
// three values about a sixth of the time.
template <class Draw>
std::map<std::vector<int>, int> orders(int n, Draw draw) {
  std::map<std::vector<int>, int> seen;
  for (int i = 0; i < n; ++i) ++seen[draw()];
  return seen;
}

TEST_F(ExtensionMethodsTest, RandomPermutationsAreUniform) {
  random::seed(7);
  const int n = 6000;
  auto generated = orders(n, [] {
    std::vector<int> a(3, -1);
    return ExtensionMethods::GenerateRandArray(a, 0);
  });
  auto shuffled = orders(n, [] {
    std::vector<int> a{10, 20, 30};
    return ExtensionMethods::ShuffleArray(a);
  });
  for (const auto* seen : {&generated, &shuffled}) {
    ASSERT_EQ(seen->size(), 6u);
    for (const auto& [order, count] : *seen) {
      EXPECT_GT(count, n / 6 - 150);
      EXPECT_LT(count, n / 6 + 150);
    }
  }
  EXPECT_TRUE(generated.count({0, 1, 2}));
  EXPECT_TRUE(shuffled.count({30, 10, 20}));
}

TEST_F(ExtensionMethodsTest, GenerateRandArrayEdgeCases) {
  std::vector<int> empty;
  EXPECT_TRUE(ExtensionMethods::GenerateRandArray(empty, 0).empty());
  std::vector<int> a{7, 7, 7, 7, 7};
  ExtensionMethods::GenerateRandArray(a, -2);
  EXPECT_EQ(a, (std::vector<int>{7, 7, 7, 7, 7}));
  // Only the first maxN entries are written; the rest stay.
  ExtensionMethods::GenerateRandArray(a, 3);
  std::vector<int> head(a.begin(), a.begin() + 3);
  std::sort(head.begin(), head.end());
  EXPECT_EQ(head, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(a[3], 7);
  // A short array grows to hold the whole permutation.
  std::vector<int> shortOne(1);
  ExtensionMethods::GenerateRandArray(shortOne, 4);
  std::sort(shortOne.begin(), shortOne.end());
  EXPECT_EQ(shortOne, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(ExtensionMethodsTest, CheckLevelsAndNameCheckReadText) {
  std::vector<bool> levels(2, false);
  EXPECT_EQ(ExtensionMethods::CheckLevels(levels, "1020"), (std::vector<bool>{true, false, true, false}));

  struct Case {
    const char* name;
    bool number;
  };
  const Case cases[] = {{"12", true},          {"-7", true},          {" 42 ", true},   {"+3", true},
                        {"2147483647", true},  {"-2147483648", true}, {"2147483648", false},
                        {"1.5", false},        {"", false},           {"Piece3", false}, {"+-3", false},
                        {"3a", false},         {"-", false}};
  for (const Case& c : cases) {
    s.A.setName(c.name);
    EXPECT_EQ(ExtensionMethods::NameCheck(s.A), c.number) << "\"" << c.name << "\"";
  }
}

}  // namespace
