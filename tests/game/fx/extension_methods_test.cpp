// ExtensionMethods: what each tween shortcut asks for (end state, ease, loop, activation), whom
// the completion overloads call, the real-time fades, the placement, image, canvas-group and
// animation helpers, the one-line log for a missing component, and the array and number utilities.
#include "game/fx/extension_methods.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/particle_emitter.h"
#include "engine/core/engine.h"
#include "engine/core/registry_impl.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/render/camera.h"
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
  // What ValueUpdate passes to "Value", in order of arrival, so a test can check the sequence as
  // well as the last number.
  std::vector<float> values;
  void Done() { completions.push_back(-1); }
  void DoneWith(int n) { completions.push_back(n); }
  void Value(float v) { values.push_back(v); }
};
void FxProbe::describe(TypeBuilder<FxProbe>& t) {
  // Tweens find these methods by the text given here. The same strings are passed to the
  // completion overloads in the tests below.
  t.method("Done", &FxProbe::Done).method("DoneWith", &FxProbe::DoneWith).method("Value", &FxProbe::Value);
}
ENGINE_REGISTER(FxProbe)

namespace {

::testing::AssertionResult near(Vec3 a, Vec3 b, float tol = 1e-3f) {
  // Compares each axis on its own. A NaN fails every comparison, so it ends up in the failure
  // branch instead of passing unnoticed.
  if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not near (" << b.x
                                       << ", " << b.y << ", " << b.z << ")";
}

// The objects every case plays with. `obj` carries a probe of its own, so a completion that
// went to the tweened object instead of ScriptRef shows.
struct Scene {
  // Handles to objects that live in the Engine given to makeScene, so a Scene is useful only as
  // long as that Engine exists.
  SceneObject obj, A, B, R1, R2, probe;
};

constexpr Vec3 kObjStart{-3, 1, 0};
// The axes differ, so a shortcut that mixes up or evens out the scale shows in the expected
// values.
constexpr Vec3 kObjScale{2, 3, 1};
// The z of 0.5 shows whether a move starts with the full position of A or drops its depth.
constexpr Vec3 kA{1, 2, 0.5f};
constexpr Vec3 kB{5, -2, 0};
constexpr Vec3 kC{0, -3, 0};

// Builds the same world for each test and table row. The expected values in the tables are written
// against these places, scales and angles, so a change here has to be carried over to them.
Scene makeScene(Engine& e) {
  Scene s;
  s.obj = e.createObject("Obj");
  s.obj.setPosition(kObjStart);
  s.obj.setLocalScale(kObjScale);
  s.obj.add<FxProbe>();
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

// Steps `seconds` in frames of `frame` seconds.
void run(Engine& e, float seconds, float frame) {
  // Steps while time is left, so a span that is no multiple of the frame is rounded up: 0.3 s in
  // frames of 0.25 takes 2 steps. The small margin keeps a float sum that ends just under
  // `seconds` from adding one frame too many.
  for (float t = 0; t < seconds - 1e-5f; t += frame) e.step(frame);
}

class ExtensionMethodsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::setEcho(false);
    s = makeScene(e);
  }
  void TearDown() override { log::setEcho(true); }
  // The probe on the separate Probe object, which the tests pass as ScriptRef, not the one that
  // obj carries.
  Ref<FxProbe> probe() const { return s.probe.get<FxProbe>(); }

  Engine e;
  // Declared after `e`, so the handles are destroyed before the Engine they point into.
  Scene s;
};

// ---- Tween shortcuts ----------------------------------------------------------------------------

enum class Property { Position, Scale, RotationZ };

// Brings three different properties to one Vec3, so the table can hold them in the same fields.
// Position is the world position, scale the local one, and a turn is kept in z alone.
Vec3 read(SceneObject o, Property p) {
  switch (p) {
    case Property::Position: return o.position();
    case Property::Scale: return o.localScale();
    case Property::RotationZ: return {0, 0, o.rotationDegrees().z};
  }
  // Reached only with a value outside the enum; each named property returns above.
  return {};
}

struct ShortcutCase {
  const char* name;
  std::function<void(Scene&)> call;
  Property property;
  // For the from-tweens `to` is where the object stood before the call, because the shortcut
  // supplies the start and not the end.
  Vec3 from, to;  // the value when the tween starts and where it ends
  Ease ease;
  LoopMode loop;
  // Also sets the frame length in the test, as an eighth of it, so it must not be zero.
  float duration;
  // When set, the test hides the object before the call.
  bool activates;  // the shortcut shows an inactive object
  // A from-tween takes its start value at the next tween phase, not at once.
  bool fromTween = false;
};

const std::vector<ShortcutCase>& shortcutCases() {
  // Some ends are worked out. The offset form starts at A (1, 2, 0.5), adds 2 and 1 and ends at
  // (3, 3, 0), so the end has depth 0. moveToEffectHome starts at B and returns to where obj
  // stood. DreamShow ends at (2, 2, 2) for an object scaled (2, 3, 1), an even scale equal to its
  // x.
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
      {"DreamShow after DreamHide (nothing to remember: natural size)",
       [](Scene& s) {
         // Zero is the scale at which DreamHide ends. It says nothing about the former size, so
         // the row expects the object to grow to (1, 1, 1).
         s.obj.setLocalScale({0, 0, 0});
         ExtensionMethods::DreamShow(s.obj);
       },
       Property::Scale, Vec3{0, 0, 0}, Vec3{1, 1, 1}, Ease::OutBack, LoopMode::None, 1, true},
      {"DreamHide", [](Scene& s) { ExtensionMethods::DreamHide(s.obj); }, Property::Scale, kObjScale, Vec3{0, 0, 0},
       Ease::InBack, LoopMode::None, 1, true},
      {"RotateTo", [](Scene& s) { ExtensionMethods::RotateTo(s.obj, s.R1, s.R2, 1); }, Property::RotationZ,
       Vec3{0, 0, 30}, Vec3{0, 0, 90}, Ease::Linear, LoopMode::None, 1, false},
      {"RotateToZ", [](Scene& s) { ExtensionMethods::RotateToZ(s.obj, s.R1, 120, 1); }, Property::RotationZ,
       Vec3{0, 0, 30}, Vec3{0, 0, 120}, Ease::Linear, LoopMode::None, 1, false},
  };
  return cases;
}

