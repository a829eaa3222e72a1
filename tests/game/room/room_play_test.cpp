// Every room played from entry to the end of its cloth stage by taps and drags alone, the way a
// child plays it: the four hidden pieces tapped and placed in the portrait, the bin tool and the
// trash, then the brush, the wiper and the cloth held on each of their spots until it is gone.
// The garden goes on to its garden tools. A second visit with the same store opens at the tool
// bar. One row per room; a room whose scene file is not there yet is skipped.
//
// Objects are reached by name, tag or controller field, never by where a room puts them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/physics/box_collider.h"
#include "engine/render/sprite_renderer.h"
#include "engine/store/kv_store.h"
#include "engine/testing/harness.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "game/room/drage.h"
#include "game/room/items_drag.h"
#include "game/room/level1_manager.h"

namespace {

using engine::BoxCollider;
using engine::SceneObject;
using engine::Vec2;
using engine::testing::Harness;
using game::ItemsDrag;
using game::Level1Manager;

struct RoomCase {
  const char* scene;
  int trashItems;  // that finish the trash stage
  int dustSpots;   // that finish the dust stage
  bool gardenTools;
};
void PrintTo(const RoomCase& c, std::ostream* os) { *os << c.scene; }

const RoomCase kRooms[] = {
    {"Terrace", 8, 21, false},  {"LivingRoom", 8, 21, false}, {"BedRoom", 8, 21, false},
    {"Library", 8, 21, false},  {"DiningRoom", 8, 12, false}, {"Kitchen", 8, 21, false},
    {"WashRoom", 8, 21, false}, {"Garden", 6, 21, true},
};

constexpr int kPuddles = 10;
constexpr int kClothSpots = 9;
constexpr int kCoinsPerStage = 10;

bool colliderOn(SceneObject object) {
  if (!object) return false;
  engine::Ref<BoxCollider> box = object.get<BoxCollider>();
  return box && box->enabled();
}

// Runs single frames until `done` holds or `seconds` have passed; whether it holds.
bool waitUntil(Harness& h, double seconds, const std::function<bool()>& done) {
  for (int frame = 0; frame < engine::Session::framesFor(seconds); ++frame) {
    if (done()) return true;
    h.frames(1);
  }
  return done();
}

// The finger, pressed or not, moved in a straight line over `frames` frames.
void slide(Harness& h, Vec2& finger, Vec2 to, int frames) {
  const Vec2 from = finger;
  for (int i = 1; i <= frames; ++i) {
    finger = from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames));
    h.move(finger);
  }
}

SceneObject descendant(SceneObject root, const std::string& name) {
  for (int i = 0; i < root.childCount(); ++i) {
    SceneObject c = root.child(i);
    if (c.name() == name) return c;
    if (SceneObject deeper = descendant(c, name)) return deeper;
  }
  return {};
}

bool near(Vec2 a, Vec2 b) { return distance(a, b) < 1e-3f; }

bool toolBarIn(const Level1Manager& room) {
  if (!near(room.Grid.position().xy(), room.GridPos.position().xy())) return false;
  for (std::size_t i = 0; i < room.GridButtons.size() && i < room.GridButtonsPos.size(); ++i)
    if (!near(room.GridButtons[i].position().xy(), room.GridButtonsPos[i].position().xy())) return false;
  return true;
}

bool coversOpen(const Level1Manager& room) { return room.LeftSwitch.position().x <= -Level1Manager::kCoverOpenX + 1e-3f; }

// ---- The search -------------------------------------------------------------------------------

