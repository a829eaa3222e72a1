// The second-stage controller: the wall-dust arithmetic and the tenth spot, the hint circles, the
// dull wall and the faded flower, the tool bar going away, and the count of the items put back.
// Timing and state are driven by calling the operations, as the pieces' contacts do.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/anim/animation.h"
#include "engine/physics/box_collider.h"
#include "engine/render/sprite_renderer.h"
#include "engine/store/kv_store.h"
#include "engine/testing/harness.h"
#include "engine/ui/slider.h"
#include "game/fx/move_helper_gen.h"
#include "game/second_stage/drage2.h"
#include "second_stage_room.h"

namespace {

using engine::SceneObject;
using engine::testing::Harness;
using game::Drage2;
using game::Level2Manager;
using namespace second_stage_test;

// Looked up afresh at each call. A hidden spot is still found, while a destroyed one gives an
// empty handle, so callers that may meet one test the handle first.
SceneObject spot(Harness& h, int i) { return h.find("WallDust" + std::to_string(i)); }

// Counts by the flag of each spot's child 0, its circle. A spot already destroyed yields an empty
// handle and is passed over, so the helper still works after part of the wall has been removed.
int litCircles(Harness& h) {
  int n = 0;
  for (int i = 0; i < 12; ++i)
    if (SceneObject s = spot(h, i); s && s.child(0).activeFlag()) ++n;
  return n;
}

// Plays the last cloth report of the first controller and looks at which collider the second one
// switches on: the dust spots in the kitchen, the clean wall in the living room, the faded flower
// on the terrace. Each case also checks that the other two stay off.
TEST(RoomHandover, TheRoomsLastClothSpotStartsThisControllersTaskInEachRoom) {
  struct Case {
    const char* scene;
    const char* tool;  // the room's Tools entry 4
  };
  for (Case c : {Case{"Kitchen", "Brush"}, Case{"LivingRoom", "Brush"}, Case{"Terrace", "PlantShower"}}) {
    SCOPED_TRACE(c.scene);
    Harness h;
    Room r = enter(h, c.scene);
    ASSERT_TRUE(game::SecondStage::InPlay == Level2Manager::Instance) << "the room reaches this controller";
    // Cuts or pads the list to exactly four entries, so that the tool pushed next lands at index 4
    // whatever the prefab listed.
    r.first.Tools.resize(4);
    r.first.Tools.push_back(h.find(c.tool));
    // On the terrace the faded flower the shower waters sits on the third item.
    SceneObject bud = h.engine().createObject("Bud", r.second.ScatteredItem[2]);
    // Starts switched off, so that a collider found on at the end can only have been enabled by
    // the handover.
    bud.add<engine::BoxCollider>()->setEnabled(false);
    SceneObject spot = h.engine().createObject("LastClothSpot");
    // Nearly clean already, and with the counter one short of kClothSpots, so the single report
    // below completes the cloth task.
    spot.add<engine::SpriteRenderer>()->color.a = 0.401f;
    r.first.dustCounter = game::Level1Manager::kClothSpots - 1;
    r.first.ClothCollider(spot, r.first.Tools[3]);

    const std::string scene = c.scene;
    for (SceneObject dust : r.second.Dusts) EXPECT_EQ(colliderOn(dust), scene == "Kitchen") << dust.name();
    EXPECT_EQ(r.second.Circles.empty(), scene != "Kitchen");
    EXPECT_EQ(colliderOn(r.second.OrginalWall), scene == "LivingRoom");
    EXPECT_EQ(colliderOn(bud), scene == "Terrace");
  }
}

// Each report multiplies the spot's alpha by 0.995, and the spot is done once it falls to about
// 0.4. From 1.0, 182 reports leave 0.4016 and the 183rd leaves 0.3996, hence the number in the
// name.
TEST(WallDust, ABrushHeldOnASpotCreepsTheBarOnAndFadesTheSpotUntilItsHundredAndEightyThirdReport) {
  Harness h;
  Room r = enter(h, "Kitchen");
  Level2Manager& second = r.second;
  // Hidden beforehand, so the check after the first report proves that brushing itself brings the
  // bar up.
  r.first.statusSlider->object().setActive(false);
  second.DustOn();
  SceneObject dust = spot(h, 0);
  SceneObject brush = h.find("Brush");

  second.DustCollider(dust, brush);
  EXPECT_TRUE(second.statusSlider->object().activeFlag()) << "the bar shows while brushing";
  EXPECT_FLOAT_EQ(alphaOf(dust), 0.8f * 0.995f);
  // The first report moves the bar 5 % of the way from 0 to its first target of 0.1, which is
  // 0.005.
  EXPECT_FLOAT_EQ(second.fillValue, 0.1f * 0.05f);
  EXPECT_FLOAT_EQ(second.statusSlider->value(), second.fillValue);

  // Back to full opacity, so the count of 183 starts here. The bar keeps the small step it has
  // already made.
  setAlpha(dust, 1.0f);
  // Runs 182 times, stopping one report short of the finish.
  for (int i = 1; i < 183; ++i) second.DustCollider(dust, brush);
  EXPECT_GT(alphaOf(dust), 0.4f);
  EXPECT_EQ(second.dustCounter, 0);
  // Brushing alone brings the bar near 0.1 but not onto it; the finished spot makes the final
  // jump.
  EXPECT_LT(second.statusSlider->value(), 0.1f);
  second.DustCollider(dust, brush);
  EXPECT_EQ(second.dustCounter, 1);
  EXPECT_FLOAT_EQ(second.statusSlider->value(), 0.1f) << "the bar jumps to its target";
  EXPECT_FLOAT_EQ(second.BarFinalVaue, 0.2f);
  EXPECT_FALSE(colliderOn(dust)) << "a clean spot takes no more reports";
  // Destruction takes effect with the next frame. Until then the disabled collider is what keeps
  // the spot from being reported again.
  h.frames(1);
  EXPECT_FALSE(dust.alive());
}

// Twelve spots stand on the wall but ten finish the task, so two are left over for the controller
// to hide. Afterwards either the tool bar leaves, or, in the bedroom, the first controller's
// sequence runs and the wall's collider comes on.
TEST(WallDust, TheTenthSpotEndsTheTaskWithSpotsLeftAndEachRoomGoesOnItsWay) {
  struct Case {
    const char* scene;
    bool removesGrid;  // else the room controller's garden tools come first and the wall opens
  };
  for (Case c : {Case{"Kitchen", true}, Case{"Library", true}, Case{"WashRoom", true}, Case{"DiningRoom", true},
                 Case{"BedRoom", false}}) {
    Harness h;
    Room r = enter(h, c.scene);
    Level2Manager& second = r.second;
    // The award is checked as a difference from this balance, so coins already in the store do not
    // matter.
    const int coins = h.store().getInt("TotalCoin", 0);
    second.DustOn();
    for (int i = 0; i < 12; ++i) {
      EXPECT_TRUE(colliderOn(spot(h, i))) << c.scene;
      // One report is enough from here: 0.401 * 0.995 is 0.399, under the 0.4 limit.
      setAlpha(spot(h, i), 0.401f);
    }
    SceneObject brush = h.find("Brush");
    // Mirrors the controller's own target: the first spot lands the bar on 0.1, the second on 0.2
    // and the ninth on 0.9, after which the next target is 1.
    float target = 0.1f;
    for (int i = 0; i < 9; ++i) {
      second.DustCollider(spot(h, i), brush);
      EXPECT_FLOAT_EQ(second.statusSlider->value(), target) << c.scene << " spot " << i + 1;
      target = std::min(target + 0.1f, 1.0f);
    }
    EXPECT_EQ(second.dustCounter, 9);
    EXPECT_FLOAT_EQ(second.BarFinalVaue, 1.0f) << "after nine spots the target has reached 1";
    // The repeating hint is still pending after nine spots, which gives the later check that it
    // was cancelled something to show.
    EXPECT_TRUE(second.hasDelayedCall("ShowCirclesAgain"));

    second.DustCollider(spot(h, 9), brush);
    // The counter starts again from zero instead of staying at ten, and the bar's target returns
    // to its first step, ready for the next task that uses the same bar.
    EXPECT_EQ(second.dustCounter, 0) << c.scene;
    EXPECT_FLOAT_EQ(second.BarFinalVaue, 0.1f);
    EXPECT_EQ(second.fillValue, 0.0f);
    EXPECT_EQ(second.statusSlider->value(), 0.0f);
    EXPECT_FALSE(second.statusSlider->object().activeFlag());
    EXPECT_FALSE(second.hasDelayedCall("ShowCirclesAgain"));
    for (int i : {10, 11}) {
      ASSERT_TRUE(spot(h, i).alive());
      EXPECT_FALSE(spot(h, i).activeFlag()) << c.scene << ": the spots left are hidden";
    }
    // The brush is put away for good.
    EXPECT_FALSE(colliderOn(brush));
    EXPECT_TRUE(brush.get<Drage2>()->isStop && brush.get<Drage2>()->isDone);
    EXPECT_FALSE(brush.get<engine::Animation>()->enabled());

    // The three checks belong together: one of the two sequences runs, never both, and the wall
    // opens just where the tool bar stays.
    EXPECT_EQ(second.isSequenceRunning("RemoveGrid"), c.removesGrid) << c.scene;
    EXPECT_EQ(r.first.isSequenceRunning("DisapperaGrid"), !c.removesGrid) << c.scene;
    EXPECT_EQ(colliderOn(second.OrginalWall), !c.removesGrid) << c.scene;
    // Gives the coin award time to reach the store before the balance is read.
    h.advance(2.0);
    EXPECT_EQ(h.store().getInt("TotalCoin", 0), coins + 10) << c.scene;
  }
}

// The clock runs as follows: lit at 0 s, out at 3 s, lit again at 6 s, out at 11 s, lit at 16 s.
// The numbers lit are checked as ranges, so fewer circles than the full four or three are
// accepted, but never none.
TEST(WallDust, HintCirclesLightFourGoOutAfterThreeSecondsAndThreeComeBackEveryTenSecondsFromSix) {
  Harness h;
  Room r = enter(h, "Library");
  r.second.DustOn();
  EXPECT_EQ(r.second.Circles.size(), 12u);
  EXPECT_GE(litCircles(h), 1);
  EXPECT_LE(litCircles(h), 4);
  h.advance(3.1);
  EXPECT_EQ(litCircles(h), 0);
  h.advance(3.0);  // 6.1 s
  EXPECT_GE(litCircles(h), 1);
  EXPECT_LE(litCircles(h), 3);
  h.advance(5.0);  // 11.1 s: out 5 s after the repeat
  EXPECT_EQ(litCircles(h), 0);
  h.advance(5.0);  // 16.1 s
  EXPECT_GE(litCircles(h), 1);
  EXPECT_LE(litCircles(h), 3);

  // A removed spot takes its circle with it; the repeats pass over it.
  for (int i = 0; i < 11; ++i) engine::destroy(spot(h, i));
  // Brings the clock to 36.1 s, just after the repeat due at 36 s. One spot is left by then, so at
  // most one circle can be lit.
  h.advance(20.0);
  EXPECT_LE(litCircles(h), 1);
  EXPECT_FALSE(h.logContains("EngineError"));
  EXPECT_FALSE(h.logContains("Level2Manager."));
}

TEST(WallDust, NoHintCircleLightsWhileTheSmallTutorialIsSwitchedOff) {
  Harness h;
  // Stored before the room loads, so the switch is already off when the first circles would light.
  h.store().setInt("MiniTutor", 0);
  Room r = enter(h, "Library");
  r.second.DustOn();
  EXPECT_EQ(r.second.Circles.size(), 12u);  // still listed: switching the tutorial on lights them again
  // The steps add up to 0, 6.1 and 16.1 s, just after the start and after each of the first two
  // repeats, the moments when circles would otherwise be lit.
  for (double t : {0.0, 6.1, 10.0}) {
    h.advance(t);
    EXPECT_EQ(litCircles(h), 0) << "after " << t << " s more";
  }
}

// The start values cover a full fade, a wall exactly at the 0.3 limit and one already below it. In
// the last two a single report must finish the job, so the limit itself counts as clean.
TEST(DullWall, ItClearsAfterItsNumberOfReportsFinishesOnceAndOpensTheToolBarsWayOut) {
  struct Case {
    float startAlpha;
    int reports;  // to reach 0.3 or less
  };
  for (Case c : {Case{1.0f, 150}, Case{0.3f, 1}, Case{0.2f, 1}}) {
    Harness h;
    Room r = enter(h, "LivingRoom");
    Level2Manager& second = r.second;
    second.wallColliderOn();
    EXPECT_TRUE(colliderOn(second.OrginalWall));
    setAlpha(second.DullWall, c.startAlpha);

    // Stops one report short of the finish; for the single-report cases it does not run at all.
    for (int i = 1; i < c.reports; ++i) second.WallCollider();
    EXPECT_FALSE(second.isSequenceRunning("RemoveGrid")) << c.startAlpha;
    // With a single-report case nothing has been brushed yet, so there is no half-faded state to
    // look at.
    if (c.reports > 1) {
      const float dull = alphaOf(second.DullWall);
      EXPECT_GT(dull, 0.3f);
      for (int part : {0, 1}) EXPECT_FLOAT_EQ(alphaOf(second.DullWall.child(part)), dull);
      // The two pictures cross-fade: a dull wall at 0.4 means a clean wall at 0.6, on the parent
      // and on both of its parts.
      for (SceneObject clean : {second.OrginalWall, second.OrginalWall.child(0), second.OrginalWall.child(1)})
        EXPECT_FLOAT_EQ(alphaOf(clean), 1 - dull) << "the clean wall shows through";
      EXPECT_GT(second.statusSlider->value(), 0.0f);
    }

    second.WallCollider();
    EXPECT_TRUE(second.isSequenceRunning("RemoveGrid")) << c.startAlpha;
    EXPECT_EQ(second.fillValue, 0.0f);
    // Comparing the whole colour checks the alpha too, so the clean wall must end fully opaque and
    // not merely near it.
    for (SceneObject clean : {second.OrginalWall, second.OrginalWall.child(0), second.OrginalWall.child(1)})
      EXPECT_EQ(clean.get<engine::SpriteRenderer>()->color, engine::Color::white());
    for (SceneObject dull : {second.DullWall, second.DullWall.child(0), second.DullWall.child(1)})
      EXPECT_EQ(alphaOf(dull), 0.0f);

    // The brush stays on the clean wall: further reports change nothing.
    const int running = second.runningSequenceCount();
    // A second finish would start RemoveGrid again, so the number of running sequences is compared
    // as well as the bar.
    second.WallCollider();
    EXPECT_EQ(second.fillValue, 0.0f);
    EXPECT_EQ(second.runningSequenceCount(), running);
  }
}

// Works like the dull wall but with a limit of 0.2 and a slower fade, 402 reports from full
// opacity. The second case starts exactly on the limit and finishes with one report.
TEST(FadedFlower, TheShowerRevivesItAfterItsNumberOfReportsAndIsPutAway) {
  struct Case {
    float startAlpha;
    int reports;  // to reach 0.2 or less
  };
  for (Case c : {Case{1.0f, 402}, Case{0.2f, 1}}) {
    Harness h;
    Room r = enter(h, "Terrace");
    Level2Manager& second = r.second;
    SceneObject flower = h.find("FaddedFlower");
    SceneObject shower = h.find("PlantShower");
    // Shown on purpose, because the finish is expected to hide it and it starts out inactive in
    // this room.
    r.first.Indication.setActive(true);
    setAlpha(flower, c.startAlpha);

    for (int i = 1; i < c.reports; ++i) second.DustCollider12(flower, shower);
    if (c.reports > 1) {
      EXPECT_TRUE(second.statusSlider->object().activeFlag());
      EXPECT_GT(alphaOf(flower), 0.2f);
      EXPECT_FLOAT_EQ(alphaOf(flower.child(0)), 1 - alphaOf(flower)) << "the fresh flower shows through";
      // After 401 reports the bar is nearly full, so it tells the player truthfully that the
      // flower is almost revived.
      EXPECT_GT(second.fillValue, 0.9f);
      EXPECT_FALSE(second.isSequenceRunning("RemoveGrid"));
    }

    second.DustCollider12(flower, shower);
    EXPECT_TRUE(second.isSequenceRunning("RemoveGrid")) << c.startAlpha;
    EXPECT_EQ(alphaOf(flower), 0.0f);
    EXPECT_EQ(flower.child(0).get<engine::SpriteRenderer>()->color, engine::Color::white());
    EXPECT_FALSE(colliderOn(flower));
    EXPECT_FALSE(colliderOn(shower));
    EXPECT_TRUE(shower.get<Drage2>()->isStop && shower.get<Drage2>()->isDone);
    EXPECT_FALSE(r.first.Indication.activeFlag());
    EXPECT_FALSE(second.statusSlider->object().activeFlag());
    EXPECT_EQ(second.statusSlider->value(), 0.0f);
  }
}

TEST(ToolBar, ItSlidesAwayTwoSecondsAfterTheTaskGoesAtThreeAndThenTheItemsStartDrifting) {
  Harness h;
  Room r = enter(h, "Kitchen");
  SceneObject grid = r.first.Grid;
  // Puts the bar at its shown place first, since entering the room leaves it out of the way and
  // the slide is measured from here.
  grid.setPosition(r.first.GridPos.position());
  const float restY = grid.position().y;
  r.second.startSequence("RemoveGrid");

  h.advance(1.9);
  EXPECT_FLOAT_EQ(grid.position().y, restY);
  for (SceneObject item : r.second.ScatteredItem) EXPECT_FALSE(colliderOn(item)) << item.name();
  h.advance(0.6);  // 2.5 s: half way down
  // The slide runs from 2 s to 3 s, so 2.5 s is its middle, 5 units down; the tolerance allows for
  // frame steps.
  EXPECT_NEAR(grid.position().y, restY - 5, 0.3);
  EXPECT_TRUE(grid.activeFlag());
  h.advance(0.6);  // 3.1 s
  EXPECT_FALSE(grid.activeFlag());
  for (SceneObject item : r.second.ScatteredItem) {
    EXPECT_TRUE(colliderOn(item)) << item.name();
    EXPECT_TRUE(item.get<game::MoveHelperGen>()->enabled()) << item.name();
    // The kitchen's items already carry a placement piece, so the start must reuse it and not add
    // another.
    EXPECT_EQ(item.getAll<Drage2>().size(), 1u) << item.name();
  }
}

TEST(ToolBar, TheTerracesItemsGetOnePlacementPieceEachAndTheDiningRoomsSecondItemIsRaised) {
  {
    Harness h;
    Room r = enter(h, "Terrace");
    EXPECT_FALSE(r.second.ScatteredItem[0].get<Drage2>());
    r.second.ScatterItemStart();
    // The second call must find the pieces added by the first; a duplicate would report each
    // placement twice.
    r.second.ScatterItemStart();
    for (SceneObject item : r.second.ScatteredItem) {
      ASSERT_EQ(item.getAll<Drage2>().size(), 1u) << item.name();
      EXPECT_TRUE(item.get<Drage2>()->enabled());
    }
  }
  for (const char* scene : {"DiningRoom", "Kitchen"}) {
    Harness h;
    Room r = enter(h, scene);
    r.second.ScatterItemStart();
    // 5 is the order the room text gives the items, so the kitchen shows the value left untouched.
    EXPECT_EQ(r.second.ScatteredItem[1].get<engine::SpriteRenderer>()->order, std::string(scene) == "DiningRoom" ? 20 : 5);
  }
}

TEST(ScatteredItems, EachRoomsNumberOfItemsBackBringsTheDecorationGrid) {
  struct Case {
    const char* scene;
    int items;
  };
  for (Case c : {Case{"Kitchen", 5}, Case{"WashRoom", 5}, Case{"Library", 6}, Case{"DiningRoom", 6}, Case{"Terrace", 7},
                 Case{"BedRoom", 4}, Case{"LivingRoom", 4}}) {
    Harness h;
    Room r = enter(h, c.scene);
    EXPECT_EQ(Level2Manager::scatteredItemsFor(c.scene), c.items);
    const std::vector<SceneObject>& items = r.second.ScatteredItem;
    // Reports all but the last item needed, taking them from the front of the list. The terrace
    // needs seven, which is the whole list.
    for (int i = 1; i < c.items; ++i) {
      r.second.scatteredCounter(items[i - 1]);
      // Longer than the 0.4 s during which countt stays set, so each item arrives after the
      // previous one has settled.
      h.advance(0.5);
    }
    EXPECT_EQ(r.second.counter, c.items - 1) << c.scene;
    EXPECT_FALSE(r.first.isSequenceRunning("showDecoGrid")) << c.scene;
    r.second.scatteredCounter(items[c.items - 1]);
    EXPECT_EQ(r.second.counter, c.items);
    EXPECT_TRUE(r.first.isSequenceRunning("showDecoGrid")) << c.scene;
  }
}

// Counting goes by the item's identity and not by time. The 0.4 s marker countt runs alongside: it
// is set by a counted item and restarted by the next, but does not hold back a different item.
TEST(ScatteredItems, EachItemCountsOnceHoweverOftenReportedAndDifferentItemsCountHoweverCloseTogether) {
  Harness h;
  Room r = enter(h, "Kitchen");
  Level2Manager& second = r.second;
  SceneObject chair = second.ScatteredItem[0], flower = second.ScatteredItem[1];
  second.scatteredCounter(chair);
  second.scatteredCounter(chair);  // a second placement piece reporting the same placement
  EXPECT_EQ(second.counter, 1);
  EXPECT_EQ(second.countt, 1);
  h.advance(0.2);
  second.scatteredCounter(flower);  // another item landing 0.2 s later still counts
  EXPECT_EQ(second.counter, 2);
  h.advance(0.3);
  // At 0.5 s the chair's own 0.4 s would be over, but the flower at 0.2 s restarted the wait,
  // which now ends at 0.6 s.
  EXPECT_EQ(second.countt, 1) << "0.4 s from the latest count";
  h.advance(0.15);  // 0.45 s after the flower
  EXPECT_EQ(second.countt, 0);
  second.scatteredCounter(chair);  // and a late report of a counted item is still the same placement
  EXPECT_EQ(second.counter, 2);
  // A repeated report does not set the marker either, so it leaves no trace at all.
  EXPECT_EQ(second.countt, 0);

  // An empty handle cannot be told apart from another one, so it is logged and not counted.
  second.scatteredCounter(SceneObject{});
  EXPECT_EQ(second.counter, 2);
  EXPECT_TRUE(h.logContains("Level2Manager.scatteredCounter: no item was named"));
}

}  // namespace
