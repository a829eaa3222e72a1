// Every room played from entry to its reward card by taps, drags and holds alone, the way a child
// plays it: the four hidden pieces tapped and placed in the portrait, the bin tool and the trash,
// the brush, the wiper and the cloth held on each of their spots until it is gone; then the room's
// finishing task (the wall dust or the dull wall with the wall brush, the faded flower with the
// plant shower), the garden tools in the bedroom and the garden, the scattered items carried onto
// their shadows (the garden's props onto their outlines), every category of the decoration bar
// opened, every option tapped or dragged onto its target, and the completion button. A second
// visit with the same store opens at the tool bar. One row per room.
//
// Objects are reached by name, tag or controller field, never by where a room puts them. Each
// failure carries a trace naming the room and the stage it happened in.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/store/kv_store.h"
#include "engine/testing/harness.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/room/items_drag.h"
#include "game/room/level1_manager.h"
#include "game/room/pictures.h"
#include "game/second_stage/level2_manager.h"
#include "game/shell/sound_manager2.h"
#include "tests/game/room/decoration_room.h"
#include "tests/game/room/room_play.h"

namespace {

using engine::BoxCollider;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using engine::testing::Harness;
using game::ItemsDrag;
using game::Level1Manager;
using game::Level2Manager;
using room_test::colliderOn;
using room_test::pictureName;
using namespace room_play;

// What the room asks of the child after the cloth, before the scattered items.
enum class Finish { WallDust, DullWall, FadedFlower, None };

struct RoomCase {
  const char* scene;
  int trashItems;   // that finish the trash stage
  int dustSpots;    // that finish the dust stage
  Finish finish;
  int finishCoins;  // the finishing task's award
  bool gardenTools;
  int scatteredItems;  // put back before the decoration; 0: the garden's props instead
  int wiggleKinds;     // drag-on kinds that start the next-level button's wiggle; 0: none offered
};
void PrintTo(const RoomCase& c, std::ostream* os) { *os << c.scene; }

const RoomCase kRooms[] = {
    {"Terrace", 8, 21, Finish::FadedFlower, 0, false, 7, 6},
    {"LivingRoom", 8, 21, Finish::DullWall, 0, false, 4, 5},
    {"BedRoom", 8, 21, Finish::WallDust, 10, true, 4, 5},
    {"Library", 8, 21, Finish::WallDust, 10, false, 6, 5},
    {"DiningRoom", 8, 12, Finish::WallDust, 10, false, 6, 5},
    {"Kitchen", 8, 21, Finish::WallDust, 10, false, 5, 5},
    {"WashRoom", 8, 21, Finish::WallDust, 10, false, 5, 5},
    {"Garden", 6, 21, Finish::None, 0, true, 0, 0},
};

// Names the room and the stage in every failure below it.
std::string stage(const RoomCase& c, const char* what) { return std::string(c.scene) + ", stage: " + what; }

bool pieceStopped(SceneObject piece) {
  engine::Ref<game::DragFollow> drag = piece ? piece.get<game::DragFollow>() : engine::Ref<game::DragFollow>{};
  return drag && drag->isStop;
}

// ---- The finishing task -------------------------------------------------------------------------

void finishingTask(Harness& h, const RoomCase& c) {
  Level1Manager& room = *Level1Manager::Instance;
  ASSERT_TRUE(Level2Manager::Instance.alive()) << "no Level2Manager in the room";
  Level2Manager& second = *Level2Manager::Instance;
  ASSERT_GE(room.Tools.size(), 5u) << "no second-stage tool (Level1Manager Tools entry 4)";
  SceneObject tool = room.Tools[4];
  ASSERT_TRUE(tool.alive()) << "Level1Manager Tools entry 4 is unset";
  const int coins = h.store().getInt("TotalCoin", 0);
  int worked = -1;

  switch (c.finish) {
    case Finish::WallDust: {
      ASSERT_EQ(tool.name(), "Brush");
      ASSERT_GE(second.Dusts.size(), static_cast<std::size_t>(Level2Manager::kWallDustSpots)) << "Level2Manager Dusts";
      for (SceneObject dust : second.Dusts) EXPECT_TRUE(colliderOn(dust)) << dust.name() << " can be brushed";
      ASSERT_NO_FATAL_FAILURE(wipeStage(h, tool, second.Dusts, [&] { return pieceStopped(tool); }, worked));
      EXPECT_EQ(worked, Level2Manager::kWallDustSpots) << "the brush is put away after the tenth wall-dust spot";
      for (SceneObject dust : second.Dusts) {
        if (dust.alive()) {
          EXPECT_FALSE(dust.activeFlag()) << dust.name() << " is hidden with the task done";
        }
      }
      break;
    }
    case Finish::DullWall: {
      ASSERT_EQ(tool.name(), "Brush");
      ASSERT_TRUE(second.OrginalWall.alive() && second.DullWall.alive()) << "Level2Manager OrginalWall, DullWall";
      ASSERT_EQ(second.OrginalWall.name(), "bg") << "the brush works on the clean wall named bg";
      ASSERT_TRUE(colliderOn(second.OrginalWall)) << "the clean wall bg takes the brush";
      auto clean = [&](SceneObject) { return game::pictures::colourOf(second.DullWall).a <= 0; };
      ASSERT_NO_FATAL_FAILURE(workStage(h, tool, {second.OrginalWall}, clean, [&] { return clean({}); }, 15, worked));
      EXPECT_EQ(worked, 1) << "the wall is clean";
      EXPECT_EQ(game::pictures::colourOf(second.OrginalWall).a, 1.0f) << "the clean wall shows in full";
      break;
    }
    case Finish::FadedFlower: {
      ASSERT_EQ(tool.name(), "PlantShower");
      SceneObject faded = h.find("FaddedFlower");
      ASSERT_TRUE(faded.alive()) << "no object named FaddedFlower";
      ASSERT_TRUE(colliderOn(faded)) << "FaddedFlower takes the water";
      ASSERT_GE(faded.childCount(), 1) << "FaddedFlower has no fresh flower (child 0)";
      ASSERT_NO_FATAL_FAILURE(workStage(h, tool, {faded}, [&](SceneObject) { return pieceStopped(tool); },
                                        [&] { return pieceStopped(tool); }, 20, worked));
      EXPECT_EQ(worked, 1) << "the shower is put away with the flower revived";
      EXPECT_EQ(game::pictures::colourOf(faded.child(0)).a, 1.0f) << "the fresh flower shows in full";
      EXPECT_FALSE(colliderOn(faded));
      break;
    }
    case Finish::None:
      FAIL() << "no finishing task in this room";
  }
  // The award (the wall dust's) comes once.
  EXPECT_TRUE(waitUntil(h, 4.0, [&] { return h.store().getInt("TotalCoin", 0) >= coins + c.finishCoins; }));
  h.advance(1.0);
  EXPECT_EQ(h.store().getInt("TotalCoin", 0), coins + c.finishCoins) << "the finishing task's award";
}

// ---- The scattered items --------------------------------------------------------------------

// The shadow each scattered item goes back onto, by its name (empty when unknown or unset).
SceneObject shadowOf(const Level2Manager& second, const std::string& item) {
  struct Row {
    const char* item;
    SceneObject Level2Manager::*shadow;
  };
  const Row rows[] = {{"chair", &Level2Manager::ShairShadow},      {"flower", &Level2Manager::flowerShadow},
                      {"flower43", &Level2Manager::flowerShadow43}, {"frames", &Level2Manager::frameShadow},
                      {"stand", &Level2Manager::standShadow},       {"lamp", &Level2Manager::lampShadow},
                      {"lamp2", &Level2Manager::lampShadow2}};
  for (const Row& row : rows)
    if (item == row.item) return second.*row.shadow;
  return {};
}

void scatteredItems(Harness& h, const RoomCase& c) {
  Level1Manager& room = *Level1Manager::Instance;
  ASSERT_TRUE(Level2Manager::Instance.alive());
  Level2Manager& second = *Level2Manager::Instance;
  const std::vector<SceneObject> items = second.ScatteredItem;
  ASSERT_EQ(static_cast<int>(items.size()), c.scatteredItems) << "Level2Manager ScatteredItem";
  ASSERT_TRUE(waitUntil(h, 5.0, [&] {
    return std::all_of(items.begin(), items.end(), [](SceneObject i) { return i.alive() && colliderOn(i); });
  })) << "the scattered items can be picked up once the tool bar has gone";
  EXPECT_FALSE(room.Grid.activeFlag() && room.Grid.position().y > room.GridPos.position().y - 10 + 1e-3f)
      << "the tool bar is away";

  for (std::size_t i = 0; i < items.size(); ++i) {
    SceneObject item = items[i];
    SceneObject shadow = shadowOf(second, item.name());
    ASSERT_TRUE(shadow.alive()) << item.name() << " has no shadow in Level2Manager";
    EXPECT_FALSE(room.isSequenceRunning("showDecoGrid")) << i << " items back";
    const int counted = second.counter;
    ASSERT_TRUE(carryOnto(h, item, shadow, [&] { return second.counter > counted; }));
    EXPECT_EQ(second.counter, counted + 1) << item.name() << " counts once";
    const Vec3 place = shadow.position();
    h.advance(1.1);
    EXPECT_LT(engine::distance(item.position().xy(), place.xy()), 1e-3f) << item.name() << " settles on its shadow";
    EXPECT_FALSE(shadow.alive()) << item.name() << "'s shadow goes";
    h.advance(0.4);  // the next placement counts apart from this one
  }
  EXPECT_TRUE(room.isSequenceRunning("showDecoGrid")) << "the last item brings in the decoration";
}

// ---- The garden props -----------------------------------------------------------------------

void gardenProps(Harness& h) {
  Level1Manager& room = *Level1Manager::Instance;
  ASSERT_TRUE(carryOnto(h, room.chair, room.chairShadow, [&] { return pieceStopped(room.chair); })) << "the chair";
  ASSERT_TRUE(waitUntil(h, 1.2, [&] { return colliderOn(room.Statue); })) << "the statue is freed after the chair";
  ASSERT_TRUE(carryOnto(h, room.Statue, room.StatueShadow, [&] { return pieceStopped(room.Statue); })) << "the statue";
  h.frames(2);
  ASSERT_TRUE(carryOnto(h, room.flower, room.flowerShadow, [&] { return pieceStopped(room.flower); })) << "the flower";
  h.frames(2);
  // The vases, last one first: any order serves.
  const SceneObject shadows[] = {room.VaseFlowerShadow1, room.VaseFlowerShadow2, room.VaseFlowerShadow3,
                                 room.VaseFlowerShadow4};
  ASSERT_EQ(room.VaseFlowers.size(), 4u) << "Level1Manager VaseFlowers";
  for (int k = 4; k >= 1; --k) {
    SceneObject vase = h.find("VaseFlower" + std::to_string(k));
    ASSERT_TRUE(vase.alive()) << "VaseFlower" << k;
    EXPECT_FALSE(room.isSequenceRunning("showDecoGrid")) << 4 - k << " vases placed";
    const int placed = room.vaseFlowerCounter;
    ASSERT_TRUE(carryOnto(h, vase, shadows[k - 1], [&] { return room.vaseFlowerCounter > placed; }));
    h.frames(2);
  }
  EXPECT_TRUE(room.isSequenceRunning("showDecoGrid")) << "the fourth vase brings in the decoration";
}

// ---- The decoration -------------------------------------------------------------------------

// How far the next-level button strays right of `rest` within half a second.
float swayOf(Harness& h, SceneObject button, Vec3 rest) {
  float most = 0;
  for (int frame = 0; frame < 30; ++frame) {
    h.frames(1);
    most = std::max(most, std::abs(button.position().x - rest.x));
  }
  return most;
}

// The object a drag-on option of `tag` is dropped on: a touchable object of the kind's name (the
// vase: of its tag).
SceneObject dropTargetFor(const std::string& tag) {
  struct Kind {
    const char* tag;
    const char* name;
  };
  const Kind kinds[] = {{"FirstChange", "FirstChange"}, {"SecondChange", "roundTable"}, {"ThirdChange", "clock"},
                        {"FourthChange", "floor"},      {"FiveChange", "bg"},           {"SixChange", nullptr}};
  for (const Kind& kind : kinds) {
    if (tag != kind.tag) continue;
    for (SceneObject o : engine::Engine::current().allObjects()) {
      const bool matches = kind.name ? o.name() == kind.name : o.tag() == "vase";
      if (matches && o.activeInScene() && colliderOn(o)) return o;
    }
  }
  return {};
}

bool isChangeTag(const std::string& tag) {
  return tag == "FirstChange" || tag == "SecondChange" || tag == "ThirdChange" || tag == "FourthChange" ||
         tag == "FiveChange" || tag == "SixChange";
}

// The furniture a tapped option button changes, by the operation it calls.
std::vector<SceneObject> furnitureOf(const Level1Manager& room, const std::string& operation) {
  if (operation == "changetable") return {room.Table};
  if (operation == "changeFountain") return {room.fountain};
  if (operation == "changeFloor") return {room.floor};
  if (operation == "changeBench") return {room.Bench1, room.Bench2};
  if (operation == "changeChair") return {room.chair1, room.chair2};
  return {};
}

struct Decorating {
  const RoomCase& c;
  Vec3 nextRest;                 // the next-level button before any wiggle
  std::set<std::string> kinds;   // drag-on kinds applied so far
};

// A pressed option: its furniture shows its picture (after at most 0.75 s).
void tapOption(Harness& h, SceneObject option) {
  Level1Manager& room = *Level1Manager::Instance;
  engine::Ref<engine::Button> button = option.get<engine::Button>();
  ASSERT_TRUE(button && !button->onClick.empty()) << option.name() << " is neither a drag-on option nor bound";
  const std::string operation = button->onClick.front().method;
  const std::vector<SceneObject> furniture = furnitureOf(room, operation);
  ASSERT_FALSE(furniture.empty()) << option.name() << " calls " << operation << ", which changes no furniture";
  h.tap(option);
  h.advance(0.8);
  const std::string picture = pictureName(option);
  for (SceneObject piece : furniture) {
    ASSERT_TRUE(piece.alive()) << option.name() << " (" << operation << "): its furniture is unset";
    EXPECT_EQ(pictureName(piece), picture) << option.name() << " (" << operation << ") on " << piece.name();
  }
}

// A drag-on option: pressed-only ones ("0", "1", "2") are tapped, the others dropped on their
// target, where the option hides its picture; let go, it is back in its slot with its picture.
void applyDragOn(Harness& h, SceneObject option, Decorating& d) {
  const std::string tag = option.tag(), name = option.name();
  if (name == "0" || name == "1" || name == "2") {
    h.tap(option);
  } else {
    SceneObject target = dropTargetFor(tag);
    ASSERT_TRUE(target.alive()) << option.name() << " (" << tag << "): no touchable drop target for it";
    engine::Ref<engine::Image> image = option.get<engine::Image>();
    ASSERT_TRUE(image) << option.name() << " has no picture";
    const Vec2 home = option.position().xy();
    ASSERT_TRUE(carryOnto(h, option, target, [&] { return !image->enabled(); }))
        << tag << " option dropped on its target";
    h.frames(1);
    EXPECT_TRUE(near(option.position().xy(), home)) << option.name() << " is back in its slot";
    EXPECT_TRUE(image->enabled()) << option.name() << " shows its picture again";
  }
  h.advance(0.8);
  const int before = static_cast<int>(d.kinds.size());
  d.kinds.insert(tag);
  const int kinds = static_cast<int>(d.kinds.size());
  EXPECT_EQ(Level2Manager::Instance->Count, kinds) << "each kind counts once";
  // One kind short, however often applied, the button stays put; the last kind starts it.
  SceneObject next = Level1Manager::Instance->NextButtonLevel;
  if (kinds == d.c.wiggleKinds - 1) {
    EXPECT_LT(swayOf(h, next, d.nextRest), 1e-4f) << "the next-level button waits with " << kinds << " kinds";
  } else if (kinds == d.c.wiggleKinds && before < kinds) {
    EXPECT_GT(swayOf(h, next, d.nextRest), 0.05f) << "the next-level button wiggles after " << kinds << " kinds";
  }
}

// The options of a panel: the button in each shown slot frame.
std::vector<SceneObject> optionsOf(SceneObject panel) {
  std::vector<SceneObject> options;
  for (int i = 0; i < panel.childCount(); ++i) {
    SceneObject frame = panel.child(i);
    if (frame.name() == "tickButton" || frame.name() == "ButtonPos" || !frame.activeFlag()) continue;
    if (frame.childCount() > 0) options.push_back(frame.child(0));
  }
  return options;
}

void decorate(Harness& h, const RoomCase& c) {
  Level1Manager& room = *Level1Manager::Instance;
  const std::string scene = c.scene;
  // The room's line (up to 8 s), the bar's drop and its buttons one by one.
  ASSERT_TRUE(waitUntil(h, 14.0, [&] {
    return !room.isSequenceRunning("showDecoGrid") && near(room.DecoGrid.position().xy(), room.GridPos.position().xy());
  })) << "the category bar comes in";
  ASSERT_GE(room.GridButtons1.size(), 2u) << "categories (Level1Manager GridButtons1)";
  ASSERT_TRUE(room.doneButton.alive()) << "no doneButton";
  EXPECT_FALSE(room.doneButton.activeFlag()) << "the completion button waits for a category";

  // The search stored the room's flag already; cleared, the first category must store it anew.
  h.store().setInt(scene, 0);
  Decorating d{c, {}, {}};
  const bool dragOn = c.wiggleKinds > 0;
  for (std::size_t i = 0; i < room.GridButtons1.size(); ++i) {
    SceneObject category = room.GridButtons1[i];
    SceneObject panel;
    for (SceneObject p : room.SubGrids)
      if (p.name() == category.name()) panel = p;
    ASSERT_TRUE(panel.alive()) << "category " << category.name() << " has no panel of its name in SubGrids";
    h.tap(category);
    if (i == 0) {
      EXPECT_EQ(h.store().getInt(scene, 0), 1) << "opening a category stores the room's flag";
      EXPECT_TRUE(room.NextButtonLevel.activeFlag()) << "the next-level button shows";
      EXPECT_TRUE(room.doneButton.activeFlag()) << "the completion button shows";
      d.nextRest = room.NextButtonLevel.position();
    }
    h.advance(1.05);
    ASSERT_TRUE(near(panel.position().xy(), room.GridPos.position().xy())) << category.name() << "'s panel comes up";

    const std::vector<SceneObject> options = optionsOf(panel);
    EXPECT_GE(options.size(), 3u) << category.name() << " offers a choice";
    std::set<std::string> pictures;
    for (SceneObject option : options) pictures.insert(pictureName(option));
    EXPECT_EQ(pictures.size(), options.size()) << category.name() << ": every option shows a picture of its own";
    for (SceneObject option : options) {
      SCOPED_TRACE(category.name() + " / " + option.name());
      if (isChangeTag(option.tag())) {
        ASSERT_TRUE(dragOn) << "a drag-on option in a room without them";
        ASSERT_NO_FATAL_FAILURE(applyDragOn(h, option, d));
      } else {
        ASSERT_NO_FATAL_FAILURE(tapOption(h, option));
      }
    }
    SceneObject tick = game::findInTree(panel, "tickButton");
    ASSERT_TRUE(tick.alive()) << category.name() << " has no tickButton";
    h.tap(tick);
    h.advance(1.05);
    EXPECT_TRUE(near(room.DecoGrid.position().xy(), room.GridPos.position().xy())) << "the tick brings the bar back";
  }
  if (dragOn) {
    EXPECT_GE(static_cast<int>(d.kinds.size()), c.wiggleKinds) << "drag-on kinds the room offers";
  }
}

// ---- The completion -------------------------------------------------------------------------

void complete(Harness& h, const RoomCase& c) {
  Level1Manager& room = *Level1Manager::Instance;
  ASSERT_TRUE(game::SoundManager2::Instance.alive()) << "no HUD";
  const game::SoundManager2& hud = *game::SoundManager2::Instance;
  ASSERT_TRUE(room.doneButton.activeFlag()) << "the completion button shows";
  ASSERT_TRUE(room.GameDonePop.alive() && room.Portrait.alive()) << "Level1Manager GameDonePop, Portrait";

  h.tap(room.doneButton);  // clicked on the release, the tap's last frame
  int frames = 0;
  while (!room.GameDonePop.activeFlag() && frames < 7 * 60 + 10) {
    h.frames(1);
    ++frames;
    if (frames == 5 * 60) {
      EXPECT_TRUE(room.Portrait.activeFlag()) << "the finished portrait shows";
    }
  }
  ASSERT_TRUE(room.GameDonePop.activeFlag()) << "the reward card shows";
  EXPECT_NEAR(frames, 7 * 60, 2) << "7 s after the press";
  EXPECT_FALSE(room.Portrait.activeFlag());
  const std::string time = hud.TimeText->getText(), coins = hud.Coins->getText();
  const int total = 3 * kCoinsPerStage + c.finishCoins;
  EXPECT_EQ(h.store().getInt("TotalCoin", 0), total) << "the cleaning coins and the finishing task's";
  EXPECT_EQ(coins, std::to_string(total));
  h.advance(2.0);  // the card keeps what it showed
  for (const auto& label : {room.Time1, room.Time2, room.Time3})
    EXPECT_EQ(label->getText(), time) << label.object().name();
  for (const auto& label : {room.Coin1, room.Coin2, room.Coin3})
    EXPECT_EQ(label->getText(), coins) << label.object().name();
}

// ---- The whole room ---------------------------------------------------------------------------

class RoomPlay : public ::testing::TestWithParam<RoomCase> {};

TEST_P(RoomPlay, IsPlayedByTouchFromTheSearchToTheRewardCardAndTheNextVisitOpensAtTheToolBar) {
  const RoomCase& c = GetParam();
  engine::testing::HarnessOptions options;
  options.tempStore = true;  // a fresh store, kept for the second visit
  Harness h(options);
  const std::string scene = c.scene;
  ASSERT_TRUE(h.loadScene(scene));
  h.advance(1.2);  // the magnifier slides in
  ASSERT_TRUE(Level1Manager::Instance.alive());
  const int sliderVal = h.store().getInt("SliderVal", 0);

  std::vector<std::string> hiddenNames, pieces;
  {
    SCOPED_TRACE(stage(c, "search"));
    ASSERT_NO_FATAL_FAILURE(searchAndPlace(h, hiddenNames, pieces));
    for (const std::string& piece : pieces) EXPECT_EQ(h.store().getInt(piece, 0), 1) << piece;
    EXPECT_EQ(h.store().getInt("SliderVal", 0), sliderVal + 1);
    EXPECT_EQ(h.store().getInt(scene, 0), 1);
  }
  {
    SCOPED_TRACE(stage(c, "trash"));
    ASSERT_NO_FATAL_FAILURE(binTheTrash(h, c.trashItems));
  }
  {
    SCOPED_TRACE(stage(c, "dust, puddles and cloth"));
    ASSERT_NO_FATAL_FAILURE(wipeEverything(h, c.dustSpots));
  }
  if (c.finish != Finish::None) {
    SCOPED_TRACE(stage(c, "finishing task"));
    ASSERT_NO_FATAL_FAILURE(finishingTask(h, c));
  }
  if (c.gardenTools) {
    SCOPED_TRACE(stage(c, "garden tools"));
    Level1Manager& room = *Level1Manager::Instance;
    auto unlocked = [&] {
      if (c.scatteredItems == 0) return colliderOn(room.chair);
      const std::vector<SceneObject>& items = Level2Manager::Instance->ScatteredItem;
      return !items.empty() && std::all_of(items.begin(), items.end(), [](SceneObject i) { return colliderOn(i); });
    };
    if (c.scatteredItems == 0) {
      ASSERT_TRUE(room.chair.alive()) << "Level1Manager chair";
    }
    ASSERT_NO_FATAL_FAILURE(gardenTools(h, unlocked));
  }
  if (c.scatteredItems > 0) {
    SCOPED_TRACE(stage(c, "scattered items"));
    ASSERT_NO_FATAL_FAILURE(scatteredItems(h, c));
  } else {
    SCOPED_TRACE(stage(c, "garden props"));
    ASSERT_NO_FATAL_FAILURE(gardenProps(h));
  }
  {
    SCOPED_TRACE(stage(c, "decoration"));
    ASSERT_NO_FATAL_FAILURE(decorate(h, c));
  }
  {
    SCOPED_TRACE(stage(c, "completion"));
    ASSERT_NO_FATAL_FAILURE(complete(h, c));
  }
  EXPECT_FALSE(h.logContains("exception occured"));

  // The second visit skips the search: the tool bar comes in and the bin tool can be picked up.
  SCOPED_TRACE(stage(c, "second visit"));
  ASSERT_TRUE(h.loadScene(scene));
  Level1Manager& again = *Level1Manager::Instance;
  ASSERT_TRUE(waitUntil(h, 3.0, [&] { return toolBarIn(again); })) << "the tool bar comes in";
  for (const std::string& name : hiddenNames) {
    SceneObject piece = h.find(name);
    ASSERT_TRUE(piece.alive()) << name;
    EXPECT_FALSE(piece.activeInScene()) << name;
  }
  EXPECT_FALSE(again.puzzleWorking.activeFlag());
  SceneObject binTool = game::findInTree(again.Grid, "Bin");
  ASSERT_TRUE(binTool.alive());
  Vec2 finger = binTool.position().xy();
  h.press(finger);
  EXPECT_TRUE(again.DustBin.activeFlag());
  slide(h, finger, finger + Vec2{0.5f, 1.5f}, 6);
  EXPECT_TRUE(near(binTool.position().xy(), finger)) << "the bin tool follows the finger";
  h.release();
  EXPECT_FALSE(again.DustBin.activeFlag()) << "let go short of the bin, the bin hides again";
}

INSTANTIATE_TEST_SUITE_P(, RoomPlay, ::testing::ValuesIn(kRooms),
                         [](const ::testing::TestParamInfo<RoomCase>& info) { return std::string(info.param.scene); });

}  // namespace