TEST(ExtensionMethodsShortcuts, EachTweenShortcutFollowsItsEaseAndLandsOnItsTarget) {
  // This is a plain TEST without the fixture, so it turns the echo off and on by itself.
  log::setEcho(false);
  for (const ShortcutCase& c : shortcutCases()) {
    SCOPED_TRACE(c.name);
    Engine local;  // a fresh world per case, so no tween of one case leaks into the next
    Scene cs = makeScene(local);
    // An object that should be shown by the shortcut starts hidden: a hidden object's tween
    // would not advance, so the midpoint check below also proves the activation.
    if (c.activates) cs.obj.setActive(false);

    c.call(cs);
    // Holds for both kinds of row: the shortcut has shown the hidden object, or the object was
    // never hidden.
    EXPECT_TRUE(cs.obj.activeFlag());
    // The other shortcuts put the object at its start during the call, before any frame is
    // stepped.
    if (!c.fromTween) {
      EXPECT_TRUE(near(read(cs.obj, c.property), c.from)) << "at the start";
    }

    // Eight frames make up one run: four to the middle, four to the end and two more for the loop
    // check. For resetObjPos, with its 0.3 s, a frame is 0.0375 s.
    const float frame = c.duration / 8;
    run(local, c.duration / 2, frame);
    // The expected middle goes through the row's own ease, so a wrong curve fails here although
    // the end would still match. For the linear moveTo it is halfway from (1, 2, 0.5) to (5, -2,
    // 0), which is (3, 0, 0.25).
    EXPECT_TRUE(near(read(cs.obj, c.property), lerp(c.from, c.to, ease(c.ease, 0.5f)))) << "half way";
    run(local, c.duration / 2, frame);
    // Applies to the looping rows too: at exactly one duration they read as the target and have
    // not yet wrapped.
    EXPECT_TRUE(near(read(cs.obj, c.property), c.to)) << "at the end";

    // A quarter of the duration past the end tells the three loop modes apart.
    run(local, c.duration / 4, frame);
    switch (c.loop) {
      case LoopMode::None:
        EXPECT_TRUE(near(read(cs.obj, c.property), c.to)) << "stays";
        // A finished tween must also be gone, not just resting at its target.
        EXPECT_EQ(tweenCount(cs.obj), 0);
        break;
      case LoopMode::Loop:
        // The second round is a quarter done: from A to B that is (2, 1, 0.375).
        EXPECT_TRUE(near(read(cs.obj, c.property), lerp(c.from, c.to, 0.25f))) << "restarts";
        break;
      case LoopMode::PingPong:
        // The way back is a quarter done, which leaves three quarters of the way out: from A to B
        // that is (4, -1, 0.125).
        EXPECT_TRUE(near(read(cs.obj, c.property), lerp(c.from, c.to, 0.75f))) << "comes back";
        break;
    }
  }
  log::setEcho(true);
}

// Every overload "with completion" and "with parameter": half a second long, it calls its method
// on ScriptRef (the probe) once, when it ends, with its argument (-1: the plain Done()).
struct CompletionCase {
  const char* name;
  std::function<void(Scene&)> call;
  // What the probe is expected to record, so -1 goes with rows that name "Done" and the number
  // itself with those that name "DoneWith".
  int argument;
};

TEST(ExtensionMethodsCompletions, EachCompletionOverloadCallsItsMethodOnScriptRefOnceWhenItsTweenEnds) {
  log::setEcho(false);
  // The lambdas below capture this by reference, so it has to stay in scope for as long as the
  // cases run.
  const float t = 0.5f;
  const CompletionCase cases[] = {
      {"moveTo", [&](Scene& s) { ExtensionMethods::moveTo(s.obj, s.A, s.B, t, s.probe, "Done"); }, -1},
      {"moveTo with parameter", [&](Scene& s) { ExtensionMethods::moveTo(s.obj, s.A, s.B, t, s.probe, "DoneWith", 1); }, 1},
      {"moveTo position", [&](Scene& s) { ExtensionMethods::moveTo(s.obj, s.A, kC, t, s.probe, "Done"); }, -1},
      {"moveToEffect",
       [&](Scene& s) { ExtensionMethods::moveToEffect(s.obj, s.A, s.B, Ease::OutBack, t, s.probe, "Done"); }, -1},
      {"moveToEffect with parameter",
       [&](Scene& s) { ExtensionMethods::moveToEffect(s.obj, s.A, s.B, Ease::OutBack, t, s.probe, "DoneWith", 2); }, 2},
      {"moveToEffectHome",
       [&](Scene& s) { ExtensionMethods::moveToEffectHome(s.obj, s.A, s.B, Ease::Linear, t, s.probe, "DoneWith", 3); },
       3},
      {"moveFromEffect",
       [&](Scene& s) { ExtensionMethods::moveFromEffect(s.obj, s.A, Ease::OutBounce, t, s.probe, "Done"); }, -1},
      {"moveFromEffect with parameter",
       [&](Scene& s) { ExtensionMethods::moveFromEffect(s.obj, s.A, Ease::OutBounce, t, s.probe, "DoneWith", 4); }, 4},
      {"scaleTo", [&](Scene& s) { ExtensionMethods::scaleTo(s.obj, 2, 2, 2, t, s.probe, "Done"); }, -1},
      {"scaleTo with parameter", [&](Scene& s) { ExtensionMethods::scaleTo(s.obj, 2, 2, 2, t, s.probe, "DoneWith", 5); }, 5},
      {"popUp", [&](Scene& s) { ExtensionMethods::popUp(s.obj, 0, 1, t, s.probe, "Done"); }, -1},
      {"popUp with parameter", [&](Scene& s) { ExtensionMethods::popUp(s.obj, 0, 1, t, s.probe, "DoneWith", 6); }, 6},
      {"RotateTo", [&](Scene& s) { ExtensionMethods::RotateTo(s.obj, s.R1, s.R2, t, s.probe, "Done"); }, -1},
      {"RotateTo with parameter",
       [&](Scene& s) { ExtensionMethods::RotateTo(s.obj, s.R1, s.R2, t, s.probe, "DoneWith", 7); }, 7},
      {"ValueUpdate", [&](Scene& s) { ExtensionMethods::ValueUpdate(s.obj, 0, 1, t, s.probe, "Value", "Done"); }, -1},
  };
  for (const CompletionCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new Engine for each row keeps the probe's record down to the calls of that row.
    Engine local;
    Scene cs = makeScene(local);
    Ref<FxProbe> target = cs.probe.get<FxProbe>();
    c.call(cs);
    // Stops at 0.25 s, the middle of the tween, in four frames of 0.0625 s.
    run(local, t / 2, t / 8);
    EXPECT_TRUE(target->completions.empty()) << "not before the end";
    // Ends at 0.75 s, a quarter second past the end, which leaves room for a mistaken second call
    // to show.
    run(local, t, t / 8);
    // Comparing the whole list checks the number of calls and the argument at once: a second call
    // to "DoneWith" with 1 would give {1, 1}.
    EXPECT_EQ(target->completions, std::vector<int>{c.argument});
    // obj has a probe with the same method names, so a call sent to the wrong object would be
    // recorded there.
    EXPECT_TRUE(cs.obj.get<FxProbe>()->completions.empty()) << "the tweened object is not ScriptRef";
  }
  log::setEcho(true);
}

