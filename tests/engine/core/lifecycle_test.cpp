// The lifecycle of behaviours and the order of a frame.
#include <gtest/gtest.h>

#include <type_traits>

#include "engine/core/registry_impl.h"
#include "engine/platform/log.h"
#include "tests/engine/core/recorder.h"

using namespace engine;
using testing_support::journal;
using testing_support::Recorder;

// These tests run an Engine frame by frame with step() and compare the lines that behaviours
// append to the shared journal. Recorder writes a line per callback under its label, so one
// journal shows both which callbacks ran and in what order. Small local behaviours create or
// destroy objects from inside a frame, to check that the walk copes with changes under way. The
// last tests check the callback mask of each type and the order in which each walk visits its
// behaviours. The journal and the log outlive a single test, so the fixture empties both before
// each one.
void Recorder::describe(TypeBuilder<Recorder>& t) {
  t.field("label", &Recorder::label).method("Ping", &Recorder::Ping).method("PingWith", &Recorder::PingWith);
}
ENGINE_REGISTER(Recorder)

namespace {

// The engine is a member, so each test gets a fresh one. What its destructor still journals after
// TearDown is dropped by the clear() in the next SetUp.
struct Lifecycle : ::testing::Test {
  void SetUp() override {
    journal().clear();
    log::setEcho(false);
    log::clear();
  }
  void TearDown() override { log::setEcho(true); }
  Engine e;
  static constexpr double kFrame = 1.0 / 60.0;
};

// The label is set after add(). On an active object creation and enabling have already run by then
// and are journalled as "r", while on an inactive one they come later and carry the given label.
Ref<Recorder> addRecorder(SceneObject g, const std::string& label) {
  auto r = g.add<Recorder>();
  r->label = label;
  return r;
}

TEST_F(Lifecycle, CallbacksRunInOrderFromCreationToDestruction) {
  auto g = e.createObject("A");
  auto r = g.add<Recorder>();  // added to an active object: create and enable at once
  EXPECT_EQ(journal(), (std::vector<std::string>{"r.create", "r.enable"}));
  e.step(kFrame);
  e.step(kFrame);
  // Only marks the object: the third step still gives it a full frame, so three "r.frame" lines
  // are wanted before "r.disable" and "r.destroy".
  e.destroy(g);
  EXPECT_TRUE(g.alive()) << "destroy takes effect at the end of the frame";
  e.step(kFrame);
  EXPECT_FALSE(g.alive());
  EXPECT_FALSE(r.alive());
  std::vector<std::string> want = {"r.create", "r.enable", "r.first", "r.frame", "r.frame",
                                   "r.frame", "r.disable", "r.destroy"};
  // Physics steps (0.02 s) interleave with frames of 1/60 s; drop them for this check.
  std::vector<std::string> got;
  for (auto& s : journal())
    if (s != "r.physics") got.push_back(s);
  EXPECT_EQ(got, want);
}

TEST_F(Lifecycle, InactiveObjectIsCreatedOnFirstActivationOnly) {
  auto g = e.createObject("A");
  // Must come before the Recorder is added, since adding to an active object creates and enables
  // it at once.
  g.setActive(false);
  addRecorder(g, "a");
  EXPECT_TRUE(journal().empty());
  e.step(kFrame);
  EXPECT_TRUE(journal().empty());
  g.setActive(true);
  EXPECT_EQ(journal(), (std::vector<std::string>{"a.create", "a.enable"}));
  // Going inactive and back gives another disable and enable but no second create.
  g.setActive(false);
  g.setActive(true);
  EXPECT_EQ(journal(), (std::vector<std::string>{"a.create", "a.enable", "a.disable", "a.enable"}));
}

TEST_F(Lifecycle, DisabledBehaviourIsCreatedButNotEnabledNorUpdated) {
  auto g = e.createObject("A");
  g.setActive(false);
  auto r = addRecorder(g, "a");
  // Set while the object is still inactive, so activation finds the behaviour disabled and runs
  // only its creation.
  r->setEnabled(false);
  g.setActive(true);
  e.step(kFrame);
  EXPECT_EQ(journal(), (std::vector<std::string>{"a.create"}));
  r->setEnabled(true);
  // The first step banked 1/60 s, less than a physics step of 0.02 s. This one brings the bank to
  // about 0.033 s, which pays for exactly one "a.physics".
  e.step(kFrame);
  EXPECT_EQ(journal(), (std::vector<std::string>{"a.create", "a.enable", "a.first", "a.physics", "a.frame"}));
}

TEST_F(Lifecycle, DeactivatingAParentDisablesTheWholeTree) {
  auto parent = e.createObject("P");
  auto child = e.createObject("C", parent);
  addRecorder(child, "c");
  // Drops the create and enable lines, so that only the effect of the parent remains to be
  // compared.
  journal().clear();
  parent.setActive(false);
  EXPECT_FALSE(child.activeInScene());
  // The child's own flag is untouched. It is inactive only through its parent, which is why the
  // two queries differ.
  EXPECT_TRUE(child.activeFlag());
  EXPECT_EQ(journal(), (std::vector<std::string>{"c.disable"}));
  e.step(kFrame);
  EXPECT_EQ(journal().size(), 1u) << "no frame callbacks while the parent is inactive";
}

TEST_F(Lifecycle, FrameRunsFirstFrameThenPhysicsStepsThenFrame) {
  auto g = e.createObject("A");
  addRecorder(g, "a");
  journal().clear();
  e.step(0.05);  // two whole physics steps of 0.02 s are banked, 0.01 s left over
  EXPECT_EQ(journal(), (std::vector<std::string>{"a.first", "a.physics", "a.physics", "a.frame"}));
  journal().clear();
  // The 0.01 s left over plus 0.01 s makes 0.02 s. The first-frame callback is not repeated.
  e.step(0.01);  // the left-over makes one more step
  EXPECT_EQ(journal(), (std::vector<std::string>{"a.physics", "a.frame"}));
}

TEST_F(Lifecycle, TimeScaleZeroStopsPhysicsButNotFrames) {
  auto g = e.createObject("A");
  addRecorder(g, "a");
  // Game time stands still at scale 0, so no physics time is banked, while real time still grows
  // to 10/60 s.
  e.setTimeScale(0);
  journal().clear();
  for (int i = 0; i < 10; ++i) e.step(kFrame);
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "a.physics"), 0);
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "a.frame"), 10);
  EXPECT_EQ(e.time().gameTime, 0.0);
  EXPECT_NEAR(e.time().realTime, 10 * kFrame, 1e-9);
}

