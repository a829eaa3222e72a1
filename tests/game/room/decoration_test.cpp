// The decoration: each room's line and its wait before the category bar drops in, the category
// buttons following one by one, the decoration targets each room opens, a category opened and
// closed by its tick (marking the room finished and showing the next-level and completion
// buttons), and the options that change the furniture. The grid is started by calling it, as the
// scattered items and the vases do; categories, ticks and options are tapped.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/particle_emitter.h"
#include "engine/core/engine.h"
#include "engine/store/kv_store.h"
#include "engine/testing/harness.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/common/object_lookup.h"
#include "tests/game/room/decoration_room.h"
#include "tests/game/room/room_fixture.h"

namespace {

using engine::SceneObject;
using engine::testing::Harness;
using game::Level1Manager;
using namespace room_test;

void startDecoGrid(Level1Manager& room) { room.startSequence(room.showDecoGrid(), "showDecoGrid"); }

// On the screen's plane: canvases and world objects stand at different depths.
float distanceTo(SceneObject a, engine::Vec3 b) { return (a.position().xy() - b.xy()).length(); }

TEST(DecorationGrid, EachRoomSpeaksItsLineAndWaitsItsTimeBeforeTheBarDropsIn) {
  struct Case {
    const char* scene;
    const char* line;  // null: none
    float waitSeconds;
    bool firstLabelOnly;
    bool doubleDialogue;
  };
  const Case cases[] = {
      {"Terrace", "Ok, now let’s decorate the terrace!", 0, false, false},
      {"LivingRoom", "I should think about changing this living room furniture as well...", 0, false, false},
      {"BedRoom", "This bedroom also needs some changes. I would begin by changing  the furniture and the carpet.", 0,
       false, false},
      {"Library",
       "This library was such a mess, it took a long time to clean it all up. Now I just need to make a few changes "
       "around here.",
       0, true, false},
      {"DiningRoom", "The curtains and the carpet in the dinning room look too old. It would be better if I change them…",
       8, false, true},
      {"Kitchen", "The kitchen counters are looking a bit messed up. Let’s fix this!", 8, false, true},
      {"WashRoom", "It looks too messy! I should replace all of the bathroom accessories with new ones", 5, false, true},
      {"Garden", "Almost there! I just need to change some of the furniture around, and maybe the fountains.", 5, false,
       true},
      {"Attic", nullptr, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    Harness h;
    Level1Manager& room = enterDecorationRoom(h, c.scene);
    SceneObject bar = room.statusSlider->object();
    bar.setActive(true);
    const engine::Vec3 away = awayFrom(room);
    startDecoGrid(room);

    const std::string line = c.line ? c.line : "";
    EXPECT_EQ(room.Dialogue.activeFlag(), c.line != nullptr);
    EXPECT_EQ(room.DialogueText->getText(), line);
    EXPECT_EQ(room.DialogueText2->getText(), c.firstLabelOnly ? "" : line);
    EXPECT_EQ(room.DialogueText3->getText(), c.firstLabelOnly ? "" : line);
    EXPECT_FALSE(room.isLib) << "only while the words are filled";
    EXPECT_EQ(room.DoubleDialogue, c.doubleDialogue);

    FrameClock clock(h);
    if (c.waitSeconds > 0) {
      clock.runTo(c.waitSeconds - 0.05);
      EXPECT_TRUE(bar.activeFlag()) << "the progress bar waits for the line";
    }
    clock.runTo(c.waitSeconds + 0.05);
    EXPECT_FALSE(bar.activeFlag());
    EXPECT_LT(distanceTo(room.DecoGrid, away), 1e-3f) << "the bar is still away";
    clock.runTo(c.waitSeconds + 1.15);
    EXPECT_LT(distanceTo(room.DecoGrid, room.GridPos.position()), 1e-3f) << "the bar is in place";
  }
}

TEST(DecorationGrid, TheCategoryButtonsFollowOneByOneAndEndOnTheirMarkers) {
  Harness h;
  Level1Manager& room = enterDecorationRoom(h, "Terrace");
  ASSERT_EQ(room.GridButtons1.size(), 3u);
  auto gap = [&](std::size_t i) { return engine::distance(room.GridButtons1[i].position(), room.GridButtonsPos1[i].position()); };
  startDecoGrid(room);
  FrameClock clock(h);
  // The bar drops in from 0.1 s to 1.1 s; the buttons start 1.0, 1.4 and 1.8 s in, 0.7 s each.
  clock.runTo(0.95);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(gap(i), 1.5f, 1e-3) << i;
  clock.runTo(1.75);
  EXPECT_NEAR(gap(1), 0.75f, 0.05f) << "half way";
  EXPECT_NEAR(gap(2), 1.5f, 1e-3) << "still waiting its turn";
  // The first started while the bar was still settling; 0.4 s after the last starts it is set on
  // its marker, and so on.
  clock.runTo(2.25);
  EXPECT_LT(gap(0), 1e-3f);
  clock.runTo(3.05);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_LT(gap(i), 1e-3f) << i;
  EXPECT_FALSE(room.isSequenceRunning("showDecoGrid"));
}

TEST(DecorationGrid, EachRoomOpensItsDecorationTargetsAsTheLastCategoryButtonStarts) {
  struct Case {
    const char* scene;
    float waitSeconds;  // the line's wait
    std::vector<std::string> opened;
  };
  // floor and fountain are the room controller's; the others the second stage's ("Top" is child 0
  // of its table).
  const Case cases[] = {
      {"Terrace", 0, {"SecondBench", "floor", "OrginalWall", "SecondTable", "SecondFountain", "DullWall", "fountain", "Top"}},
      {"LivingRoom", 0, {"floor", "OrginalWall"}},
      {"BedRoom", 0, {"floor"}},
      {"Library", 0, {"shelf", "floor", "OrginalWall"}},
      {"DiningRoom", 8, {"floor", "OrginalWall", "SecondTable", "SecondFountain"}},
      {"Kitchen", 8, {"shelf", "floor", "OrginalWall"}},
      {"WashRoom", 5, {"floor", "OrginalWall", "SecondBench", "SecondTable", "SecondFountain"}},
      {"Garden", 5, {}},
  };
  const char* const all[] = {"floor",       "fountain",       "Table",       "Bench1", "shelf", "OrginalWall",
                             "DullWall",    "SecondTable",    "Top",         "SecondFountain", "SecondBench"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    Harness h;
    Level1Manager& room = enterDecorationRoom(h, c.scene);
    startDecoGrid(room);
    FrameClock clock(h);
    clock.runTo(c.waitSeconds + 1.75);
    for (const char* name : all) EXPECT_FALSE(colliderOn(h.find(name))) << name << " opened early";
    clock.runTo(c.waitSeconds + 1.85);
    for (const char* name : all) {
      const bool expected = std::find(c.opened.begin(), c.opened.end(), name) != c.opened.end();
      EXPECT_EQ(colliderOn(h.find(name)), expected) << name;
    }
  }
}

// ---- Categories and options ---------------------------------------------------------------

// The room with its category bar in place and its buttons on their markers.
Level1Manager& enterWithBar(Harness& h, const char* scene) {
  Level1Manager& room = enterDecorationRoom(h, scene);
  startDecoGrid(room);
  h.advance(8.0 + 3.2);  // the longest wait, then the bar and the buttons
  EXPECT_FALSE(room.isSequenceRunning("showDecoGrid"));
  return room;
}

SceneObject panel(Harness& h, const std::string& name) { return h.find("DecoCanvas/" + name); }

TEST(DecorationPanels, OpeningACategoryMarksTheRoomFinishedShowsTheNextAndDoneButtonsAndSwapsTheBarForItsPanel) {
  Harness h;
  Level1Manager& room = enterWithBar(h, "Garden");
  EXPECT_FALSE(room.NextButtonLevel.activeFlag()) << "the garden's next-level button waits";
  ASSERT_TRUE(room.doneButton.alive());
  EXPECT_FALSE(room.doneButton.activeFlag());
  EXPECT_EQ(h.store().getInt("Garden", 0), 0);
  const engine::Vec3 rest = room.GridPos.position(), away = awayFrom(room);

  h.tap(room.GridButtons1[1]);  // "Benches"
  EXPECT_EQ(h.store().getInt("Garden", 0), 1);
  EXPECT_TRUE(room.NextButtonLevel.activeFlag());
  EXPECT_TRUE(room.doneButton.activeFlag());
  for (int slot = 0; slot < 3; ++slot)
    EXPECT_EQ(pictureName(h.find("DecoCanvas/DecoGrid/Slot" + std::to_string(slot + 1))),
              slot == 1 ? room.Glow->name : room.simple->name)
        << slot;
  const engine::Vec3 doneScale = room.doneButton.localScale();

  FrameClock clock(h, 1);
  clock.runTo(0.5);
  EXPECT_NEAR(room.DecoGrid.position().y, rest.y - 5, 0.2) << "a steady slide";
  EXPECT_NEAR(panel(h, "Benches").position().y, away.y + 5, 0.2);
  EXPECT_NE(room.doneButton.localScale(), doneScale) << "the completion button pulses";
  clock.runTo(1.05);
  EXPECT_LT(distanceTo(room.DecoGrid, away), 1e-3f);
  EXPECT_LT(distanceTo(panel(h, "Benches"), rest), 1e-3f);
  EXPECT_LT(distanceTo(panel(h, "Tables"), away), 1e-3f);
  EXPECT_LT(distanceTo(panel(h, "Floors"), away), 1e-3f);

  // The tick brings the categories back, every panel away.
  h.tap("DecoCanvas/Benches/tickButton");
  h.advance(1.05);
  EXPECT_LT(distanceTo(room.DecoGrid, rest), 1e-3f);
  for (const char* name : {"Tables", "Benches", "Floors"}) EXPECT_LT(distanceTo(panel(h, name), away), 1e-3f) << name;
  h.tap(room.GridButtons1[2]);  // "Floors"
  h.advance(1.05);
  EXPECT_LT(distanceTo(panel(h, "Floors"), rest), 1e-3f);
  EXPECT_LT(distanceTo(panel(h, "Benches"), away), 1e-3f);
}

int starEffects() { return static_cast<int>(engine::findAllOfType<engine::ParticleEmitter>().size()); }

// A copy of the star effect plays at `target`.
bool starCopyPlaysAt(const Level1Manager& room, SceneObject target) {
  for (engine::Ref<engine::ParticleEmitter> e : engine::findAllOfType<engine::ParticleEmitter>())
    if (e.object() != room.StarEffect->object() && distanceTo(e.object(), target.position()) < 1e-3f && e->isPlaying())
      return true;
  return false;
}

TEST(DecorationPanels, AnOptionPutsItsPictureOnItsFurnitureWithAStarAtOnceOrAfterThreeQuartersOfASecond) {
  struct Case {
    const char* category;
    const char* option;
    std::vector<const char*> changed;
    double delaySeconds;
    bool pair;  // a bench or chair change: a copy of the star at the second, left in the scene
  };
  const Case cases[] = {
      {"Tables", "TableOption2", {"Table"}, 0.75, false},
      {"Tables", "FountainOption", {"fountain"}, 0, false},
      {"Floors", "FloorOption", {"floor"}, 0, false},
      {"Benches", "BenchOption", {"Bench1", "Bench2"}, 0.75, true},
      {"Benches", "ChairOption", {"chair1", "chair2"}, 0.75, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    Harness h;
    Level1Manager& room = enterWithBar(h, "LivingRoom");
    for (SceneObject button : room.GridButtons1)
      if (button.name() == c.category) h.tap(button);
    h.advance(1.1);
    SceneObject option = game::findInTree(panel(h, c.category), c.option);
    ASSERT_TRUE(option.alive());
    const std::string picture = pictureName(option);
    auto changed = [&] {
      return std::all_of(c.changed.begin(), c.changed.end(), [&](const char* n) { return pictureName(h.find(n)) == picture; });
    };
    ASSERT_FALSE(changed());
    const int stars = starEffects();

    h.tap(option);
    EXPECT_EQ(pictureName(option.parent()), room.Glow->name) << "its frame glows";
    FrameClock clock(h, 1);
    if (c.delaySeconds > 0) {
      clock.runTo(c.delaySeconds - 0.05);
      EXPECT_FALSE(changed()) << "too soon";
      EXPECT_EQ(starEffects(), stars);
    }
    clock.runTo(c.delaySeconds + 0.05);
    EXPECT_TRUE(changed());
    EXPECT_LT(distanceTo(room.StarEffect->object(), h.find(c.changed[0]).position()), 1e-3f);
    EXPECT_TRUE(room.StarEffect->isPlaying());
    EXPECT_EQ(starEffects(), stars + (c.pair ? 1 : 0));
    if (c.pair) {
      EXPECT_TRUE(starCopyPlaysAt(room, h.find(c.changed[1])));
    }

    // Again: the same picture, the star again, and one more copy left behind.
    h.advance(1.0);
    h.tap(option);
    h.advance(c.delaySeconds + 0.05);
    EXPECT_TRUE(changed());
    EXPECT_TRUE(room.StarEffect->isPlaying());
    EXPECT_EQ(starEffects(), stars + (c.pair ? 2 : 0));
  }
}

}  // namespace
