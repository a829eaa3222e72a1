// The Animator component: states, boolean parameters, transitions and freezing.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "tests/engine/anim/anim_test_support.h"

using namespace engine;

namespace {

// A quarter second is exact in binary, so the poses can be compared at exact times.
constexpr double kFrame = 0.25;

// Idle bobs up, Talk widens, Wave turns once and goes back to Idle at its end.
constexpr const char* kController = R"({
  "parameters": {"Lipsing": false, "Waving": false},
  "states": [
    {"name": "Idle", "clip": {"wrap": "loop", "curves": [{"property": "localPosition.y", "keys": [[0, 0], [1, 1]]}]}},
    {"name": "Talk", "clip": {"wrap": "loop", "curves": [{"property": "localScale.x", "keys": [[0, 2], [1, 3]]}]}},
    {"name": "Wave", "loop": false, "clip": {"curves": [{"property": "localRotationDegrees.z", "keys": [[0, 0], [1, 90]]}]}}
  ],
  "transitions": [
    {"from": "Idle", "to": "Talk", "when": {"Lipsing": true}},
    {"from": "Talk", "to": "Idle", "when": {"Lipsing": false}},
    {"from": "any", "to": "Wave", "when": {"Waving": true}},
    {"from": "Wave", "to": "Idle", "exitTime": 1}
  ]
})";

struct AnimatorTest : anim_test::QuietLog {
  Engine e;
  SceneObject g;
  Ref<Animator> animator;
  void SetUp() override {
    QuietLog::SetUp();
    std::string error;
    ControllerRef c = parseControllerText(kController, "Princess", error);
    ASSERT_TRUE(c) << error;
    g = e.createObject("Princess");
    // Kept inactive until the controller is set, because enabling is what enters the default
    // state.
    g.setActive(false);
    animator = g.add<Animator>();
    animator->controller = c;
    g.setActive(true);
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) e.step(kFrame);
  }
};

TEST_F(AnimatorTest, BoolParametersChooseTheTransitions) {
  EXPECT_EQ(animator->currentStateName(), "Idle") << "the default state starts on enable";
  // The first step samples 0, so three steps reach 0.5 and Idle's y is 0.5.
  steps(3);
  EXPECT_FLOAT_EQ(g.localPosition().y, 0.5f);

  animator->setBool("Lipsing", true);
  EXPECT_TRUE(animator->getBool("Lipsing"));
  EXPECT_EQ(animator->currentStateName(), "Idle") << "transitions are taken in the late phase";
  // Idle is left in this step's late phase and Talk is sampled at 0 straight away. The two steps
  // after it reach 0.5, where the scale is 2 + 0.5 = 2.5.
  steps(1);
  EXPECT_EQ(animator->currentStateName(), "Talk");
  EXPECT_FLOAT_EQ(g.localScale().x, 2) << "the new state shows its first pose in the same frame";
  steps(2);
  EXPECT_FLOAT_EQ(g.localScale().x, 2.5f);

  animator->setBool("Lipsing", false);
  steps(1);
  EXPECT_EQ(animator->currentStateName(), "Idle");
  EXPECT_FLOAT_EQ(g.localPosition().y, 0) << "a state entered again starts from its beginning";

  animator->setBool("Waving", true);
  steps(1);
  EXPECT_EQ(animator->currentStateName(), "Wave") << "an 'any' transition leaves whatever state";
  // Waving stays true, so the "any" transition still matches in each of these steps. If it could
  // enter its own target the angle would stay at 0; instead it reaches 90 * 0.5 = 45.
  steps(2);
  EXPECT_FLOAT_EQ(g.localRotationDegrees().z, 45) << "and does not restart its own target while it holds";

  // Setting an unknown name is logged and creates no parameter, so reading it back gives false.
  animator->setBool("Nope", true);
  EXPECT_FALSE(animator->getBool("Nope"));
  EXPECT_TRUE(log::contains("no parameter named 'Nope'"));
}