TEST_F(Lifecycle, ErrorInACallbackIsLoggedAndTheFrameGoesOn) {
  auto a = e.createObject("A");
  auto ra = addRecorder(a, "a");
  ra->throwOnFrame = true;
  auto b = e.createObject("B");
  auto rb = addRecorder(b, "b");
  // A was enabled before B, so its error comes first in the walk and B's single frame shows that
  // the walk carried on.
  e.step(kFrame);
  EXPECT_EQ(rb->frames, 1);
  ASSERT_EQ(log::count(), 1u);
  EXPECT_NE(log::lines()[0].find("Recorder.onFrame on A: boom"), std::string::npos) << log::lines()[0];
}

TEST_F(Lifecycle, BehaviourEnabledDuringAFrameJoinsTheNextOne) {
  struct Spawner : Behaviour {
    // This local type has no registration of its own and borrows the TypeInfo of Recorder, whose
    // callback mask includes kFrame.
    const TypeInfo& type() const override { return Recorder::staticType(); }
    bool spawned = false;
    void onFrame() override {
      if (spawned) return;
      spawned = true;
      auto g = createObject("Late");
      addRecorder(g, "late");
    }
  };
  auto g = e.createObject("S");
  e.addComponent(g.id(), std::make_unique<Spawner>());
  e.step(kFrame);
  // The label is set after add(), so creation and enabling are journalled under the default label.
  EXPECT_EQ(journal(), (std::vector<std::string>{"r.create", "r.enable"})) << "no frame call in the frame it was made";
  e.step(kFrame);
  // Only the last line is compared, because the first-frame and physics callbacks of the new
  // behaviour come before its frame callback.
  EXPECT_EQ(journal().back(), "late.frame");
}

TEST_F(Lifecycle, DestroyingDuringAWalkSkipsTheDestroyedBehaviour) {
  struct Killer : Behaviour {
    const TypeInfo& type() const override { return Recorder::staticType(); }
    SceneObject victim;
    void onFrame() override { destroyNow(victim); }
  };
  auto k = e.createObject("K");
  auto v = e.createObject("V");
  auto killer = std::make_unique<Killer>();
  killer->victim = v;
  // The killer has to be added before the Recorder: the walk follows enable order, so V is
  // destroyed while its own frame call is still ahead.
  e.addComponent(k.id(), std::move(killer));
  addRecorder(v, "v");
  journal().clear();
  e.step(kFrame);
  EXPECT_FALSE(v.alive());
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "v.frame"), 0);
  EXPECT_EQ(journal().back(), "v.destroy");
}

}  // namespace