TEST_F(ExtensionMethodsTest, ValueUpdateFeedsEveryStepThenCompletesOnce) {
  ExtensionMethods::ValueUpdate(s.obj, 10, 20, 1, s.probe, "Value", "Done");
  // The steps of 0.25 s give 12.5, 15, 17.5 and 20. The last half second goes beyond the end, so a
  // repeated completion would be seen.
  run(e, 1.5f, 0.25f);
  const std::vector<float>& v = probe()->values;
  // Stops the test if too few values came, since v[1] and v.back() below would otherwise read
  // outside the list.
  ASSERT_GE(v.size(), 4u);
  EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
  EXPECT_NEAR(v[1], 15, 1e-3f) << "linear: half way after two of four steps";
  EXPECT_FLOAT_EQ(v.back(), 20);
  EXPECT_EQ(probe()->completions, std::vector<int>{-1});

  // Without onComplete nothing completes.
  ExtensionMethods::ValueUpdate(s.obj, 0, 1, 0.5f, s.probe, "Value");
  run(e, 1, 0.25f);
  // Still the one entry from the first call.
  EXPECT_EQ(probe()->completions.size(), 1u);
  EXPECT_FLOAT_EQ(probe()->values.back(), 1);
}

TEST_F(ExtensionMethodsTest, HideHandStopsTheLoopAndHides) {
  // This tween loops without end, so a count of zero below can only come from HideHand.
  ExtensionMethods::arrowhandAnim(s.obj, s.A, s.B, 1);
  run(e, 0.5f, 0.25f);
  ExtensionMethods::HideHand(s.obj);
  EXPECT_FALSE(s.obj.activeFlag());
  EXPECT_EQ(tweenCount(s.obj), 0);
}

TEST_F(ExtensionMethodsTest, FadeToRunsOnRealTimeWhileGameTimeTweensWaitAtTimeScaleZero) {
  SceneObject second = e.createObject("Second");
  // FadeTo works on an Image, which the objects of makeScene do not have.
  Ref<Image> first = s.obj.add<Image>();
  Ref<Image> other = second.add<Image>();
  // Hidden first, so the active flag checked below proves that FadeTo shows the object.
  s.obj.setActive(false);
  // Set before the tweens start, so the move gets no game time at all and the fades can advance on
  // real time alone.
  e.setTimeScale(0);

  ExtensionMethods::FadeTo(std::vector<SceneObject>{s.obj, second}, 0, 1, 1);
  ExtensionMethods::moveTo(s.B, s.A, kC, 1);  // game time: frozen with the game
  EXPECT_TRUE(s.obj.activeFlag());
  // The starting alpha is in place at once, before any frame is stepped.
  EXPECT_FLOAT_EQ(first->alpha(), 0);
  run(e, 0.5f, 0.25f);
  EXPECT_NEAR(first->alpha(), 0.5f, 1e-3f);
  EXPECT_NEAR(other->alpha(), 0.5f, 1e-3f);
  // The call itself put B at the start of its move, and with game time standing still it stays
  // there.
  EXPECT_TRUE(near(s.B.position(), kA));
  // 1.25 s in total, past the end of the 1 s fades.
  run(e, 0.75f, 0.25f);
  EXPECT_FLOAT_EQ(first->alpha(), 1);
  EXPECT_FLOAT_EQ(other->alpha(), 1);

  // A second fade on the same image takes over from the first.
  ExtensionMethods::FadeTo(s.obj, 1, 0.5f, 1);
  ExtensionMethods::FadeTo(s.obj, 0.2f, 0, 0.5f);
  // Outlasts both fades. If the first were still alive it would end last, at 1 s, and leave the
  // alpha at 0.5 instead of 0.
  run(e, 1.25f, 0.25f);
  EXPECT_FLOAT_EQ(first->alpha(), 0);
}

// ---- Canvas groups ------------------------------------------------------------------------------

