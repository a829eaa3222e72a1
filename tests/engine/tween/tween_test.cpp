// Easing curves and tween semantics, driven through a real Engine stepping 1/60 s frames.
#include "engine/tween/tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/registry_impl.h"
#include "engine/platform/log.h"
#include "engine/tween/easing.h"

namespace engine {
// Checks the easing curves as plain functions, then runs tweens on scene objects and compares the
// results with values worked out by hand. TweenProbe is the receiving end: tweens call its methods
// by name and it stores the arguments for the tests to read. The tween fixture gives a test its
// own engine, and time moves only through frames(), 60 frames to the second. A tween test creates
// objects, starts tweens, steps to a chosen frame, then looks at transforms, probe records, tween
// counts and logged errors. Where a request, a pause or a destroy falls between two frames() calls
// is part of what is tested.
void PrintTo(const Vec3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
}  // namespace engine

using namespace engine;

// Records what tweens call on it by name; also carries the ease and loop fields scene data sets.
class TweenProbe : public Behaviour {
  // The class body declares no describe() of its own, so the definition further down relies on
  // this macro for its declaration.
  ENGINE_COMPONENT(TweenProbe)
 public:
  // The scene field test overwrites these two through the registered type, by the names given in
  // describe().
  Ease easeType = Ease::Linear;
  LoopMode loopType = LoopMode::None;
  std::vector<int> completions;  // the argument, or -1 for Done()
  // One entry per SetAlpha call, in call order, so the size also tells how many updates arrived.
  std::vector<float> values;