TEST_F(AnimatorTest, PlayJumpsToAStateAndExitTimeLeavesIt) {
  steps(2);
  EXPECT_TRUE(animator->play("Wave"));
  EXPECT_EQ(animator->currentStateName(), "Wave") << "play() changes the state at once";
  // play() changes the state at once, but the pose waits for this step, which samples time 0.
  steps(1);
  EXPECT_FLOAT_EQ(g.localRotationDegrees().z, 0);
  // Samples 0.25, 0.5 and 0.75, giving 90 * 0.75 = 67.5, still short of the exit time.
  steps(3);
  EXPECT_EQ(animator->currentStateName(), "Wave");
  EXPECT_FLOAT_EQ(g.localRotationDegrees().z, 67.5f);
  // Samples time 1 first and takes the exit in the late phase. Idle does not animate the rotation,
  // so the 90 degrees remain.
  steps(1);
  EXPECT_EQ(animator->currentStateName(), "Idle") << "exit time 1: after one whole pass";
  EXPECT_FLOAT_EQ(g.localRotationDegrees().z, 90) << "the pass was shown to its end";

  // An unknown name is refused and the current state stays as it was.
  EXPECT_FALSE(animator->play("Dance"));
  EXPECT_EQ(animator->currentStateName(), "Idle");
  EXPECT_TRUE(log::contains("no state named 'Dance'"));
}

TEST_F(AnimatorTest, DisabledAnimatorIsFrozen) {
  steps(3);
  animator->setEnabled(false);
  // The parameter is stored while the animator is frozen, but its transition waits for the first
  // step after enabling.
  animator->setBool("Lipsing", true);
  steps(4);
  EXPECT_EQ(animator->currentStateName(), "Idle");
  EXPECT_FLOAT_EQ(g.localPosition().y, 0.5f);
  animator->setEnabled(true);
  steps(1);
  EXPECT_EQ(animator->currentStateName(), "Talk") << "enabled again, it goes on with the parameters set meanwhile";

  // An animator disabled from the start (a butterfly that waits in the scene) starts on enable.
  auto other = e.createObject("Butter");
  other.setActive(false);
  auto late = other.add<Animator>();
  late->controller = animator->controller;
  // Disabled while the object is still inactive, so activating the object alone does not enter a
  // state.
  late->setEnabled(false);
  other.setActive(true);
  steps(2);
  EXPECT_EQ(late->currentStateName(), "");
  late->setEnabled(true);
  // Entered on enabling, before any step. Both animators share one controller, yet this one is in
  // Idle while the other is in Talk: the current state belongs to the animator.
  EXPECT_EQ(late->currentStateName(), "Idle");
}

TEST(AnimatorController, BrokenControllersAreReportedWithThePlace) {
  // Each text has one mistake, and the fragment starts with the path to it, with list positions
  // counted from 0: "/states/1/name" is the second state's name. The clip and defaultState cases
  // check only the place, not the wording.
  struct Case {
    const char* text;
    const char* fragment;
  } cases[] = {
      {R"({"states": []})", "/states: expected a non-empty array"},
      {R"({"states": [{"name": "A"}, {"name": "A"}]})", "/states/1/name: a second state named \"A\""},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B"}]})", "/transitions/0/to: no state named \"B\""},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "any", "to": "A", "when": {"Go": true}}]})",
       "/transitions/0/when/Go: no parameter named \"Go\""},
      {R"({"parameters": {"Go": 1}, "states": [{"name": "A"}]})", "/parameters/Go: expected true or false"},
      {R"({"states": [{"name": "A", "clip": {"wrap": "never"}}]})", "/states/0/clip"},
      {R"({"states": [{"name": "A"}], "defaultState": "B"})", "/defaultState"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(parseControllerText(c.text, "Bad", error)) << c.text;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << "error: " << error;
  }
}

}  // namespace