TEST_F(ExtensionMethodsTest, EnableDragAddsOneCanvasGroupAndSetAlphaAddsNone) {
  ExtensionMethods::EnableDrag(s.obj, false);
  // The repeated call must find the group added by the first and use it again.
  ExtensionMethods::EnableDrag(s.obj, false);
  ASSERT_EQ(s.obj.getAll<CanvasGroup>().size(), 1u);
  Ref<CanvasGroup> group = s.obj.get<CanvasGroup>();
  EXPECT_FALSE(group->interactable);
  EXPECT_FALSE(group->blocksInput);
  // The list form also adds a group where one is absent: A has none until now.
  ExtensionMethods::EnableDrag(std::vector<SceneObject>{s.obj, s.A}, true);
  EXPECT_TRUE(group->interactable && group->blocksInput);
  EXPECT_TRUE(s.A.get<CanvasGroup>()->interactable);

  ExtensionMethods::setAlpha(std::vector<SceneObject>{s.obj, s.A}, 0.25f);
  EXPECT_FLOAT_EQ(group->alpha, 0.25f);
  EXPECT_FLOAT_EQ(s.A.get<CanvasGroup>()->alpha, 0.25f);
  const std::size_t before = log::count();
  // B has never had a group, so this shows that setAlpha passes over such an object instead of
  // adding one.
  ExtensionMethods::setAlpha(s.B, 0.25f);
  EXPECT_FALSE(s.B.get<CanvasGroup>());
  EXPECT_EQ(log::count(), before) << "a missing group is not a fault for setAlpha";

  // SetPositionAndVisible lets the target take the pointer again.
  SceneObject target = e.createObject("Target");
  target.setPosition(kB);
  // Switches the target off first, so the check at the end shows that it was switched on again.
  ExtensionMethods::EnableDrag(target, false);
  // The last argument governs obj alone: obj is moved and hidden, while the target's group is
  // turned on in spite of the false.
  ExtensionMethods::SetPositionAndVisible(s.obj, target, false);
  EXPECT_TRUE(near(s.obj.position(), kB));
  EXPECT_FALSE(s.obj.activeFlag());
  EXPECT_TRUE(target.get<CanvasGroup>()->interactable);
}

TEST_F(ExtensionMethodsTest, VisibleObjOnOneObjectAlsoFreesItFromParentGroups) {
  // The two overloads differ: the form for one object also sets ignoreOuterGroups, the list form
  // leaves it unset.
  ExtensionMethods::VisibleObj(s.obj, true);
  ExtensionMethods::VisibleObj(std::vector<SceneObject>{s.A}, true);
  EXPECT_TRUE(s.obj.get<CanvasGroup>()->ignoreOuterGroups);
  EXPECT_FALSE(s.A.get<CanvasGroup>()->ignoreOuterGroups);
  ExtensionMethods::VisibleObj(s.obj, false);
  EXPECT_FLOAT_EQ(ExtensionMethods::getAlpha(s.obj), 0);
  EXPECT_FALSE(s.obj.get<CanvasGroup>()->interactable);
  // Hiding takes the flag back, so the group answers to its parents again.
  EXPECT_FALSE(s.obj.get<CanvasGroup>()->ignoreOuterGroups);
  ExtensionMethods::VisibleObj(std::vector<SceneObject>{s.A}, false);
  EXPECT_FALSE(s.A.get<CanvasGroup>()->blocksInput);
  ExtensionMethods::VisibleObj(s.B, true);
  s.B.get<CanvasGroup>()->setAlpha(0.5f);
  // obj, the first in the list, reads 0, yet the list reads 0.5, so the result is not simply that
  // of the first entry.
  EXPECT_FLOAT_EQ(ExtensionMethods::getAlpha(std::vector<SceneObject>{s.obj, s.A, s.B}), 0.5f);
}

// ---- Placement ----------------------------------------------------------------------------------

// obj hangs under a moved, scaled and turned parent, and so does the target T, so a world
// value and a local one differ and a mix-up shows.
struct PlacementCase {
  const char* name;
  // Does the work in the setter rows. The getter rows pass `nothing` here and call the method
  // under test in `read`.
  std::function<void(SceneObject obj, SceneObject T)> act;
  std::function<Vec3(SceneObject obj, SceneObject T)> read;
  Vec3 expected;
};

// This and the next three readers take a second object they do not use, so that they fit the
// `read` field of a row.
Vec3 world(SceneObject o, SceneObject) { return o.position(); }
Vec3 local(SceneObject o, SceneObject) { return o.localPosition(); }
Vec3 scale(SceneObject o, SceneObject) { return o.localScale(); }
// The turn in the world, so under P, which is turned by 90 degrees, it differs from the local one.
Vec3 worldTurn(SceneObject o, SceneObject) { return {0, 0, o.rotationDegrees().z}; }
void nothing(SceneObject, SceneObject) {}