// Taps the four hidden pieces, places the four loose pieces and waits for the tool bar. Gives
// the hidden pieces' names (for the next visit) and the piece pictures (the store keys).
void searchAndPlace(Harness& h, std::vector<std::string>& hiddenNames, std::vector<std::string>& pieces) {
  Level1Manager& room = *Level1Manager::Instance;
  const std::vector<SceneObject> hidden = engine::findAllWithTag("HiddenObj");
  ASSERT_EQ(hidden.size(), 4u) << "hidden pieces";
  std::set<std::string> hiddenPictures;
  for (SceneObject piece : hidden) {
    hiddenNames.push_back(piece.name());
    hiddenPictures.insert(piece.get<engine::SpriteRenderer>()->spriteName());
  }
  for (SceneObject piece : hidden) {
    h.tap(piece);
    ASSERT_TRUE(piece.alive() && piece.child(0).activeFlag()) << piece.name() << ": a tap finds it";
    h.advance(1.0);
  }

  // Behind the covers the portrait opens with the room's four loose pieces beside it.
  ASSERT_TRUE(waitUntil(h, 6.0, [&] {
    return room.puzzleWorking.activeFlag() && coversOpen(room) && engine::findAllWithTag("foundPiece").size() == 4;
  })) << "the portrait opens after the fourth piece";
  h.advance(0.4);  // the last piece's animation has started

  SceneObject slots = room.puzzleWorking.child(0).child(2).child(0);
  for (SceneObject piece : engine::findAllWithTag("foundPiece")) {
    const std::string picture = piece.get<engine::Image>()->spriteName();
    pieces.push_back(picture);
    SceneObject slot;
    for (int i = 0; i < slots.childCount(); ++i)
      if (slots.child(i).name() == picture) slot = slots.child(i);
    ASSERT_TRUE(slot.alive()) << piece.name() << ": no slot named " << picture;
    h.drag(piece.position().xy(), slot.position().xy(), 0.5);
    h.advance(0.3);
    EXPECT_TRUE(piece.get<game::Drage>()->isStop) << piece.name() << " stays on " << picture;
  }
  // The pieces found in the room are the pieces that go into the portrait.
  EXPECT_EQ(hiddenPictures, std::set<std::string>(pieces.begin(), pieces.end()));
  EXPECT_TRUE(room.isPuzzleComplete);

  ASSERT_TRUE(waitUntil(h, 8.0, [&] { return !room.puzzleWorking.activeFlag() && coversOpen(room) && toolBarIn(room); }))
      << "the tool bar comes in after the portrait";
}

// ---- Trash ------------------------------------------------------------------------------------

void binTheTrash(Harness& h, const RoomCase& c) {
  Level1Manager& room = *Level1Manager::Instance;
  SceneObject brush = room.Tools.at(1);
  SceneObject binTool = descendant(room.Grid, "Bin");
  ASSERT_TRUE(binTool.alive()) << "the bin tool in the tool bar";

  // Picking up the bin tool shows the bin; carried onto it, it opens the trash stage.
  Vec2 finger = binTool.position().xy();
  h.press(finger);
  EXPECT_TRUE(room.DustBin.activeFlag()) << "the dust bin shows while the bin tool is held";
  slide(h, finger, room.DustBin.position().xy(), 20);
  h.release();
  ASSERT_TRUE(binTool.get<ItemsDrag>()->isStop) << "the bin tool reached the bin";
  EXPECT_TRUE(room.DustBin.activeFlag());

  ASSERT_EQ(static_cast<int>(room.Binitems.size()), c.trashItems) << "trash items";
  for (SceneObject item : room.Binitems) {
    EXPECT_TRUE(colliderOn(item)) << item.name();
    EXPECT_TRUE(item.child(0).activeFlag()) << item.name() << ": hint circle";
  }
  for (std::size_t i = 0; i < room.Binitems.size(); ++i) {
    SceneObject item = room.Binitems[i];
    EXPECT_FALSE(colliderOn(brush)) << "the brush waits for the last trash item, " << i << " binned";
    EXPECT_FALSE(room.statusSlider->object().activeFlag()) << i << " binned";
    finger = item.position().xy();
    h.press(finger);
    slide(h, finger, room.DustBin.position().xy(), 15);
    h.release();
    // Binned items go 1.7 s after touching the bin; the count and its picture come with them.
    ASSERT_TRUE(waitUntil(h, 3.0, [&] { return !item.alive(); })) << item.name() << " goes into the bin";
    h.frames(2);
    EXPECT_EQ(room.BinCounter, static_cast<int>(i) + 1);
  }
  // The dust stage opens: the brush is offered, the bar shows, the dust can be wiped.
  EXPECT_TRUE(colliderOn(brush)) << "the brush is offered after the last trash item";
  EXPECT_TRUE(room.statusSlider->object().activeFlag()) << "the progress bar shows in the dust stage";
  for (SceneObject dust : room.Dusts) EXPECT_TRUE(colliderOn(dust)) << dust.name();
}

// ---- Wiping -----------------------------------------------------------------------------------