  void Done() { completions.push_back(-1); }
  void DoneWith(int n) { completions.push_back(n); }
  void SetAlpha(float v) { values.push_back(v); }
  // Throws before recording anything, so its calls can only be counted through the error lines
  // they leave in the log.
  void Explode(float) { throw EngineError("probe exploded"); }
};

// The strings are what tests pass to onUpdate, onComplete and findField. Renaming one here without
// its uses breaks the lookup at run time, not at compile time.
void TweenProbe::describe(TypeBuilder<TweenProbe>& t) {
  t.field("easeType", &TweenProbe::easeType)
      .field("loopType", &TweenProbe::loopType)
      .method("Done", &TweenProbe::Done)
      .method("DoneWith", &TweenProbe::DoneWith)
      .method("SetAlpha", &TweenProbe::SetAlpha)
      .method("Explode", &TweenProbe::Explode);
}
ENGINE_REGISTER(TweenProbe)

namespace {

::testing::AssertionResult near(Vec3 a, Vec3 b, float tol = 1e-4f) {
  // Compares axis by axis, not by distance. A NaN on any axis makes its comparison false and so
  // ends in the failure below.
  if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not near (" << b.x
                                       << ", " << b.y << ", " << b.z << ")";
}

// Angles compared round the circle: 360 and 0 are the same angle.
::testing::AssertionResult sameAngle(float a, float b, float tol = 1e-2f) {
  // fmod drops whole turns, but a pair just either side of 0 still comes out near 360: 359.995
  // against 0 gives d = 359.995. Taking the smaller of d and 360 - d turns that into 0.005, which
  // passes. 450 against 90 gives d = 0 directly.
  float d = std::fmod(std::fabs(a - b), 360.0f);
  if (std::min(d, 360 - d) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a << " is not the angle " << b;
}

// ---- easing ---------------------------------------------------------------------------------

struct EasePoint {
  Ease ease;
  float u;
  float expected;
};

// Expected values are literals, so a wrong formula cannot agree with itself. They can be
// cross-checked in pairs: an In curve at 0.5 is 1 minus its Out curve at 0.5, as with bounce, 1 -
// 0.765625 = 0.234375. An InOut curve at 0.25 is half the In curve at 0.5 for most families, so
// InOutBounce gives 0.1171875; back and elastic do not follow that second rule.
TEST(tween_easing, EveryFamilyGivesItsKnownValues) {
  const EasePoint points[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InQuad, 0.5f, 0.25f},          {Ease::OutQuad, 0.5f, 0.75f},      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InCubic, 0.5f, 0.125f},        {Ease::OutCubic, 0.5f, 0.875f},    {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::InQuart, 0.5f, 0.0625f},       {Ease::OutQuart, 0.5f, 0.9375f},   {Ease::InOutQuart, 0.25f, 0.03125f},
      {Ease::InQuint, 0.5f, 0.03125f},      {Ease::OutQuint, 0.5f, 0.96875f},  {Ease::InOutQuint, 0.75f, 0.984375f},
      {Ease::InSine, 0.5f, 0.2928932f},     {Ease::OutSine, 0.5f, 0.7071068f}, {Ease::InOutSine, 0.25f, 0.1464466f},
      {Ease::InExpo, 0.5f, 0.03125f},       {Ease::OutExpo, 0.5f, 0.96875f},   {Ease::InOutExpo, 0.25f, 0.015625f},
      {Ease::InCirc, 0.5f, 0.1339746f},     {Ease::OutCirc, 0.5f, 0.8660254f}, {Ease::InOutCirc, 0.25f, 0.0669873f},
      {Ease::InBack, 0.5f, -0.0876975f},    {Ease::OutBack, 0.5f, 1.0876975f}, {Ease::InOutBack, 0.25f, -0.0996818f},
      {Ease::InElastic, 0.5f, -0.015625f},  {Ease::OutElastic, 0.5f, 1.015625f},
      {Ease::InOutElastic, 0.25f, 0.0119694f},
      {Ease::OutBounce, 0.5f, 0.765625f},   {Ease::OutBounce, 1 / 2.75f, 1.0f}, {Ease::InBounce, 0.5f, 0.234375f},
      {Ease::InOutBounce, 0.25f, 0.1171875f},
  };
  for (const EasePoint& p : points)
    EXPECT_NEAR(ease(p.ease, p.u), p.expected, 2e-5f) << easeName(p.ease) << " at " << p.u;
}

TEST(tween_easing, EveryCurveStartsAt0AndEndsAtExactly1WithoutAJump) {
  // Walks the enum by number, which needs the enumerators to run from 0 to kEaseCount - 1 without
  // gaps.
  for (int i = 0; i < kEaseCount; ++i) {
    const Ease e = static_cast<Ease>(i);
    SCOPED_TRACE(easeName(e));
    // Exact comparison on purpose: a tween that ends on 0.9999999 would stop short of its target.
    EXPECT_EQ(ease(e, 0), 0.0f);
    EXPECT_EQ(ease(e, 1), 1.0f);
    // Input outside 0 to 1 is held at the nearer end, so a late frame cannot push a curve past its
    // final value.
    EXPECT_EQ(ease(e, -0.5f), 0.0f);
    EXPECT_EQ(ease(e, 1.5f), 1.0f);
    // A formula that is off at its ends would be hidden by the exact end values; look right next to
    // them (close enough for the circ curves, whose slope is vertical at one end).
    EXPECT_NEAR(ease(e, 1e-6f), 0.0f, 3e-3f);
    // InCirc is 1 - sqrt(1 - u * u), which here is about 1 - sqrt(0.000002) = 0.9986. That is
    // 0.0014 away from 1, inside the 0.003 allowed, while a tolerance of 0.001 would reject a
    // correct curve.
    EXPECT_NEAR(ease(e, 1 - 1e-6f), 1.0f, 3e-3f);
  }
}

TEST(tween_easing, CurvesThatDoNotOvershootRiseSteadilyWithin0And1) {
  for (int i = 0; i < kEaseCount; ++i) {
    const Ease e = static_cast<Ease>(i);
    const std::string name = easeName(e);
    // Chosen by name, so a new curve that leaves the 0 to 1 range must have Back or Elastic in its
    // name or be added to this condition like Spring.
    if (name.find("Back") != std::string::npos || name.find("Elastic") != std::string::npos || e == Ease::Spring)
      continue;
    const bool bounces = name.find("Bounce") != std::string::npos;
    float last = 0;
    for (int k = 1; k <= 1000; ++k) {
      const float v = ease(e, static_cast<float>(k) / 1000);
      // ASSERT stops the test at the first bad sample; EXPECT could print up to a thousand
      // failures for one broken curve.
      ASSERT_GE(v, 0.0f) << name;
      ASSERT_LE(v, 1.0f) << name;
      // Bounces dip between their bounces by design; the others never go back.
      if (!bounces) {
        // The small allowance absorbs float rounding between neighbouring samples on flat
        // stretches of a curve.
        ASSERT_GE(v, last - 1e-6f) << name << " at " << k;
      }
      last = v;
    }
  }
}

// Samples the curve at 1001 points and looks at its shape, not at fixed values: the highest point
// must lie between 1.05 and 1.3, and the tail must stay within 0.02 of 1 from the three late
// samples on.
TEST(tween_easing, SpringOvershootsThenSettlesOn1) {
  float peak = 0;
  int crossingsAbove = 0;
  bool above = false;
  for (int k = 0; k <= 1000; ++k) {
    const float v = ease(Ease::Spring, static_cast<float>(k) / 1000);
    peak = std::max(peak, v);
    // Counts upward crossings only. above still holds the state of the previous sample here, so a
    // run of samples over 1 counts once; updating it before this line would keep the count at 0.
    if (v > 1 && !above) ++crossingsAbove;
    above = v > 1;
  }
  EXPECT_GT(peak, 1.05f);
  EXPECT_LT(peak, 1.3f);
  EXPECT_GE(crossingsAbove, 1);
  for (float u : {0.9f, 0.95f, 0.99f}) EXPECT_NEAR(ease(Ease::Spring, u), 1.0f, 0.02f) << u;
}

// The accepted spellings show the rule: case, hyphens, underscores and spaces make no difference,
// and a leading "ease" is optional. The refused ones show its limits: a family needs its direction
// ("bounce" alone fails), and a name must match whole, so neither "outBounc" nor "linearx" is
// taken.
TEST(tween_easing, NamesAreReadInEveryWritingTheGameUses) {
  const std::pair<const char*, Ease> good[] = {
      {"linear", Ease::Linear},          {"easeOutBounce", Ease::OutBounce}, {"outBounce", Ease::OutBounce},
      {"out-bounce", Ease::OutBounce},   {"in-out-sine", Ease::InOutSine},   {"easeInOutSine", Ease::InOutSine},
      {"spring", Ease::Spring},          {"EASE_IN_BACK", Ease::InBack},     {"inoutquad", Ease::InOutQuad},
      {"ease-out-back", Ease::OutBack},  {"Ease In Elastic", Ease::InElastic},
  };
  for (auto& [name, e] : good) {
    // Must be an ASSERT: the next line dereferences the optional, which is undefined when it is
    // empty.
    ASSERT_TRUE(easeFromName(name).has_value()) << name;
    EXPECT_EQ(*easeFromName(name), e) << name;
  }
  for (const char* bad : {"", "ease", "bounce", "outBounc", "easeease", "in", "linearx"})
    EXPECT_FALSE(easeFromName(bad).has_value()) << bad;
  // Round trip over the whole enum, so a curve whose printed name cannot be read back is caught
  // even when it is not in the table above.
  for (int i = 0; i < kEaseCount; ++i) EXPECT_EQ(easeFromName(easeName(static_cast<Ease>(i))), static_cast<Ease>(i));
}

// What the scene loader offers a field; these tests only need the errors.
struct RecordingContext : LoadContext {
  // Grows by one per reported error; the load helper below returns its size.
  std::vector<std::string> errors;
  void error(const std::string& expected) override { errors.push_back(expected); }
  // Both defer overrides drop their callback, so a field that needs an object or component looked
  // up later would stay unset with this context.
  void deferObject(const nlohmann::json&, std::function<void(SceneObject)>) override {}
  void deferComponent(const nlohmann::json&, std::string, std::function<bool(Component*)>) override {}
};

TEST(tween_easing, SceneFieldsTakeEaseAndLoopModeByNameOrNumber) {
  Engine e;
  log::setEcho(false);
  auto probe = e.createObject("Probe").add<TweenProbe>();
  const TypeInfo& type = TweenProbe::staticType();
  // Loads one field the way scene data would and returns the number of errors. The context is new
  // for each call, so the count belongs to that load alone. The field name must be one registered
  // in describe(), as the result of findField is used without a check.
  auto load = [&](const char* field, const nlohmann::json& j) {
    RecordingContext ctx;
    type.findField(field)->load(*probe, j, ctx);
    return ctx.errors.size();
  };
  EXPECT_EQ(load("easeType", "easeOutBack"), 0u);
  EXPECT_EQ(probe->easeType, Ease::OutBack);
  EXPECT_EQ(load("easeType", static_cast<int>(Ease::InOutSine)), 0u);
  EXPECT_EQ(probe->easeType, Ease::InOutSine);
  EXPECT_EQ(load("loopType", "ping-pong"), 0u);
  EXPECT_EQ(probe->loopType, LoopMode::PingPong);
  // Plain numbers are the enum's own values, so reordering LoopMode would change what a stored 1
  // means.
  EXPECT_EQ(load("loopType", 1), 0u);
  EXPECT_EQ(probe->loopType, LoopMode::Loop);
  // Bad values are reported and leave the field alone.
  for (const nlohmann::json& bad : {nlohmann::json("wobble"), nlohmann::json(kEaseCount), nlohmann::json(-1),
                                    nlohmann::json(true)})
    EXPECT_EQ(load("easeType", bad), 1u) << bad;
  // 3 is one past the last mode, and 0.5 is refused instead of being cut down to 0. Likewise,
  // kEaseCount and true are refused above, so a boolean does not pass for 1.
  for (const nlohmann::json& bad : {nlohmann::json("sideways"), nlohmann::json(3), nlohmann::json(0.5)})
    EXPECT_EQ(load("loopType", bad), 1u) << bad;
  // Still the values from the last good loads, which shows that none of the bad ones was written
  // before it was rejected.
  EXPECT_EQ(probe->easeType, Ease::InOutSine);
  EXPECT_EQ(probe->loopType, LoopMode::Loop);
}

// ---- tweens -----------------------------------------------------------------------------------

class tween : public ::testing::Test {
 protected:
  void SetUp() override {
    log::setEcho(false);
    // The log is reached through free functions and is not owned by the fixture, so the position
    // is noted here and errors() reads only from it onwards. Lines logged by an earlier test are
    // left out.
    logMark_ = log::count();
    probeObject_ = e.createObject("Probe");
    probe_ = probeObject_.add<TweenProbe>();
  }