TEST(ExtensionMethodsPlacement, EachCopyAndSetterLeavesTheObjectWhereItSays) {
  using X = ExtensionMethods;
  // Parent P at (10, 0, 0), scale 2, turned 90 degrees: obj's local (1, 1, 0) is world (8, 2, 0).
  // Q at (-5, 0, 0), turned 90 degrees: T's local (1, 2, 0.5) is world (-7, 1, 0.5), and T's
  // own turn of 60 degrees is 150 in the world.
  const PlacementCase cases[] = {
      {"GetPosition is the world position", nothing, [](SceneObject o, SceneObject) { return X::GetPosition(o); },
       {8, 2, 0}},
      {"GetLocalPosition", nothing, [](SceneObject o, SceneObject) { return X::GetLocalPosition(o); }, {1, 1, 0}},
      {"GetScale is the local scale", nothing, [](SceneObject o, SceneObject) { return X::GetScale(o); }, {1, 1, 1}},
      {"GetScale of an array sums",
       nothing, [](SceneObject o, SceneObject T) { return X::GetScale(std::vector<SceneObject>{o, T}); },
       {1.5f, 5, 2}},
      {"SetPosition vector", [](SceneObject o, SceneObject) { X::SetPosition(o, Vec3{3, 4, 5}); }, world, {3, 4, 5}},
      {"SetPosition numbers", [](SceneObject o, SceneObject) { X::SetPosition(o, 3, 4, 5); }, world, {3, 4, 5}},
      {"SetPosition object", [](SceneObject o, SceneObject T) { X::SetPosition(o, T); }, world, {-7, 1, 0.5f}},
      {"SetLocalPosition vector", [](SceneObject o, SceneObject) { X::SetLocalPosition(o, Vec3{3, 4, 5}); }, local,
       {3, 4, 5}},
      {"SetLocalPosition numbers", [](SceneObject o, SceneObject) { X::SetLocalPosition(o, 3, 4, 5); }, local,
       {3, 4, 5}},
      {"SetLocalPosition object", [](SceneObject o, SceneObject T) { X::SetLocalPosition(o, T); }, local,
       {1, 2, 0.5f}},
      {"ObjectOffset moves in world space, keeping z", [](SceneObject o, SceneObject) { X::ObjectOffset(o, 1, -1); },
       world, {9, 1, 0}},
      {"SetPositionAndVisible", [](SceneObject o, SceneObject T) { X::SetPositionAndVisible(o, T, true); }, world,
       {-7, 1, 0.5f}},
      {"SetScale one value", [](SceneObject o, SceneObject) { X::SetScale(o, 3); }, scale, {3, 3, 3}},
      {"SetScale numbers", [](SceneObject o, SceneObject) { X::SetScale(o, 1, 2, 3); }, scale, {1, 2, 3}},
      {"SetScale object", [](SceneObject o, SceneObject T) { X::SetScale(o, T); }, scale, {0.5f, 4, 1}},
      {"SetRotation angles are world angles", [](SceneObject o, SceneObject) { X::SetRotation(o, 0, 0, 45); },
       worldTurn, {0, 0, 45}},
      {"SetRotation object", [](SceneObject o, SceneObject T) { X::SetRotation(o, T); }, worldTurn, {0, 0, 150}},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row changes obj, so each gets a world of its own.
    Engine e;
    SceneObject P = e.createObject("P");
    P.setPosition({10, 0, 0});
    // z is left unscaled, so depths are the same in local and world space.
    P.setLocalScale({2, 2, 1});
    P.setRotationDegrees({0, 0, 90});
    SceneObject obj = e.createObject("Obj", P);
    obj.setLocalPosition({1, 1, 0});
    SceneObject Q = e.createObject("Q");
    Q.setPosition({-5, 0, 0});
    Q.setRotationDegrees({0, 0, 90});
    SceneObject T = e.createObject("T", Q);
    T.setLocalPosition({1, 2, 0.5f});
    T.setLocalScale({0.5f, 4, 1});
    // A local turn of 60 degrees on top of Q's 90 makes the 150 that the "SetRotation object" row
    // expects.
    T.setLocalRotationDegrees({0, 0, 60});

    c.act(obj, T);
    EXPECT_TRUE(near(c.read(obj, T), c.expected));
  }
}

TEST_F(ExtensionMethodsTest, CheckHitNeedsBothDistancesStrictlyBelowTheirLimits) {
  struct Case {
    Vec3 other;
    bool hit;
  };
  // obj stands at (-3, 1, 0) and the limits are 1 across and 0.5 up. The two edge rows use sums
  // that are exact in floats, so they really test equality and not a value just beside it.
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

TEST_F(ExtensionMethodsTest, GetMousePositionPutsTheObjectUnderThePointerAHundredUnitsBeforeTheCamera) {
  // Without a "Main Camera" the object stays and one line says why.
  std::size_t before = log::count();
  // makeScene creates no camera, so this first call has none to work with.
  ExtensionMethods::getMousePosition(s.obj);
  EXPECT_EQ(log::count(), before + 1);
  EXPECT_TRUE(near(s.obj.position(), kObjStart));

  SceneObject cameraObject = e.createObject("Main Camera");
  // The offset of 1 in x shows whether the camera's own place is counted in, and the depth of -10
  // leads to the expected z of -10 + 100 = 90.
  cameraObject.setPosition({1, 0, -10});
  cameraObject.add<Camera>();
  // The pointer is halfway from the centre to the right and top edges. The expected offsets of 3.2
  // and 1.8 are thus half of a half-width of 6.4 and a half-height of 3.6, and x adds the camera's
  // 1 to make 4.2.
  Input::current().pointerMove({960, 540});  // three quarters across, three quarters up
  e.step(0.02f);
  before = log::count();
  ExtensionMethods::getMousePosition(s.obj);
  // With the camera present the call writes no line.
  EXPECT_EQ(log::count(), before);
  EXPECT_TRUE(near(s.obj.position(), {1 + 3.2f, 1.8f, 90}));
}

// ---- Images, rects and animators ----------------------------------------------------------------

TEST_F(ExtensionMethodsTest, ImageHelpersSetWhatTheImageDrawsAndFillsStayWithinZeroAndOne) {
  Ref<Image> image = s.obj.add<Image>();
  ExtensionMethods::SetColor(s.obj, {0.2f, 0.4f, 0.6f, 0.8f});
  EXPECT_EQ(ExtensionMethods::GetColor(s.obj), (Color{0.2f, 0.4f, 0.6f, 0.8f}));
  ExtensionMethods::SetRenderAlpha(s.obj, 0.3f);
  EXPECT_EQ(image->color, (Color{0.2f, 0.4f, 0.6f, 0.3f})) << "only the alpha changes";

  struct Fill {
    float given, kept;
  };
  // The values are limited to the range from 0 to 1, and NaN has to become 0. A limit made of
  // plain comparisons would let NaN through, because it is neither below 0 nor above 1.
  const Fill fills[] = {{0.35f, 0.35f}, {0, 0}, {1, 1}, {1.5f, 1}, {-0.2f, 0},
                        {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const Fill& f : fills) {
    // Put back before both calls. No row expects 0.5, so a call that did nothing would fail.
    image->fillAmount = 0.5f;
    ExtensionMethods::SetFill(s.obj, f.given);
    EXPECT_FLOAT_EQ(ExtensionMethods::GetFill(s.obj), f.kept) << "SetFill " << f.given;
    image->fillAmount = 0.5f;
    ExtensionMethods::FillValue(s.obj, f.given);
    EXPECT_FLOAT_EQ(image->fillAmount, f.kept) << "FillValue " << f.given;
  }
}

TEST_F(ExtensionMethodsTest, SetSpriteSizesTheImageToTheSpriteTimesRatio) {
  // Four by four pixels with four channel bytes each.
  std::vector<std::uint8_t> pixels(4 * 4 * 4, 255);
  // The last argument is the sprite's own size, which the ratio multiplies: (2, 0.5) times 100
  // gives the (200, 50) expected below.
  SpriteRef wide = spriteFromPixels("Wide", 4, 4, pixels, {2, 0.5f});
  Ref<UiRect> rect = s.obj.add<UiRect>();
  s.obj.add<Image>();
  rect->setAnchoredPosition({30, 40});

  // The call hands back the object it was given. The last argument is the active state it leaves,
  // so false hides the object here.
  EXPECT_EQ(ExtensionMethods::SetSprite(s.obj, wide, 100, false), s.obj);
  EXPECT_EQ(ExtensionMethods::GetSprite(s.obj), wide);
  EXPECT_EQ(rect->size(), (Vec2{200, 50}));
  EXPECT_EQ(rect->anchoredPosition(), (Vec2{30, 40})) << "the position is the scene's";
  EXPECT_FALSE(s.obj.activeFlag());

  s.obj.setActive(true);
  ExtensionMethods::SetSprite(s.obj, wide, 30, true);
  // 2 * 30 = 60, compared with a tolerance because the product need not be exact.
  EXPECT_NEAR(rect->size().x, 60, 1e-3f);
  EXPECT_TRUE(s.obj.activeFlag());
  s.obj.setActive(false);
  ExtensionMethods::ChangSprite(s.obj, wide);  // ratio 100, active state left alone
  EXPECT_EQ(rect->size(), (Vec2{200, 50}));
  EXPECT_FALSE(s.obj.activeFlag());

  SceneObject second = e.createObject("Second");
  second.add<Image>();
  // A named list, because the list form returns a reference to its argument. The next line
  // compares addresses, so a copy would fail.
  const std::vector<SceneObject> both{s.obj, second};
  EXPECT_EQ(&ExtensionMethods::SetSprite(both, wide, 100, true), &both);
  EXPECT_TRUE(s.obj.activeFlag() && second.activeFlag());
  EXPECT_EQ(second.get<Image>()->sprite, wide);
}

TEST_F(ExtensionMethodsTest, RectHelpersPlaceTheAnchoredPositionAndCopyThePivot) {
  Ref<UiRect> rect = s.obj.add<UiRect>();
  ExtensionMethods::HAdHideAndSetPos(s.obj, {12, -34});
  EXPECT_EQ(rect->anchoredPosition(), (Vec2{12, -34}));
  EXPECT_FALSE(s.obj.activeFlag());
  // Shown again, so the second helper has to do its own hiding.
  s.obj.setActive(true);
  ExtensionMethods::HAdHideAndSetDefaultPos(s.obj);
  // This helper takes no position: it uses this fixed place.
  EXPECT_EQ(rect->anchoredPosition(), (Vec2{-370, -180}));
  EXPECT_FALSE(s.obj.activeFlag());

  // A's pivot is the source; the helper copies it to the first object named in the call.
  s.A.add<UiRect>()->setPivot({0, 1});
  ExtensionMethods::SetPivot(s.obj, s.A);
  EXPECT_EQ(rect->pivot(), (Vec2{0, 1}));
}

// Each key is a time and a value, so both clips last 1 s and repeat. They drive different
// properties, and both states are played by name below.
constexpr const char* kTwoStates = R"({
  "states": [
    {"name": "Idle", "clip": {"wrap": "loop", "curves": [{"property": "localPosition.y", "keys": [[0, 0], [1, 1]]}]}},
    {"name": "Grow", "clip": {"wrap": "loop", "curves": [{"property": "localScale.x", "keys": [[0, 2], [1, 3]]}]}}
  ]
})";