// Picks `tool` up, lifts it clear of the bar, lets its press tweens settle and holds it on each
// spot in turn until the spot is gone. Gives the number of spots wiped when `over` first held
// (the stage's end), or -1.
void wipeStage(Harness& h, SceneObject tool, const std::vector<SceneObject>& spots, const std::function<bool()>& over,
               int& wipedAtEnd) {
  Level1Manager& room = *Level1Manager::Instance;
  wipedAtEnd = -1;
  ASSERT_TRUE(colliderOn(tool)) << tool.name() << " is offered";
  Vec2 finger = tool.position().xy();
  h.press(finger);
  // Straight up to the screen's centre: grown over its slot a tool would reach the bottom border.
  slide(h, finger, engine::Camera::main()->object().position().xy(), 6);
  h.advance(1.05);  // the press tweens: 1 s turn, 0.4 s growth
  // Aim the collider, not the tool's centre: the brush's box sits off its centre while held.
  const Vec2 shift = tool.get<BoxCollider>()->worldCenter() - tool.position().xy();

  int wiped = 0;
  for (SceneObject spot : spots) {
    if (!spot.alive()) continue;
    ASSERT_FALSE(over()) << tool.name() << ": the stage ended after " << wiped;
    const Vec2 at = spot.position().xy();
    slide(h, finger, at - shift, 6);
    float barMax = 0;
    for (int frame = 0; frame < 400 && spot.alive(); ++frame) {
      h.frames(1);
      barMax = std::max(barMax, room.statusSlider->value());
    }
    EXPECT_LE(barMax, 1.0f) << "the bar at " << spot.name();
    ASSERT_FALSE(spot.alive()) << tool.name() << " held on " << spot.name() << " at (" << at.x << ", " << at.y
                               << ") for 400 frames, its collider at ("
                               << tool.get<BoxCollider>()->worldCenter().x << ", "
                               << tool.get<BoxCollider>()->worldCenter().y << "), stopped: "
                               << tool.get<ItemsDrag>()->stopHere;
    // The tool may have rubbed a neighbour clean on the way; every spot gone counts.
    wiped = static_cast<int>(std::count_if(spots.begin(), spots.end(), [](SceneObject s) { return !s.alive(); }));
    if (over()) {
      wipedAtEnd = wiped;
      break;
    }
  }
  h.release();
}

void wipeEverything(Harness& h, const RoomCase& c) {
  Level1Manager& room = *Level1Manager::Instance;
  SceneObject brush = room.Tools.at(1), wiper = room.Tools.at(2), cloth = room.Tools.at(3);
  const int coins = h.store().getInt("TotalCoin", 0);
  SceneObject bar = room.statusSlider->object();
  int wiped = -1;

  ASSERT_NO_FATAL_FAILURE(wipeStage(h, brush, room.Dusts, [&] { return colliderOn(wiper); }, wiped));
  EXPECT_EQ(wiped, c.dustSpots) << "the wiper is offered after the last dust spot";
  EXPECT_TRUE(brush.get<ItemsDrag>()->isStop) << "the brush is retired";
  EXPECT_FALSE(colliderOn(brush));
  EXPECT_TRUE(bar.activeFlag());

  ASSERT_NO_FATAL_FAILURE(wipeStage(h, wiper, room.Waters, [&] { return colliderOn(cloth); }, wiped));
  EXPECT_EQ(wiped, kPuddles) << "the cloth is offered after the last puddle";
  EXPECT_TRUE(wiper.get<ItemsDrag>()->isStop) << "the wiper is retired";
  EXPECT_TRUE(bar.activeFlag());

  const std::vector<SceneObject> clothDust = engine::findAllWithTag("ClothDust");
  for (SceneObject spot : clothDust) EXPECT_TRUE(colliderOn(spot)) << spot.name();
  ASSERT_NO_FATAL_FAILURE(wipeStage(h, cloth, clothDust, [&] { return !bar.activeFlag(); }, wiped));
  EXPECT_EQ(wiped, kClothSpots) << "the bar goes after the last cloth spot";
  EXPECT_TRUE(cloth.get<ItemsDrag>()->isStop) << "the cloth is retired";

  // Each wiping stage awarded its coins once.
  EXPECT_TRUE(waitUntil(h, 4.0, [&] { return h.store().getInt("TotalCoin", 0) >= coins + 3 * kCoinsPerStage; }));
  h.advance(1.0);
  EXPECT_EQ(h.store().getInt("TotalCoin", 0), coins + 3 * kCoinsPerStage);
}

// ---- Garden tools -----------------------------------------------------------------------------