// ---- which callbacks a behaviour is listed for --------------------------------------------------

namespace {

// Behaviours that take different callbacks, each writing "<label>.<callback>".
class FrameOnly : public Behaviour {
  ENGINE_COMPONENT(FrameOnly)
  std::string label;
  void onFrame() override { journal().push_back(label + ".frame"); }
};
class PhysicsOnly : public Behaviour {
  ENGINE_COMPONENT(PhysicsOnly)
  std::string label;

 private:  // a private override counts as much as a public one
  void onPhysicsStep() override { journal().push_back(label + ".physics"); }
};
class FrameAndPhysics : public FrameOnly {
  ENGINE_COMPONENT(FrameAndPhysics)  // inherits FrameOnly's onFrame
  void onPhysicsStep() override { journal().push_back(label + ".physics"); }
};
class Quiet : public Behaviour {
  ENGINE_COMPONENT(Quiet)
  void onEnable() override {}  // a component callback, not one the frame walks
};

}  // namespace

// No fields are described. The tests set label directly and never copy these behaviours.
void FrameOnly::describe(TypeBuilder<FrameOnly>&) {}
ENGINE_REGISTER(FrameOnly)
void PhysicsOnly::describe(TypeBuilder<PhysicsOnly>&) {}
ENGINE_REGISTER(PhysicsOnly)
void FrameAndPhysics::describe(TypeBuilder<FrameAndPhysics>&) {}
ENGINE_REGISTER(FrameAndPhysics)
void Quiet::describe(TypeBuilder<Quiet>&) {}
ENGINE_REGISTER(Quiet)

namespace {

// The whole mask is compared, so a bit too many fails just as a missing one does. An inherited
// override counts, as in FrameAndPhysics, while Quiet's onEnable leaves the mask at 0.
TEST_F(Lifecycle, ATypeKnowsWhichCallbacksItOverrides) {
  struct Case {
    const TypeInfo& type;
    std::uint16_t callbacks;
  };
  const Case cases[] = {
      {FrameOnly::staticType(), callback::kFrame},
      {PhysicsOnly::staticType(), callback::kPhysicsStep},
      {FrameAndPhysics::staticType(), callback::kFrame | callback::kPhysicsStep},
      {Quiet::staticType(), 0},
      {Recorder::staticType(), callback::kFirstFrame | callback::kFrame | callback::kPhysicsStep},
  };
  for (const Case& c : cases) EXPECT_EQ(c.type.callbacks, c.callbacks) << c.type.name;
}

TEST_F(Lifecycle, EachWalkKeepsTheEnableOrderOfTheBehavioursThatTakeIt) {
  // The tag carries the behaviour type into the generic lambda, as its value holds nothing.
  auto add = [&](auto tag, const std::string& label) {
    using T = typename decltype(tag)::type;
    auto b = e.createObject(label).add<T>();
    // Quiet has no label member, so this assignment must not even be compiled for it.
    if constexpr (!std::is_same_v<T, Quiet>) b->label = label;
    return b;
  };
  auto a = add(std::type_identity<FrameOnly>{}, "a");
  add(std::type_identity<PhysicsOnly>{}, "b");
  add(std::type_identity<Quiet>{}, "q");
  add(std::type_identity<FrameAndPhysics>{}, "c");
  // Exactly one physics step, so each behaviour shows up at most once per walk. Both physics lines
  // come before the first frame line, although "a" was enabled first.
  e.step(0.02);
  EXPECT_EQ(journal(), (std::vector<std::string>{"b.physics", "c.physics", "a.frame", "c.frame"}));

  // Enabled again, a behaviour goes to the end of every list it is in.
  a->setEnabled(false);
  // The frame list goes from a, c to c, a. The physics list b, c is unchanged because "a" is not
  // in it.
  a->setEnabled(true);
  journal().clear();
  e.step(0.02);
  EXPECT_EQ(journal(), (std::vector<std::string>{"b.physics", "c.physics", "c.frame", "a.frame"}));
}

}  // namespace