TEST_F(ExtensionMethodsTest, PlayShowsOrHidesTheObjectAndStartsTheStateFromItsBeginning) {
  std::string error;
  ControllerRef controller = parseControllerText(kTwoStates, "Two", error);
  ASSERT_TRUE(controller) << error;
  s.obj.setActive(false);
  Ref<Animator> animator = s.obj.add<Animator>();
  animator->controller = controller;
  // Object and Animator are both off before the first Play, so the two checks after it prove that
  // it turns both on.
  ExtensionMethods::EnableAnimation(s.obj, false);

  ExtensionMethods::Play(s.obj, "Grow", true);
  EXPECT_TRUE(s.obj.activeFlag());
  EXPECT_TRUE(animator->enabled());
  EXPECT_EQ(animator->currentStateName(), "Grow");
  // Moves into the clip, so that a restart can be told from a state that has only just begun.
  run(e, 0.75f, 0.25f);
  EXPECT_GT(animator->normalizedTime(), 0.2f);
  ExtensionMethods::Play(s.obj, "Grow", true);  // the same state again starts over
  // Read before another frame is stepped: the time goes back during the call itself.
  EXPECT_NEAR(animator->normalizedTime(), 0, 1e-3f);

  ExtensionMethods::EnableAnimation(std::vector<SceneObject>{s.obj}, false);
  EXPECT_FALSE(animator->enabled());
  // The last argument decides about the object only. The Animator, switched off just above, comes
  // on although the object is hidden.
  ExtensionMethods::Play(s.obj, "Idle", false);
  EXPECT_FALSE(s.obj.activeFlag());
  EXPECT_TRUE(animator->enabled());
}