void gardenTools(Harness& h) {
  Level1Manager& room = *Level1Manager::Instance;
  ASSERT_TRUE(room.GardenBox.alive()) << "the garden box";
  ASSERT_TRUE(room.chair.alive()) << "the chair";
  // The tool bar slides away and the box waits with its marker.
  ASSERT_TRUE(waitUntil(h, 4.0, [&] {
    return room.Grid.position().y <= room.GridPos.position().y - 10 + 1e-3f && room.GardenBox.child(0).activeFlag();
  })) << "the garden-tools stage opens after the cloth";
  SceneObject box = engine::findWithTag("GardenBox");
  ASSERT_TRUE(box.alive()) << "an object tagged GardenBox";
  EXPECT_FALSE(colliderOn(room.chair));

  for (int i = 1; i <= 3; ++i) {
    SceneObject tool = h.find("GardenTool" + std::to_string(i));
    ASSERT_TRUE(tool.alive()) << "GardenTool" << i;
    ASSERT_TRUE(colliderOn(tool)) << tool.name() << " can be picked up";
    Vec2 finger = tool.position().xy();
    h.press(finger);
    const Vec2 from = finger, to = box.position().xy();
    // Carried until it touches the box (its drag behaviour switches off there).
    ItemsDrag& drag = *tool.get<ItemsDrag>();
    for (int step = 1; step <= 30 && drag.enabled(); ++step) {
      finger = from + (to - from) * (static_cast<float>(step) / 30);
      h.move(finger);
    }
    h.release();
    ASSERT_FALSE(drag.enabled()) << tool.name() << " reaches the garden box";
    const SceneObject outline = i == 1 ? room.tool1 : i == 2 ? room.tool2 : room.tool3;
    if (outline) {
      EXPECT_FALSE(outline.get<engine::SpriteRenderer>()->enabled()) << tool.name() << "'s outline goes with it";
    }
    if (i < 3) {
      ASSERT_TRUE(waitUntil(h, 3.0, [&] { return !tool.alive(); })) << tool.name() << " goes into the box";
      EXPECT_FALSE(colliderOn(room.chair)) << i << " tools in the box";
      continue;
    }
    // The third sinks into the box 0.7 s after touching it; 2 s later (one more when the box
    // shows its picture) the chair can be moved.
    const double sparkle = 0.7;
    const double later = 2.0 + (room.InnerBinItem1.size() > 3 ? 1.0 : 0.0);
    h.advance(sparkle + later - 0.1);
    EXPECT_FALSE(colliderOn(room.chair)) << "the chair waits " << later << " s after the third tool";
    h.advance(0.2);
    EXPECT_TRUE(colliderOn(room.chair)) << "the chair is free " << later << " s after the third tool";
  }
}

// ---- The whole room ---------------------------------------------------------------------------

class RoomPlay : public ::testing::TestWithParam<RoomCase> {};

TEST_P(RoomPlay, IsPlayedByTouchFromTheSearchThroughTheClothAndTheNextVisitOpensAtTheToolBar) {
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
  ASSERT_NO_FATAL_FAILURE(searchAndPlace(h, hiddenNames, pieces));
  for (const std::string& piece : pieces) EXPECT_EQ(h.store().getInt(piece, 0), 1) << piece;
  EXPECT_EQ(h.store().getInt("SliderVal", 0), sliderVal + 1);
  EXPECT_EQ(h.store().getInt(scene, 0), 1);

  ASSERT_NO_FATAL_FAILURE(binTheTrash(h, c));
  ASSERT_NO_FATAL_FAILURE(wipeEverything(h, c));
  if (c.gardenTools) {
    ASSERT_NO_FATAL_FAILURE(gardenTools(h));
  }
  EXPECT_FALSE(h.logContains("exception occured"));

  // The second visit skips the search: the tool bar comes in and the bin tool can be picked up.
  ASSERT_TRUE(h.loadScene(scene));
  Level1Manager& again = *Level1Manager::Instance;
  ASSERT_TRUE(waitUntil(h, 3.0, [&] { return toolBarIn(again); })) << "the tool bar comes in";
  for (const std::string& name : hiddenNames) {
    SceneObject piece = h.find(name);
    ASSERT_TRUE(piece.alive()) << name;
    EXPECT_FALSE(piece.activeInScene()) << name;
  }
  EXPECT_FALSE(again.puzzleWorking.activeFlag());
  SceneObject binTool = descendant(again.Grid, "Bin");
  ASSERT_TRUE(binTool.alive());
  Vec2 finger = binTool.position().xy();
  h.press(finger);
  EXPECT_TRUE(again.DustBin.activeFlag());
  slide(h, finger, finger + Vec2{0.5f, 1.5f}, 6);
  EXPECT_TRUE(near(binTool.position().xy(), finger)) << "the bin tool follows the finger";
  h.release();
  EXPECT_FALSE(again.DustBin.activeFlag()) << "let go short of the bin, the bin hides again";
}

INSTANTIATE_TEST_SUITE_P(Rooms, RoomPlay, ::testing::ValuesIn(kRooms),
                         [](const ::testing::TestParamInfo<RoomCase>& info) { return std::string(info.param.scene); });

}  // namespace
