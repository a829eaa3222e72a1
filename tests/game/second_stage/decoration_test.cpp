// The drag-on decoration of the second-stage controller: counting the kinds and the wiggle of
// the next-level button, when each change shows, and which pictures go on which parts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/testing/harness.h"
#include "second_stage_room.h"

namespace {

using engine::SceneObject;
using engine::testing::Harness;
using game::Level2Manager;
using namespace second_stage_test;

// The options are named from one and the kinds run from zero, so kind 2 finds "Option3".
SceneObject option(Harness& h, int kind) { return h.find("Option" + std::to_string(kind + 1)); }

// Applies the change of kind 0 to 5, in the order of the options' tags ("FirstChange" is Option1,
// ...), with its option.
void apply(Harness& h, Level2Manager& second, int kind) {
  // The change is called straight on the controller, without a press or a drag, so these tests see
  // only what the controller does with the option it is handed.
  SceneObject o = option(h, kind);
  switch (kind) {
    case 0: second.FirstChange(o); break;
    case 1: second.changeBench(o); break;
    case 2: second.changeFountain(o); break;
    case 3: second.changeChair(o); break;
    case 4: second.changeFloor(o); break;
    case 5: second.changeVase(o); break;
    // FAIL() returns from this helper alone, so the calling test is marked failed but runs on to
    // its next line.
    default: FAIL() << "no change of kind " << kind;
  }
}

TEST(Decoration, FiveKindsMakeTheNextButtonWiggleSixOnTheTerraceAndFewerNeverDoHoweverOftenApplied) {
  // kinds is the number of different changes the scene needs before the button wiggles. The test
  // stops one short of it, then adds the missing one.
  struct Case {
    const char* scene;
    int kinds;
  };
  for (Case c : {Case{"Kitchen", 5}, Case{"Terrace", 6}}) {
    Harness h;
    Room r = enter(h, c.scene);
    SceneObject next = r.first.NextButtonLevel;
    ASSERT_TRUE(next.activeInScene());
    // The resting place is read before any change is applied, because every later position is
    // measured against it.
    const float restX = next.position().x;
    // In the kitchen this makes 3 x 4 = 12 calls and on the terrace 3 x 5 = 15, yet Count has to
    // end at 4 and 5, since a repeated kind adds nothing.
    for (int round = 0; round < 3; ++round)
      for (int kind = 0; kind < c.kinds - 1; ++kind) apply(h, r.second, kind);
    EXPECT_EQ(r.second.Count, c.kinds - 1) << c.scene << ": a kind counts once";
    // A second is longer than the 0.75 s that the slowest changes take to show, so a wiggle set
    // off by a late change would be seen here too.
    h.advance(1.0);
    EXPECT_EQ(engine::tweenCount(next), 0) << c.scene;
    EXPECT_FLOAT_EQ(next.position().x, restX);

    // This is the one kind still missing: 4, the floor, in the kitchen and 5, the vase, on the
    // terrace.
    apply(h, r.second, c.kinds - 1);
    EXPECT_EQ(r.second.Count, c.kinds);
    EXPECT_EQ(engine::tweenCount(next), 1) << c.scene;
    // One swing takes 0.8 s out to 0.2 on the right and 0.8 s back, so the two checks fall on its
    // two ends.
    h.advance(0.8);
    EXPECT_NEAR(next.position().x, restX + 0.2f, 0.02f) << c.scene;
    h.advance(0.8);
    EXPECT_NEAR(next.position().x, restX, 0.02f) << c.scene << ": and back";
    // Changes applied mid-swing leave the wiggle as it is: it never strays further right.
    for (int kind = 0; kind < 6; ++kind) {
      // Steps of 0.3 s against a 1.6 s swing make each change land at a different point of it. A
      // second tween begun away from rest would carry the button past 0.2, and tweenCount would
      // show it.
      h.advance(0.3);
      apply(h, r.second, kind);
      EXPECT_EQ(engine::tweenCount(next), 1);
    }
    for (int frame = 0; frame < 60; ++frame) {
      h.frames(1);
      EXPECT_LE(next.position().x, restX + 0.2f + 1e-4f) << c.scene;
      EXPECT_GE(next.position().x, restX - 1e-4f) << c.scene;
    }
  }
}

TEST(Decoration, TheChairShowsAfterATenthOfASecondTheOtherDelayedChangesAfterThreeQuartersFloorAndVaseAtOnce) {
  struct Case {
    int kind;
    const char* changed;
    // Seconds from the call until the new picture shows; 0 means it must be there before any time
    // passes.
    float delay;
  };
  for (Case c : {Case{0, "Table", 0.75f}, Case{1, "Bench1", 0.75f}, Case{2, "fountain", 0.75f}, Case{3, "chair1", 0.1f},
                 Case{4, "floor", 0.0f}, Case{5, "Vase", 0.0f}}) {
    Harness h;
    Room r = enter(h, "Kitchen");
    SceneObject changed = h.find(c.changed);
    apply(h, r.second, c.kind);
    if (c.delay > 0) {
      // The picture is checked 0.05 s before and 0.05 s after it is due: at 0.70 and 0.80 s for
      // the table, and at 0.05 and 0.15 s for the chair.
      h.advance(c.delay - 0.05);
      EXPECT_EQ(pictureName(changed), "item_vase_3") << c.changed << " too early";
      h.advance(0.1);
    }
    EXPECT_NE(pictureName(changed), "item_vase_3") << c.changed;
    EXPECT_EQ(r.second.StarEffect->object().position(), changed.position()) << c.changed << ": the star is there";
  }
}

// What each change puts where, per room and per shape of the furniture and the option.
TEST(Decoration, EachChangePutsTheOptionsPicturesOnTheRightParts) {
  struct Case {
    const char* name;
    const char* scene;
    int kind;
    std::function<void(Harness&)> shape;  // changes the furniture or the option first
    // Only the parts listed here are checked; a part expected to stay untouched is listed with the
    // old picture.
    std::vector<std::pair<const char*, const char*>> pictures;  // object path, picture after
  };
  // The returned function keeps its own copy of path, because it runs long after noChildren has
  // returned. Its loop ends only because destroyNow lowers childCount at once.
  auto noChildren = [](const char* path) {
    return [path](Harness& h) {
      SceneObject o = h.find(path);
      while (o.childCount() > 0) engine::destroyNow(o.child(0));
    };
  };
  auto none = [](Harness&) {};
  const char* const own = "item_vase_1";    // the option's picture
  const char* const inner = "item_vase_2";  // its child 0's
  // The picture the furniture wears before a change, so finding it afterwards shows that the
  // change left that part alone.
  const char* const old = "item_vase_3";
  // A row differs from its neighbour in room or in shape. The kitchen table takes the picture of
  // the option's child and leaves Part0 alone, while the terrace table puts the option's own
  // picture on both. An option without children falls back to its own picture on the table, but
  // changes nothing on the library's fountain.
  const Case cases[] = {
      {"table", "Kitchen", 0, none, {{"Table", inner}, {"Table/Part0", old}}},
      {"terrace table", "Terrace", 0, none, {{"Table", own}, {"Table/Part0", own}}},
      {"table, plain option", "Kitchen", 0, noChildren("OptionCanvas/OptionBar/Frame1/Option1"), {{"Table", own}}},
      {"floor", "Kitchen", 4, none, {{"floor", inner}, {"floor/Part0", inner}, {"floor/Part1", inner}, {"RoomTable", old}}},
      {"terrace floor", "Terrace", 4, none, {{"floor", inner}, {"floor/Part0", old}, {"RoomTable", inner}}},
      {"vase", "Kitchen", 5, none, {{"Vase", own}}},
      {"benches", "Kitchen", 1, none, {{"Bench1", inner}, {"Bench1/Part0", old}, {"Bench1/Part1", old}}},
      {"dining benches", "DiningRoom", 1, none,
       {{"Bench1", own}, {"Bench1/Part0", own}, {"Bench1/Part1", own}, {"Bench1/Part2", inner}, {"Bench1/Part3", inner}}},
      {"chairs", "Kitchen", 3, none, {{"chair1", inner}, {"chair1/Part0", inner}, {"chair1/Part1", inner}}},
      {"plain fountain", "Library", 2, noChildren("fountain"), {{"fountain", own}}},
      {"kitchen fountain", "Kitchen", 2, none, {{"fountain", own}, {"fountain/Part0", inner}}},
      {"terrace fountain, plain option", "Terrace", 2, noChildren("OptionCanvas/OptionBar/Frame3/Option3"),
       {{"fountain", own}, {"fountain/Part0", own}}},
      {"fountain", "Library", 2, none, {{"fountain", inner}, {"fountain/Part0", old}}},
      {"fountain, plain option", "Library", 2, noChildren("OptionCanvas/OptionBar/Frame3/Option3"),
       {{"fountain", old}, {"fountain/Part0", old}}},
  };
  for (const Case& c : cases) {
    Harness h;
    Room r = enter(h, c.scene);
    // The shape is applied after the room is entered, since its objects must exist, and before the
    // change that reads them.
    c.shape(h);
    apply(h, r.second, c.kind);
    // This outlasts the longest delay, 0.75 s, so one wait serves every kind.
    h.advance(0.8);
    for (auto [path, picture] : c.pictures) EXPECT_EQ(pictureName(h.find(path)), picture) << c.name << ": " << path;
  }
}

TEST(Decoration, BenchesHideTheSecondBenchesPartsExceptOnTheTerraceAndABenchOfTwoPartsLogsTheMissingOne) {
  struct Case {
    const char* scene;
    int parts;        // Bench1's children
    bool partsHidden; // children 1 and 2 hidden
  };
  for (Case c : {Case{"Kitchen", 4, true}, Case{"Terrace", 4, false}, Case{"Library", 2, true}}) {
    Harness h;
    Room r = enter(h, c.scene);
    // Children are removed from the end, so a bench cut to two parts keeps children 0 and 1 and
    // lacks child 2, the second one to hide.
    SceneObject bench = h.find("Bench1");
    while (bench.childCount() > c.parts) engine::destroyNow(bench.child(bench.childCount() - 1));
    apply(h, r.second, 1);
    h.advance(0.8);
    EXPECT_EQ(pictureName(bench), "item_vase_2") << c.scene;
    EXPECT_TRUE(bench.child(0).activeFlag());
    EXPECT_EQ(bench.child(1).activeFlag(), !c.partsHidden) << c.scene;
    // Children 2 and 3 exist only on a bench of four parts.
    if (c.parts > 2) {
      EXPECT_EQ(bench.child(2).activeFlag(), !c.partsHidden) << c.scene;
      EXPECT_TRUE(bench.child(3).activeFlag());
    }
    // The line is expected only for the library's bench. Its child 1 is hidden all the same, so
    // the missing part does not undo the rest of the change.
    EXPECT_EQ(h.logContains("Level2Manager: changeSprite1"), c.parts == 2) << c.scene;
    // The room goes on: another change still works.
    apply(h, r.second, 5);
    EXPECT_EQ(pictureName(h.find("Vase")), "item_vase_1");
  }
}

TEST(Decoration, ApplyGlowMakesOnlyTheChosenFrameGlowWithTheControllersPictures) {
  Harness h;
  Room r = enter(h, "Kitchen");
  // The choice is made twice, so a glow that toggled would be off again by the check. Kind 2 is
  // Option3, which sits in Frame3.
  r.second.ApplyGlow(option(h, 2));
  r.second.ApplyGlow(option(h, 2));
  for (int i = 1; i <= 7; ++i) {
    SceneObject frame = h.find("OptionCanvas/OptionBar/Frame" + std::to_string(i));
    EXPECT_EQ(frame.get<engine::Image>()->spriteName(), i == 3 ? "room_slot_glow" : "room_slot") << i;
  }
}

}  // namespace