// An operation on a component obj lacks writes one line naming the operation, obj and the
// component, adds nothing, and hands back its safe value.
TEST_F(ExtensionMethodsTest, OperationsOnAMissingComponentLogOneLineAndAddNothing) {
  std::vector<std::uint8_t> pixels(4, 255);
  SpriteRef dot = spriteFromPixels("Dot", 1, 1, pixels, {0.01f, 0.01f});
  // Serves as the source for SetPivot, so the missing rect is that of the bare object alone.
  SceneObject withRect = e.createObject("WithRect");
  withRect.add<UiRect>();
  // For PlayRewardParticle the missing component belongs to this object, which is found by its
  // name, and not to the object passed in.
  SceneObject effect = e.createObject("Reward Particle");  // found, but without its effect
  struct Case {
    const char* operation;
    const char* component;
    std::function<void(SceneObject bare)> call;
  };
  // Getters check their fallback inside the call: no sprite, a fill of 0, white, and an alpha of
  // 1, which reads as fully visible.
  const Case cases[] = {
      {"SetRenderAlpha", "Image", [](SceneObject o) { ExtensionMethods::SetRenderAlpha(o, 0.5f); }},
      {"FadeTo", "Image", [](SceneObject o) { ExtensionMethods::FadeTo(o, 0, 1, 1); }},
      {"SetSprite", "Image", [&](SceneObject o) { ExtensionMethods::SetSprite(o, dot, 100, true); }},
      {"ChangSprite", "Image", [&](SceneObject o) { ExtensionMethods::ChangSprite(o, dot); }},
      {"GetSprite", "Image", [](SceneObject o) { EXPECT_FALSE(ExtensionMethods::GetSprite(o)); }},
      {"FillValue", "Image", [](SceneObject o) { ExtensionMethods::FillValue(o, 0.5f); }},
      {"SetFill", "Image", [](SceneObject o) { ExtensionMethods::SetFill(o, 0.5f); }},
      {"GetFill", "Image", [](SceneObject o) { EXPECT_FLOAT_EQ(ExtensionMethods::GetFill(o), 0); }},
      {"SetColor", "Image", [](SceneObject o) { ExtensionMethods::SetColor(o, Color::black()); }},
      {"GetColor", "Image", [](SceneObject o) { EXPECT_EQ(ExtensionMethods::GetColor(o), Color::white()); }},
      {"getAlpha", "CanvasGroup", [](SceneObject o) { EXPECT_FLOAT_EQ(ExtensionMethods::getAlpha(o), 1); }},
      {"HAdHideAndSetPos", "UiRect", [](SceneObject o) { ExtensionMethods::HAdHideAndSetPos(o, {1, 2}); }},
      {"SetPivot", "UiRect", [&](SceneObject o) { ExtensionMethods::SetPivot(o, withRect); }},
      {"Play", "Animator", [](SceneObject o) { ExtensionMethods::Play(o, "Idle", true); }},
      {"EnableAnimation", "Animator", [](SceneObject o) { ExtensionMethods::EnableAnimation(o, true); }},
      {"PlayRewardParticle", "ParticleEmitter", [](SceneObject o) { ExtensionMethods::PlayRewardParticle(o); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    // The operation's name goes into the object's name, so the rows do not share one.
    SceneObject bare = e.createObject(std::string("Bare") + c.operation);
    const std::size_t before = log::count();
    c.call(bare);
    const std::vector<std::string> lines = log::since(before);
    // Must stop the row when it fails, since lines[0] is read next.
    ASSERT_EQ(lines.size(), 1u);
    // The message is searched for two parts, "ExtensionMethods.<operation>: " and "has no
    // <component>", so its other words may change freely.
    EXPECT_NE(lines[0].find(std::string("ExtensionMethods.") + c.operation + ": "), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(std::string("has no ") + c.component), std::string::npos) << lines[0];
    EXPECT_TRUE(bare.components().empty());
  }
  // The effect object was looked up in one of the rows and must not have gained an emitter either.
  EXPECT_TRUE(effect.components().empty());
}

TEST_F(ExtensionMethodsTest, PlayRewardParticleStartsTheNamedEffectAtTheObject) {
  const std::size_t before = log::count();
  ExtensionMethods::PlayRewardParticle(s.obj);
  EXPECT_EQ(log::count(), before + 1);  // no effect in the scene: one line, nothing else

  SceneObject effect = e.createObject("Reward Particle");
  Ref<ParticleEmitter> particles = effect.add<ParticleEmitter>();
  // Keeps the emitter from starting by itself, so isPlaying below is the work of the call.
  particles->playOnEnable = false;
  ExtensionMethods::PlayRewardParticle(s.obj);
  // The effect is brought to the object; it was created without a position of its own.
  EXPECT_TRUE(near(effect.position(), kObjStart));
  EXPECT_TRUE(particles->isPlaying());
}

// ---- Groups and activity ------------------------------------------------------------------------

TEST_F(ExtensionMethodsTest, GroupHelpersListChildrenAndTouchOnlyLiveEntries) {
  for (const char* n : {"c0", "c1"}) e.createObject(n, s.obj);
  EXPECT_EQ(ExtensionMethods::Length(s.obj), 2);
  EXPECT_EQ(ExtensionMethods::Length(s.A), 0);
  // Longer than the group of two children: the first two entries are replaced, and the third must
  // stay R1.
  std::vector<SceneObject> longer{s.A, s.B, s.R1};
  ExtensionMethods::getObjectsFromGroup(longer, s.obj);
  EXPECT_EQ(longer[0].name(), "c0");
  EXPECT_EQ(longer[1].name(), "c1");
  EXPECT_EQ(longer[2], s.R1);
  std::vector<SceneObject> empty;
  // With the arguments the other way round, the list is filled from the group and grows to hold
  // both children.
  ExtensionMethods::getObjectsFromGroup(s.obj, empty);
  ASSERT_EQ(empty.size(), 2u);
  EXPECT_EQ(empty[1].name(), "c1");

  SceneObject gone = e.createObject("Gone");
  // Leaves a dead handle behind, which Active has to skip while it still hides A.
  e.destroyNow(gone);
  ExtensionMethods::Active(std::vector<SceneObject>{s.A, gone}, false);
  EXPECT_FALSE(s.A.activeFlag());
  ExtensionMethods::Active(s.B, false);  // the single form does nothing
  EXPECT_TRUE(s.B.activeFlag());
}

// ---- Arrays and numbers -------------------------------------------------------------------------

TEST(ExtensionMethodsNumbers, DistanceAndRangesGiveTheirValuesAndAnEmptyRangeReadsAsItsStart) {
  log::setEcho(false);
  Engine e;
  Scene s = makeScene(e);
  using X = ExtensionMethods;
  struct Case {
    const char* name;
    std::function<float()> call;
    float expected;
    bool logs;  // one line about the empty range
  };
  // The fraction is (value - start) / (end - start) and is not limited: (30 - 10) / 10 = 2 and (15
  // - 10) / -10 = -0.5. Mapping puts it on the second range: 100 + 0.25 * 100 = 125, and 1 + 0.25
  // * -1 = 0.75. For the distance, A and B are 4 apart on x and on y, so it is the root of 32.
  const Case cases[] = {
      {"getDistance ignores z", [&] { return X::getDistance(s.A, s.B); }, std::sqrt(32.0f), false},
      {"SetRange fraction", [&] { return X::SetRange(s.obj, 5, 0, 20); }, 0.25f, false},
      {"SetRange outside the limits", [&] { return X::SetRange(s.obj, 30, 10, 20); }, 2, false},
      {"SetRange reversed limits", [&] { return X::SetRange(s.obj, 15, 10, 0); }, -0.5f, false},
      {"SetRange mapped", [&] { return X::SetRange(s.obj, 5, 0, 20, 100, 200); }, 125, false},
      {"SetRange mapped onto a falling range", [&] { return X::SetRange(s.obj, 5, 0, 20, 1, 0); }, 0.75f, false},
      {"SetRange of an empty range", [&] { return X::SetRange(s.obj, 3, 2, 2); }, 0, true},
      {"SetRange mapped from an empty range", [&] { return X::SetRange(s.obj, 3, 2, 2, 100, 200); }, 100, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Taken anew for each row, so the lines counted are those of this one call.
    const std::size_t before = log::count();
    EXPECT_NEAR(c.call(), c.expected, 1e-5f);
    const std::vector<std::string> lines = log::since(before);
    ASSERT_EQ(lines.size(), c.logs ? 1u : 0u);
    if (c.logs) {
      EXPECT_NE(lines[0].find("ExtensionMethods.SetRange: "), std::string::npos) << lines[0];
    }
  }
  log::setEcho(true);
}

// Counts how often each order comes out; a uniform draw gives every one of the 6 orders of
// three values about a sixth of the time.
template <class Draw>
std::map<std::vector<int>, int> orders(int n, Draw draw) {
  std::map<std::vector<int>, int> seen;
  // A missing key starts at zero, so an order seen for the first time is counted as 1.
  for (int i = 0; i < n; ++i) ++seen[draw()];
  return seen;
}

TEST_F(ExtensionMethodsTest, RandomPermutationsAreUniform) {
  // A fixed seed makes the counts, and so the result of the limits below, the same in each run.
  random::seed(7);
  const int n = 6000;
  auto generated = orders(n, [] {
    // Filled with -1, so an entry left unwritten would show up as an order of its own and break
    // the count of six.
    std::vector<int> a(3, -1);
    // A maxN of 0 stands for the whole length of the array: three entries come out holding 0, 1
    // and 2.
    return ExtensionMethods::GenerateRandArray(a, 0);
  });
  auto shuffled = orders(n, [] {
    std::vector<int> a{10, 20, 30};
    return ExtensionMethods::ShuffleArray(a);
  });
  for (const auto* seen : {&generated, &shuffled}) {
    // All six orders must occur, and nothing that is not an order of the three values.
    ASSERT_EQ(seen->size(), 6u);
    for (const auto& [order, count] : *seen) {
      // The expected count is 1000, so between 851 and 1149 passes. Chance alone spreads such a
      // count by about 29, which leaves wide room.
      EXPECT_GT(count, n / 6 - 150);
      EXPECT_LT(count, n / 6 + 150);
    }
  }
  // Tells the two apart: one writes numbers counted from 0, the other keeps the values it was
  // given.
  EXPECT_TRUE(generated.count({0, 1, 2}));
  EXPECT_TRUE(shuffled.count({30, 10, 20}));
  std::vector<int> none;
  // An empty array comes back empty.
  EXPECT_TRUE(ExtensionMethods::ShuffleArray(none).empty());
}

TEST_F(ExtensionMethodsTest, GenerateRandArrayWritesOnlyItsFirstMaxNEntriesAndGrowsAShortArray) {
  std::vector<int> empty;
  EXPECT_TRUE(ExtensionMethods::GenerateRandArray(empty, 0).empty());
  std::vector<int> a{7, 7, 7, 7, 7};
  // A negative maxN writes nothing.
  ExtensionMethods::GenerateRandArray(a, -2);
  EXPECT_EQ(a, (std::vector<int>{7, 7, 7, 7, 7}));
  // Only the first maxN entries are written; the rest stay.
  ExtensionMethods::GenerateRandArray(a, 3);
  std::vector<int> head(a.begin(), a.begin() + 3);
  // The order is random, so the entries are sorted and compared as a set. This holds for any seed.
  std::sort(head.begin(), head.end());
  EXPECT_EQ(head, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(a[3], 7);
  // A short array grows to hold the whole permutation.
  std::vector<int> shortOne(1);
  ExtensionMethods::GenerateRandArray(shortOne, 4);
  std::sort(shortOne.begin(), shortOne.end());
  EXPECT_EQ(shortOne, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(ExtensionMethodsTest, FlagArraysAndNameCheckReadText) {
  std::vector<bool> levels(2, false);
  // The list grows from two to four entries, one for each character. '2' counts as set just as '1'
  // does, and '0' as not set.
  EXPECT_EQ(ExtensionMethods::CheckLevels(levels, "1020"), (std::vector<bool>{true, false, true, false}));
  std::vector<bool> longer(5, true);
  // A text shorter than the list touches only as many entries as it has characters; the last three
  // stay true.
  EXPECT_EQ(ExtensionMethods::CheckLevels(longer, "01"), (std::vector<bool>{false, true, true, true, true}));
  ExtensionMethods::BoolControl(longer, false);
  EXPECT_EQ(longer, std::vector<bool>(5, false));

  struct Case {
    const char* name;
    bool number;
  };
  // A name passes when all of it is a whole number that fits in 32 signed bits, so 2147483647 is
  // accepted and 2147483648 is not. Spaces around it and a single sign are allowed, but a sign
  // alone, two signs, a fraction or a letter is not.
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