  // Steps by a fixed 1/60 s, so frame counts map straight to seconds: 15 frames are 0.25 s and 30
  // frames are 0.5 s.
  void frames(int n) {
    for (int i = 0; i < n; ++i) e.step(1.0 / 60);
  }
  std::vector<std::string> errors() const {
    std::vector<std::string> out;
    // rfind with position 0 can match only at the start of the line, so a line that mentions
    // "error:" further on is not counted.
    for (auto& line : log::since(logMark_))
      if (line.rfind("error:", 0) == 0) out.push_back(line);
    return out;
  }
  TweenProbe& probe() { return *probe_; }

  // Declared before the handles below, so it is built first and destroyed last: members go in
  // reverse order, and the handles are gone before the engine is.
  Engine e{EngineOptions{.rendering = false}};
  SceneObject probeObject_;
  Ref<TweenProbe> probe_;
  std::size_t logMark_ = 0;
};

// Frame 15 of 30 is the midpoint: x = (0.7 + 0.2) / 2 = 0.45 and y = (1.3 - 2.9) / 2 = -0.8. Frame
// 29 must still be short of the end with no completion, and frame 30 must deliver both.
TEST_F(tween, AMoveLandsOnItsTargetAtItsDurationAndCompletesOnceWithItsArgument) {
  SceneObject box = e.createObject("Box");
  box.setPosition({0.7f, 1.3f, 0});  // values where from + (to - from) * 1 misses the target
  Vec3 seenAtCompletion{-1, -1, -1};
  // The two onComplete calls do not replace each other: one names a method on the probe, the other
  // is a function, and both run at the end.
  TweenId id = Tween::moveTo(box, Vec3{0.2f, -2.9f, 0}, 0.5f)
                   .onComplete(probeObject_, "DoneWith", 7)
                   .onComplete([&] { seenAtCompletion = box.position(); })
                   .start();
  EXPECT_TRUE(isTweenRunning(id));
  frames(15);
  EXPECT_TRUE(near(box.position(), {0.45f, -0.8f, 0}));
  frames(14);
  EXPECT_TRUE(probe().completions.empty());
  EXPECT_GT(box.position().y, -2.9f);
  frames(1);
  // Exact, unlike the midpoint check: the last update has to write the target itself and not an
  // interpolated value.
  EXPECT_EQ(box.position(), Vec3(0.2f, -2.9f, 0));
  EXPECT_EQ(seenAtCompletion, Vec3(0.2f, -2.9f, 0));  // the final value comes first
  EXPECT_EQ(probe().completions, std::vector<int>{7});
  // Half a second more, to show that a finished tween neither calls again nor stays in the count.
  frames(30);
  EXPECT_EQ(probe().completions, std::vector<int>{7});
  EXPECT_FALSE(isTweenRunning(id));
  EXPECT_EQ(tweenCount(box), 0);
  EXPECT_TRUE(errors().empty());
}

TEST_F(tween, AnEasedMoveFollowsItsCurve) {
  SceneObject box = e.createObject("Box");
  Tween::moveTo(box, Vec3{0, 10, 0}, 1.0f).ease(Ease::OutBack).start();
  frames(30);
  // OutBack is above 1 at the halfway point, so the box is past 10 here (about 10.88) and must
  // come back to exactly 10.
  EXPECT_NEAR(box.position().y, 10 * ease(Ease::OutBack, 0.5f), 1e-3f);
  frames(30);
  EXPECT_EQ(box.position(), Vec3(0, 10, 0));
}

TEST_F(tween, WorldAndLocalMovesUnderAMovedAndScaledParent) {
  struct Case {
    const char* name;
    bool local;
    bool toMarker;
    Vec3 world;  // where the child ends
  };
  // local() changes how a plain vector is read, but not where a marker is. With the parent at x =
  // 10 and scaled by 2, local x = 1 ends at 10 + 2 * 1 = 12 in the world, while the marker at (12,
  // 6) is reached either way.
  const Case cases[] = {
      {"world position", false, false, {1, 0, 0}},
      {"local position", true, false, {12, 0, 0}},  // local (1, 0) under a parent at 10 scaled 2
      {"marker, world", false, true, {12, 6, 0}},
      {"marker, local", true, true, {12, 6, 0}},  // still lands on the marker
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject parent = e.createObject("Parent");
    parent.setPosition({10, 0, 0});
    parent.setLocalScale({2, 2, 1});
    SceneObject child = e.createObject("Child", parent);
    SceneObject marker = e.createObject("Marker");
    marker.setPosition({12, 6, 0});
    Tween t = c.toMarker ? Tween::moveTo(child, marker, 0.5f) : Tween::moveTo(child, Vec3{1, 0, 0}, 0.5f);
    // The result is ignored, so this relies on local() changing t itself and not returning a
    // changed copy. Nothing runs until start().
    if (c.local) t.local();
    t.start();
    frames(30);
    EXPECT_TRUE(near(child.position(), c.world));
  }
}

// The parent jumps up by 50 in mid-flight. A tween that stored a local path would carry the child
// along; here the world position stays on the line, 6 * 0.75 = 4.5 at frame 45, and the local y
// ends at 0 - 50 = -50 to make up for the parent.
TEST_F(tween, AWorldMoveKeepsItsWorldPathWhileTheParentMoves) {
  SceneObject parent = e.createObject("Parent");
  SceneObject child = e.createObject("Child", parent);
  Tween::moveTo(child, Vec3{6, 0, 0}, 1.0f).start();
  frames(30);
  parent.setPosition({0, 50, 0});
  frames(15);
  EXPECT_TRUE(near(child.position(), {4.5f, 0, 0}));
  frames(15);
  EXPECT_TRUE(near(child.position(), {6, 0, 0}));
  EXPECT_TRUE(near(child.localPosition(), {6, -50, 0}));
}

// The given value is the start and the object's own value is the end. The scale therefore grows
// from 0 to 2, showing 2 / 60 after one frame, and the undelayed move falls from 4 by 4 / 30 per
// frame.
TEST_F(tween, FromTweensJumpToTheGivenValueAndReturnToWhereTheObjectWas) {
  SceneObject box = e.createObject("Box");
  box.setPosition({1, 0, 0});
  box.setLocalScale({2, 2, 2});
  SceneObject source = e.createObject("Source");
  source.setPosition({0, 4, 0});
  Tween::moveFrom(box, Vec3{5, 0, 0}, 1.0f).delay(0.5f).start();
  Tween::scaleFrom(box, {0, 0, 0}, 1.0f).start();
  SceneObject other = e.createObject("Other");
  Tween::moveFrom(other, source, 0.5f).start();

  frames(1);
  EXPECT_TRUE(near(box.localScale(), Vec3{2, 2, 2} * (1.0f / 60)));
  EXPECT_TRUE(near(other.position(), {0, 4 - 4.0f / 30, 0}));
  frames(29);  // 0.5 s: the delayed move starts from 5
  EXPECT_TRUE(near(box.position(), {5, 0, 0}));
  EXPECT_EQ(other.position(), Vec3(0, 0, 0));
  frames(30);
  // Halfway between the given 5 and the box's own 1. The move began at frame 30, so frame 60 is
  // its middle and frame 90 its end.
  EXPECT_TRUE(near(box.position(), {3, 0, 0}));
  EXPECT_EQ(box.localScale(), Vec3(2, 2, 2));
  frames(30);
  EXPECT_EQ(box.position(), Vec3(1, 0, 0));
}

// Both ends are changed during the delay. Had they been read at the request, the tween would run
// from 0 to 4; it runs from 2 to 6 instead, so frame 45 shows (2 + 6) / 2 = 4.
TEST_F(tween, ADelayWaitsAndTheStartAndTargetAreReadWhenItEnds) {
  SceneObject box = e.createObject("Box");
  SceneObject marker = e.createObject("Marker");
  marker.setPosition({4, 0, 0});
  Tween::moveTo(box, marker, 0.5f).delay(0.5f).start();
  frames(15);
  EXPECT_EQ(box.position(), Vec3(0, 0, 0));
  box.setPosition({2, 0, 0});
  marker.setPosition({6, 0, 0});
  frames(15);  // 0.5 s: starts from 2 towards 6
  EXPECT_TRUE(near(box.position(), {2, 0, 0}));
  marker.setPosition({100, 0, 0});  // read once, at the start
  frames(15);
  EXPECT_TRUE(near(box.position(), {4, 0, 0}));
  frames(15);
  EXPECT_EQ(box.position(), Vec3(6, 0, 0));
}

TEST_F(tween, ATargetObjectGoneBeforeTheStartEndsTheTweenWithOneLine) {
  SceneObject box = e.createObject("Box");
  SceneObject marker = e.createObject("Marker");
  // The marker is needed when the delay ends, at 0.2 s or about frame 12, but is destroyed before
  // the first step. The tween then ends without moving the box or calling its completion.
  TweenId id = Tween::moveTo(box, marker, 0.5f).delay(0.2f).onComplete(probeObject_, "Done").start();
  e.destroy(marker);
  frames(30);
  EXPECT_FALSE(isTweenRunning(id));
  EXPECT_EQ(box.position(), Vec3(0, 0, 0));
  EXPECT_TRUE(probe().completions.empty());
  // Many frames pass after the failure, so a single line also shows that the tween was dropped and
  // not tried again on each frame.
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_NE(errors()[0].find("tween moveTo on Box"), std::string::npos) << errors()[0];
}

// moveTo and moveFrom compete for the same property, so the second request stops the first at x =
// 5. It then returns the box to that point, not to the old target at 10, and only completion 2
// arrives.
TEST_F(tween, ANewRequestTakesOverItsPropertyAndStopsTheOldOneSilently) {
  SceneObject box = e.createObject("Box");
  TweenId first = Tween::moveTo(box, Vec3{10, 0, 0}, 1.0f).onComplete(probeObject_, "DoneWith", 1).start();
  TweenId scale = Tween::scaleTo(box, {3, 3, 3}, 1.0f).start();
  frames(30);
  const Vec3 halfway = box.position();
  TweenId second = Tween::moveFrom(box, Vec3{0, 5, 0}, 0.5f).onComplete(probeObject_, "DoneWith", 2).start();
  EXPECT_FALSE(isTweenRunning(first));
  EXPECT_TRUE(isTweenRunning(second));
  EXPECT_TRUE(isTweenRunning(scale));  // another property
  EXPECT_EQ(tweenCount(box), 2);
  frames(60);
  EXPECT_EQ(box.position(), halfway);
  EXPECT_EQ(box.localScale(), Vec3(3, 3, 3));
  EXPECT_EQ(probe().completions, std::vector<int>{2});
}

// The key is the update target together with the method name. a and b share the name but not the
// object, so both live; a2 matches a in both and replaces it.
TEST_F(tween, ValueTweensTakeOverOnlyTheSameUpdateMethod) {
  SceneObject owner = e.createObject("Owner");
  auto other = e.createObject("Other").add<TweenProbe>();
  TweenId a = Tween::value(owner, 0, 1, 1).onUpdate(probeObject_, "SetAlpha").start();
  TweenId b = Tween::value(owner, 0, 1, 1).onUpdate(other.object(), "SetAlpha").start();
  TweenId c = Tween::value(owner, 0, 1, 1).onUpdate([](float) {}).start();
  EXPECT_TRUE(isTweenRunning(a) && isTweenRunning(b) && isTweenRunning(c));
  TweenId a2 = Tween::value(owner, 5, 6, 1).onUpdate(probeObject_, "SetAlpha").start();
  // Has no update at all, yet replaces c, which has only a function: value tweens on one owner
  // that name no method count as the same one.
  TweenId c2 = Tween::value(owner, 5, 6, 1).start();
  EXPECT_FALSE(isTweenRunning(a));
  EXPECT_FALSE(isTweenRunning(c));
  EXPECT_TRUE(isTweenRunning(b) && isTweenRunning(a2) && isTweenRunning(c2));
  frames(1);
  EXPECT_GE(probe().values.back(), 5.0f);
}

// The delay of the second tween ends on frame 30, the very frame on which the first one finishes.
// The first must still reach 2 and report 1 before it is taken over, whichever of the two is
// visited first.
TEST_F(tween, ADelayedRequestTakesOverOnlyWhenItsDelayEnds) {
  // A pulse: up now, back down once the first half is over.
  SceneObject badge = e.createObject("Badge");
  // Ends first; sweeping it out moves the later tweens around, so their order in the walk is not
  // the order they were started in.
  Tween::value(probeObject_, 0, 1, 0.1f).start();
  Tween::scaleTo(badge, {2, 2, 2}, 0.5f).onComplete(probeObject_, "DoneWith", 1).start();
  Tween::scaleTo(badge, {1, 1, 1}, 0.5f).delay(0.5f).onComplete(probeObject_, "DoneWith", 2).start();
  // Both count, as a waiting tween is already part of the object's total.
  EXPECT_EQ(tweenCount(badge), 2);
  frames(30);
  EXPECT_EQ(badge.localScale(), Vec3(2, 2, 2));
  frames(30);
  EXPECT_EQ(badge.localScale(), Vec3(1, 1, 1));
  EXPECT_EQ(probe().completions, (std::vector<int>{1, 2}));
}

// At the pause the move is at 3 and the scale has run for 0.25 s after its delay. The 30 paused
// frames must cost nothing: 30 more after the resume finish the move, while the scale, at 0.75 s
// of 1, and the spin are still under way.
TEST_F(tween, PauseResumeStopAndCountActOnEveryTweenOfTheObject) {
  SceneObject box = e.createObject("Box");
  SceneObject bystander = e.createObject("Bystander");
  Tween::moveTo(box, Vec3{6, 0, 0}, 1.0f).onComplete(probeObject_, "Done").start();
  Tween::scaleTo(box, {3, 3, 3}, 1.0f).delay(0.25f).start();
  TweenId spin = Tween::rotateTo(box, {0, 0, 90}, 2.0f).start();
  Tween::moveTo(bystander, Vec3{6, 0, 0}, 1.0f).start();
  EXPECT_EQ(tweenCount(box), 3);
  frames(30);
  pauseTweens(box);
  const Vec3 held = box.position();
  const Vec3 heldScale = box.localScale();
  frames(30);
  EXPECT_EQ(box.position(), held);
  EXPECT_EQ(box.localScale(), heldScale);
  EXPECT_EQ(tweenCount(box), 3);  // paused tweens still count
  EXPECT_TRUE(isTweenRunning(spin));
  EXPECT_EQ(bystander.position(), Vec3(6, 0, 0));

  // A request made while paused runs.
  Tween::moveTo(bystander, Vec3{0, 0, 0}, 0.5f).start();
  resumeTweens(box);
  frames(30);
  EXPECT_TRUE(near(box.position(), {6, 0, 0}));
  EXPECT_EQ(probe().completions, std::vector<int>{-1});
  EXPECT_EQ(bystander.position(), Vec3(0, 0, 0));

  stopTween(spin);
  EXPECT_FALSE(isTweenRunning(spin));
  // Only the scale is left: the move has completed and the spin was just stopped.
  EXPECT_EQ(tweenCount(box), 1);
  stopTweens(box);
  EXPECT_EQ(tweenCount(box), 0);
  const Vec3 scaleAtStop = box.localScale();
  frames(30);
  // Stopping leaves the value where it was; it neither jumps to the target nor returns to the
  // start, and it sends no completion.
  EXPECT_EQ(box.localScale(), scaleAtStop);
  EXPECT_EQ(probe().completions, std::vector<int>{-1});
  // Stopping what already ended, or an object without tweens, does nothing.
  stopTween(spin);
  stopTweens(box);
  EXPECT_EQ(tweenCount(SceneObject{}), 0);
}

TEST_F(tween, LoopsRestartAndPingPongsTurnBackWithACompletionPerCycle) {
  struct Expect {
    // Absolute, not a step count; the loop below advances by the difference from the previous
    // entry.
    int frame;  // frames since the start
    float x;
    int completions;
  };
  struct Case {
    LoopMode mode;
    std::vector<Expect> expect;
  };
  // A cycle boundary shows the end value of the cycle that just finished: Loop is at 6 on frame 60
  // and restarts to 6 / 60 = 0.1 on frame 61, while PingPong turns back to 5.9. Frame 600 would
  // reveal drift, since ten cycles must still land exactly on a boundary.
  const Case cases[] = {
      {LoopMode::Loop, {{30, 3, 0}, {60, 6, 1}, {61, 0.1f, 1}, {90, 3, 1}, {120, 6, 2}, {600, 6, 10}}},
      // PingPong: each leg is a cycle.
      {LoopMode::PingPong, {{30, 3, 0}, {60, 6, 1}, {61, 5.9f, 1}, {90, 3, 1}, {120, 0, 2}, {150, 3, 2}, {600, 0, 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode == LoopMode::Loop ? "loop" : "ping-pong");
    SceneObject box = e.createObject("Box");
    int completions = 0;
    Tween::moveTo(box, Vec3{6, 0, 0}, 1.0f).loop(c.mode).onComplete([&] { ++completions; }).start();
    int frame = 0;
    for (const Expect& x : c.expect) {
      frames(x.frame - frame);
      frame = x.frame;
      EXPECT_NEAR(box.position().x, x.x, 1e-3f) << "frame " << x.frame;
      EXPECT_EQ(completions, x.completions) << "frame " << x.frame;
    }
    // A looping tween does not end by itself, so it must be stopped before the next case.
    EXPECT_EQ(tweenCount(box), 1);
    stopTweens(box);
  }
}

TEST_F(tween, NeighbouringTweensThatCallNothingEachKeepTheirOwnCurveDurationLoopAndDelay) {
  // Side by side in the walk, each box's move and scale differ from the box before in one
  // thing only (or in nothing): no tween may show another's curve or cycle.
  struct Case {
    Ease ease;
    float duration;
    LoopMode loop;
    float delay;
  };
  const Case cases[] = {
      {Ease::InOutSine, 1, LoopMode::PingPong, 0},    {Ease::InOutSine, 1, LoopMode::PingPong, 0},
      {Ease::OutQuad, 1, LoopMode::PingPong, 0},      {Ease::InOutSine, 2, LoopMode::PingPong, 0},
      {Ease::InOutSine, 1, LoopMode::Loop, 0},        {Ease::InOutSine, 1, LoopMode::PingPong, 0.25f},
      {Ease::InOutSine, 1, LoopMode::None, 0},
  };
  // The eased fraction `seconds` after the start, worked out apart from the tween system.
  auto expected = [](const Case& c, double seconds) {
    const double t = std::max(0.0, seconds - c.delay);
    if (c.loop == LoopMode::None) return t >= c.duration ? 1.0f : ease(c.ease, static_cast<float>(t / c.duration));
    const double cycles = t / c.duration;
    const auto whole = static_cast<long long>(std::floor(cycles));
    const auto u = static_cast<float>(cycles - static_cast<double>(whole));
    return ease(c.ease, c.loop == LoopMode::PingPong && whole % 2 == 1 ? 1 - u : u);
  };
  std::vector<SceneObject> boxes;
  for (const Case& c : cases) {
    SceneObject box = e.createObject("Box");
    Tween::moveTo(box, Vec3{10, 0, 0}, c.duration).ease(c.ease).loop(c.loop).delay(c.delay).start();
    Tween::scaleTo(box, Vec3{3, 3, 1}, c.duration).ease(c.ease).loop(c.loop).delay(c.delay).start();
    boxes.push_back(box);
  }
  int frame = 0;
  // None of these frames falls on a whole cycle for any case. On one, this formula would give a
  // Loop u = 0, the start, where the tween itself still shows its end value.
  for (int at : {20, 80, 140}) {
    frames(at - frame);
    frame = at;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      const float f = expected(cases[i], at / 60.0);
      EXPECT_NEAR(boxes[i].position().x, 10 * f, 1e-4f) << "box " << i << ", frame " << at;
      // The scale runs from 1 to 3, hence 1 + 2 * f for the same fraction that moves the box from
      // 0 to 10.
      EXPECT_NEAR(boxes[i].localScale().x, 1 + 2 * f, 1e-4f) << "box " << i << ", frame " << at;
    }
  }
  EXPECT_EQ(tweenCount(boxes.back()), 0);  // the one without a loop has ended
  EXPECT_EQ(tweenCount(boxes.front()), 2);
}

TEST_F(tween, TimeScale0FreezesGameTimeTweensAndTheirDelaysButNotRealTimeOnes) {
  SceneObject game = e.createObject("Game");
  SceneObject delayed = e.createObject("Delayed");
  SceneObject real = e.createObject("Real");
  Tween::moveTo(game, Vec3{6, 0, 0}, 1.0f).start();
  Tween::moveTo(delayed, Vec3{6, 0, 0}, 0.5f).delay(0.5f).start();
  Tween::moveTo(real, Vec3{6, 0, 0}, 1.0f).realTime().onComplete(probeObject_, "Done").start();
  // The engine still steps with 1/60 s, but game time stands still. After 60 such frames only the
  // realTime() tween has moved, and it has already completed.
  e.setTimeScale(0);
  frames(60);
  EXPECT_EQ(game.position(), Vec3(0, 0, 0));
  EXPECT_EQ(delayed.position(), Vec3(0, 0, 0));
  EXPECT_EQ(real.position(), Vec3(6, 0, 0));
  EXPECT_EQ(probe().completions, std::vector<int>{-1});
  e.setTimeScale(1);
  // One second covers both: the plain move needs all of it, and the other needs 0.5 s of delay
  // plus 0.5 s of movement, so neither may have used up any time while frozen.
  frames(60);
  EXPECT_EQ(game.position(), Vec3(6, 0, 0));
  EXPECT_EQ(delayed.position(), Vec3(6, 0, 0));
}

// Two ways to lose an object: box goes between frames, at frame 10, and crate goes during the
// update itself, when the value tween completes at 0.25 s. Neither may complete or log an error.
TEST_F(tween, ADestroyedObjectEndsItsTweensSilentlyEvenFromAnotherTweensCall) {
  SceneObject box = e.createObject("Box");
  SceneObject crate = e.createObject("Crate");
  // This one ends first in the frame's walk and takes a later tween's object with it.
  Tween::value(probeObject_, 0, 1, 0.25f).onComplete([&] { e.destroyNow(crate); }).start();
  TweenId boxMove = Tween::moveTo(box, Vec3{6, 0, 0}, 1.0f).onComplete(probeObject_, "Done").start();
  TweenId crateMove = Tween::moveTo(crate, Vec3{6, 0, 0}, 1.0f).onComplete(probeObject_, "Done").start();
  frames(10);
  e.destroy(box);
  frames(60);
  EXPECT_FALSE(isTweenRunning(boxMove));
  EXPECT_FALSE(isTweenRunning(crateMove));
  EXPECT_TRUE(probe().completions.empty());
  EXPECT_TRUE(errors().empty());
}

// Switching off the parent is enough to hold the child's tween. The 45 inactive frames are not
// made up afterwards: 30 before and 30 after add up to the full second, so frame 29 after the
// return is still too early.
TEST_F(tween, AnInactiveObjectHoldsItsTweensUntilItIsActiveAgain) {
  SceneObject parent = e.createObject("Parent");
  SceneObject child = e.createObject("Child", parent);
  Tween::moveTo(child, Vec3{6, 0, 0}, 1.0f).onComplete(probeObject_, "Done").start();
  frames(30);
  parent.setActive(false);
  frames(45);
  EXPECT_TRUE(near(child.position(), {3, 0, 0}));
  EXPECT_EQ(tweenCount(child), 1);
  parent.setActive(true);
  frames(29);
  EXPECT_TRUE(probe().completions.empty());
  frames(1);
  EXPECT_EQ(child.position(), Vec3(6, 0, 0));
  EXPECT_EQ(probe().completions, std::vector<int>{-1});
}

TEST_F(tween, RotationTakesTheShorterWayRoundAndLandsOnTheGivenAngle) {
  struct Case {
    float from, to, halfway;
    bool local;
    bool parented;  // under a parent turned 30 degrees
  };
  // From 350 to 10 the short way is +20 through 0, not -340 through 180, and 10 to 350 is the same
  // path reversed. At exactly half a turn, 0 to 180, the expected direction is upwards through 90.
  // From 90 to 450 the difference is a whole turn, so the wheel stands still.
  const Case cases[] = {
      {350, 10, 0, false, false},
      {10, 350, 0, false, false},
      {0, 180, 90, false, false},
      {350, 10, 0, false, true},
      {0, -90, -45, true, true},
      {-50, 0, -25, true, true},
      {90, 450, 90, true, true},  // a whole turn is no turn
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to) + (c.local ? " local" : " world") +
                 (c.parented ? " parented" : ""));
    SceneObject parent = e.createObject("Parent");
    parent.setLocalRotationDegrees({0, 0, 30});
    // An empty handle leaves the wheel without a parent. With one, world angles must come out
    // right in spite of the parent's 30 degrees.
    SceneObject wheel = e.createObject("Wheel", c.parented ? parent : SceneObject{});
    auto angle = [&] { return c.local ? wheel.localRotationDegrees().z : wheel.rotationDegrees().z; };
    if (c.local) wheel.setLocalRotationDegrees({0, 0, c.from});
    else wheel.setRotationDegrees({0, 0, c.from});
    Tween t = Tween::rotateTo(wheel, {0, 0, c.to}, 1.0f);
    if (c.local) t.local();
    t.start();
    frames(30);
    EXPECT_TRUE(sameAngle(angle(), c.halfway));
    frames(30);
    EXPECT_TRUE(sameAngle(angle(), c.to));
    if (c.local) {
      // Compared as a number, not round the circle: after turning to 450 the local angle must read
      // 450 and not 90.
      EXPECT_EQ(angle(), c.to);  // reads back as given
    }
  }
}

TEST_F(tween, AValueTweenCallsItsUpdateMethodByNameThenCompletes) {
  std::vector<float> seen;
  Tween::value(probeObject_, 2, 4, 0.5f)
      .onUpdate(probeObject_, "SetAlpha")
      .onUpdate([&](float v) { seen.push_back(v); })
      .onComplete(probeObject_, "Done")
      .start();
  frames(15);
  // One call per frame and none at the start itself, so 15 frames give 15 values. The last is
  // halfway from 2 to 4.
  ASSERT_EQ(probe().values.size(), 15u);
  EXPECT_NEAR(probe().values.back(), 3.0f, 1e-4f);
  frames(15);
  EXPECT_EQ(probe().values.back(), 4.0f);
  EXPECT_EQ(probe().completions, std::vector<int>{-1});
  // The named method and the function receive the same numbers, in the same order.
  EXPECT_EQ(seen, probe().values);
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
  frames(5);
  // 0.5 s is 30 frames; the five further frames add no call.
  EXPECT_EQ(probe().values.size(), 30u);
}

TEST_F(tween, AnErrorInACallIsOneLogLineAndTheOtherTweensGoOn) {
  SceneObject box = e.createObject("Box");
  SceneObject crate = e.createObject("Crate");
  Tween::moveTo(box, Vec3{1, 0, 0}, 0.1f).onComplete([] { throw std::runtime_error("lid stuck"); }).start();
  // A missing method and a throwing one are handled differently: the first is reported once, the
  // second each time it throws, here on 0.1 * 60 = 6 frames. Both tweens belong to the same owner
  // but name different methods, so neither replaces the other.
  Tween::value(crate, 0, 1, 0.1f).onUpdate(probeObject_, "NoSuchMethod").start();
  Tween::value(crate, 0, 1, 0.1f).onUpdate(probeObject_, "Explode").start();
  Tween::scaleTo(crate, {2, 2, 2}, 0.1f).onComplete(crate, "Done").start();  // Crate has no behaviour
  SceneObject mover = e.createObject("Mover");
  Tween::moveTo(mover, Vec3{5, 0, 0}, 0.5f).start();
  frames(30);
  EXPECT_EQ(box.position(), Vec3(1, 0, 0));
  // This tween was started last and outlives the failing ones, so reaching 5 shows that their
  // errors did not cut the walk short.
  EXPECT_EQ(mover.position(), Vec3(5, 0, 0));
  int stuck = 0, missingUpdate = 0, exploded = 0, missingCompletion = 0;
  for (const std::string& line : errors()) {
    // Adds 1 for a line that contains the text and 0 otherwise, so each counter is a number of
    // matching lines.
    stuck += line.find("tween moveTo on Box: completion: lid stuck") != std::string::npos;
    missingUpdate += line.find("has no behaviour with a method NoSuchMethod") != std::string::npos;
    exploded += line.find("probe exploded") != std::string::npos;
    missingCompletion += line.find("tween scaleTo on Crate: Crate has no behaviour with a method Done") !=
                         std::string::npos;
  }
  EXPECT_EQ(stuck, 1);
  EXPECT_EQ(missingUpdate, 1);  // once per tween, not once a frame
  EXPECT_EQ(exploded, 6);       // every update that threw: 0.1 s of frames
  EXPECT_EQ(missingCompletion, 1);
}

// With no duration there is no cycle to repeat, so even PingPong applies its end value, completes
// once and ends. The delay still counts for the move, which stays at 0 on frame 1 and lands on
// frame 30.
TEST_F(tween, AZeroDurationAppliesTheFinalValueAtTheFirstUpdateAndCompletesOnce) {
  SceneObject box = e.createObject("Box");
  Tween::scaleTo(box, {2, 2, 2}, 0).loop(LoopMode::PingPong).onComplete(probeObject_, "Done").start();
  Tween::moveTo(box, Vec3{3, 0, 0}, 0).delay(0.5f).start();
  frames(1);
  EXPECT_EQ(box.localScale(), Vec3(2, 2, 2));
  EXPECT_EQ(box.position(), Vec3(0, 0, 0));
  frames(29);
  EXPECT_EQ(box.position(), Vec3(3, 0, 0));
  frames(10);
  EXPECT_EQ(probe().completions, std::vector<int>{-1});
  EXPECT_EQ(tweenCount(box), 0);
}

TEST_F(tween, ACompletionMayStartTheNextTweenOfTheSameProperty) {
  SceneObject box = e.createObject("Box");
  // Declared ahead of the assignment because the completion reads it by reference. That works
  // because the completion runs during frames(), after start() has returned the id.
  TweenId first{};
  // Both start with values the checks below reject, so a completion that never ran cannot pass.
  int countInside = -1;
  bool runningInside = true;
  first = Tween::moveTo(box, Vec3{3, 0, 0}, 0.5f)
              .onComplete([&] {
                countInside = tweenCount(box);
                runningInside = isTweenRunning(first);
                Tween::moveTo(box, Vec3{0, 0, 0}, 0.5f).start();
              })
              .start();
  frames(30);
  // The finished tween is already out of the count when its completion runs. The new move of the
  // same property therefore has nothing to replace and is the one tween counted after the frame.
  EXPECT_EQ(countInside, 0);
  EXPECT_FALSE(runningInside);
  EXPECT_EQ(tweenCount(box), 1);
  frames(30);
  EXPECT_EQ(box.position(), Vec3(0, 0, 0));
}

TEST_F(tween, APlainRequestStartsATweenAndADestroyedObjectRaises) {
  SceneObject box = e.createObject("Box");
  box.setPosition({1, 1, 0});
  // Does by hand what the builder calls do elsewhere. MoveBy adds to the position at the start, so
  // (1, 1, 0) plus (2, 0, 0) gives (3, 1, 0).
  TweenRequest r;
  r.kind = TweenKind::MoveBy;
  r.vector = {2, 0, 0};
  r.durationSeconds = 0.5f;
  r.completeTarget = probeObject_;
  r.completeMethod = "DoneWith";
  r.completeArg = 4;
  startTween(box, r);
  frames(30);
  EXPECT_EQ(box.position(), Vec3(3, 1, 0));
  EXPECT_EQ(probe().completions, std::vector<int>{4});

  // destroyNow takes effect at once, so the same request that worked before must now raise. An
  // empty handle is refused in the same way.
  e.destroyNow(box);
  EXPECT_THROW(startTween(box, r), EngineError);
  EXPECT_THROW(Tween::moveTo(SceneObject{}, Vec3{}, 1).start(), EngineError);
}

}  // namespace
