#pragma once
// Playing a room by touch for the end-to-end room tests: the pointer moves of a child's finger
// (slides, holding a tool on its work, carrying a piece onto its place) and the room's first
// pass played through them: the search and the portrait, the trash, the brush, the wiper and the
// cloth, and the garden-tools stage. Every object is reached by name, tag or controller field.
// Failures name the object and what it did not do; the caller names the room and the stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/store/kv_store.h"
#include "engine/testing/harness.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "game/common/object_lookup.h"
#include "game/room/drage.h"
#include "game/room/items_drag.h"
#include "game/room/level1_manager.h"
#include "tests/game/room/decoration_room.h"

namespace room_play {

using engine::BoxCollider;
using engine::SceneObject;
using engine::Vec2;
using engine::testing::Harness;
using game::ItemsDrag;
using game::Level1Manager;
using room_test::colliderOn;

constexpr int kCoinsPerStage = 10;

// ---- The finger -------------------------------------------------------------------------------

// Runs single frames until `done` holds or `seconds` have passed; whether it holds.
inline bool waitUntil(Harness& h, double seconds, const std::function<bool()>& done) {
  for (int frame = 0; frame < engine::Session::framesFor(seconds); ++frame) {
    if (done()) return true;
    h.frames(1);
  }
  return done();
}

// The finger, pressed or not, moved in a straight line over `frames` frames; stops early, where
// it is, once `stop` holds.
inline void slide(Harness& h, Vec2& finger, Vec2 to, int frames, const std::function<bool()>& stop = {}) {
  const Vec2 from = finger;
  for (int i = 1; i <= frames; ++i) {
    if (stop && stop()) return;
    finger = from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames));
    h.move(finger);
  }
}

// Where a finger touches an object: the middle of its collider, else its position.
inline Vec2 touchPoint(SceneObject object) {
  if (engine::Ref<BoxCollider> box = object.get<BoxCollider>()) return box->worldCenter();
  return object.position().xy();
}

inline bool near(Vec2 a, Vec2 b) { return distance(a, b) < 1e-3f; }

inline std::string where(Vec2 p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

// Presses `piece`, carries it towards `target` until `placed` holds (at most 40 frames) and lets
// go. Whether it was placed; a failure names the piece, the target and where each ended.
inline ::testing::AssertionResult carryOnto(Harness& h, SceneObject piece, SceneObject target,
                                           const std::function<bool()>& placed) {
  if (!piece.alive() || !target.alive()) return ::testing::AssertionFailure() << "a piece or its target is gone";
  if (!colliderOn(piece)) return ::testing::AssertionFailure() << piece.name() << " cannot be picked up (collider off)";
  Vec2 finger = touchPoint(piece);
  h.press(finger);
  // The piece keeps its offset from the finger: aim the piece's collider at the target's.
  slide(h, finger, finger + (touchPoint(target) - touchPoint(piece)), 40, placed);
  const bool done = placed();
  const Vec2 at = touchPoint(piece);
  h.release();
  if (done) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << piece.name() << " carried to " << target.name() << " at "
                                       << where(touchPoint(target)) << " was not placed; it ended at " << where(at);
}

// ---- The room's bars and covers ---------------------------------------------------------------

inline bool toolBarIn(const Level1Manager& room) {
  if (!near(room.Grid.position().xy(), room.GridPos.position().xy())) return false;
  for (std::size_t i = 0; i < room.GridButtons.size() && i < room.GridButtonsPos.size(); ++i)
    if (!near(room.GridButtons[i].position().xy(), room.GridButtonsPos[i].position().xy())) return false;
  return true;
}

inline bool coversOpen(const Level1Manager& room) {
  return room.LeftSwitch.position().x <= -Level1Manager::kCoverOpenX + 1e-3f;
}

// ---- The search -------------------------------------------------------------------------------

// Taps the four hidden pieces, places the four loose pieces and waits for the tool bar. Gives
// the hidden pieces' names (for the next visit) and the piece pictures (the store keys).
inline void searchAndPlace(Harness& h, std::vector<std::string>& hiddenNames, std::vector<std::string>& pieces) {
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

  ASSERT_TRUE(waitUntil(h, 8.0, [&] {
    return !room.puzzleWorking.activeFlag() && coversOpen(room) && toolBarIn(room);
  })) << "the tool bar comes in after the portrait";
}

// ---- Trash ------------------------------------------------------------------------------------

inline void binTheTrash(Harness& h, int trashItems) {
  Level1Manager& room = *Level1Manager::Instance;
  SceneObject brush = room.Tools.at(1);
  SceneObject binTool = game::findInTree(room.Grid, "Bin");
  ASSERT_TRUE(binTool.alive()) << "the bin tool in the tool bar";

  // Picking up the bin tool shows the bin; carried onto it, it opens the trash stage.
  Vec2 finger = binTool.position().xy();
  h.press(finger);
  EXPECT_TRUE(room.DustBin.activeFlag()) << "the dust bin shows while the bin tool is held";
  slide(h, finger, room.DustBin.position().xy(), 20);
  h.release();
  ASSERT_TRUE(binTool.get<ItemsDrag>()->isStop) << "the bin tool reached the bin";
  EXPECT_TRUE(room.DustBin.activeFlag());

  ASSERT_EQ(static_cast<int>(room.Binitems.size()), trashItems) << "trash items";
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

// ---- Working with a tool ----------------------------------------------------------------------

// Picks `tool` up, lifts it clear of the bar, lets its press tweens settle and holds it on each
// target in turn (aiming its collider at the target's) until `worked(target)` holds, for at most
// `secondsEach`. Gives the number of targets worked when `over` first held (the stage's end), or
// -1.
inline void workStage(Harness& h, SceneObject tool, const std::vector<SceneObject>& targets,
                      const std::function<bool(SceneObject)>& worked, const std::function<bool()>& over,
                      double secondsEach, int& workedAtEnd) {
  Level1Manager& room = *Level1Manager::Instance;
  workedAtEnd = -1;
  ASSERT_TRUE(colliderOn(tool)) << tool.name() << " is offered";
  Vec2 finger = tool.position().xy();
  h.press(finger);
  // Straight up to the screen's centre: grown over its slot a tool would reach the bottom border.
  slide(h, finger, engine::Camera::main()->object().position().xy(), 6);
  h.advance(1.05);  // the press tweens: 1 s turn, 0.4 s growth
  // Aim the collider, not the tool's centre: a held tool's box may sit off its centre.
  const Vec2 shift = tool.get<BoxCollider>()->worldCenter() - tool.position().xy();

  int done = 0;
  for (SceneObject target : targets) {
    if (worked(target)) continue;
    ASSERT_FALSE(over()) << tool.name() << ": the stage ended after " << done;
    const Vec2 at = touchPoint(target);
    slide(h, finger, at - shift, 6);
    float barMax = 0;
    for (int frame = 0; frame < engine::Session::framesFor(secondsEach) && !worked(target); ++frame) {
      h.frames(1);
      barMax = std::max(barMax, room.statusSlider->value());
    }
    EXPECT_LE(barMax, 1.0f) << "the bar at " << target.name();
    ASSERT_TRUE(worked(target)) << tool.name() << " held on " << target.name() << " at " << where(at) << " for "
                                << secondsEach << " s, its collider at "
                                << where(tool.get<BoxCollider>()->worldCenter()) << ", stopped: "
                                << tool.get<game::DragFollow>()->stopHere;
    // The tool may have worked a neighbour on the way; every target done counts.
    done = static_cast<int>(std::count_if(targets.begin(), targets.end(), worked));
    if (over()) {
      workedAtEnd = done;
      break;
    }
  }
  h.release();
}

// workStage on spots that are wiped away.
inline void wipeStage(Harness& h, SceneObject tool, const std::vector<SceneObject>& spots,
                      const std::function<bool()>& over, int& wipedAtEnd) {
  workStage(h, tool, spots, [](SceneObject s) { return !s.alive(); }, over, 400.0 / 60, wipedAtEnd);
}

// The brush, the wiper and the cloth in turn; each stage awards its coins once.
inline void wipeEverything(Harness& h, int dustSpots) {
  Level1Manager& room = *Level1Manager::Instance;
  SceneObject brush = room.Tools.at(1), wiper = room.Tools.at(2), cloth = room.Tools.at(3);
  const int coins = h.store().getInt("TotalCoin", 0);
  SceneObject bar = room.statusSlider->object();
  int wiped = -1;

  ASSERT_NO_FATAL_FAILURE(wipeStage(h, brush, room.Dusts, [&] { return colliderOn(wiper); }, wiped));
  EXPECT_EQ(wiped, dustSpots) << "the wiper is offered after the last dust spot";
  EXPECT_TRUE(brush.get<ItemsDrag>()->isStop) << "the brush is retired";
  EXPECT_FALSE(colliderOn(brush));
  EXPECT_TRUE(bar.activeFlag());

  ASSERT_NO_FATAL_FAILURE(wipeStage(h, wiper, room.Waters, [&] { return colliderOn(cloth); }, wiped));
  EXPECT_EQ(wiped, Level1Manager::kPuddles) << "the cloth is offered after the last puddle";
  EXPECT_TRUE(wiper.get<ItemsDrag>()->isStop) << "the wiper is retired";
  EXPECT_TRUE(bar.activeFlag());

  const std::vector<SceneObject> clothDust = engine::findAllWithTag("ClothDust");
  for (SceneObject spot : clothDust) EXPECT_TRUE(colliderOn(spot)) << spot.name();
  ASSERT_NO_FATAL_FAILURE(wipeStage(h, cloth, clothDust, [&] { return !bar.activeFlag(); }, wiped));
  EXPECT_EQ(wiped, Level1Manager::kClothSpots) << "the bar goes after the last cloth spot";
  EXPECT_TRUE(cloth.get<ItemsDrag>()->isStop) << "the cloth is retired";

  EXPECT_TRUE(waitUntil(h, 4.0, [&] { return h.store().getInt("TotalCoin", 0) >= coins + 3 * kCoinsPerStage; }));
  h.advance(1.0);
  EXPECT_EQ(h.store().getInt("TotalCoin", 0), coins + 3 * kCoinsPerStage);
}

// ---- Garden tools -----------------------------------------------------------------------------

// The tool bar slides away, the three garden tools go into the garden box, and 2 s after the
// third has sunk in (one more when the box shows its picture) `unlocked` holds: the garden's
// chair, or a room's scattered items.
inline void gardenTools(Harness& h, const std::function<bool()>& unlocked) {
  Level1Manager& room = *Level1Manager::Instance;
  ASSERT_TRUE(room.GardenBox.alive()) << "the garden box (Level1Manager GardenBox)";
  ASSERT_TRUE(waitUntil(h, 4.0, [&] {
    return room.Grid.position().y <= room.GridPos.position().y - 10 + 1e-3f && room.GardenBox.child(0).activeFlag();
  })) << "the tool bar goes and the garden box shows its marker";
  SceneObject box = engine::findWithTag("GardenBox");
  ASSERT_TRUE(box.alive()) << "an object tagged GardenBox";
  EXPECT_FALSE(unlocked());

  for (int i = 1; i <= 3; ++i) {
    SceneObject tool = h.find("GardenTool" + std::to_string(i));
    ASSERT_TRUE(tool.alive()) << "GardenTool" << i;
    ASSERT_TRUE(colliderOn(tool)) << tool.name() << " can be picked up";
    ItemsDrag& drag = *tool.get<ItemsDrag>();
    // Carried until it touches the box (its drag behaviour switches off there).
    ASSERT_TRUE(carryOnto(h, tool, box, [&] { return !drag.enabled(); })) << "into the garden box";
    const SceneObject outline = i == 1 ? room.tool1 : i == 2 ? room.tool2 : room.tool3;
    if (outline) {
      EXPECT_FALSE(outline.get<engine::SpriteRenderer>()->enabled()) << tool.name() << "'s outline goes with it";
    }
    if (i < 3) {
      ASSERT_TRUE(waitUntil(h, 3.0, [&] { return !tool.alive(); })) << tool.name() << " goes into the box";
      EXPECT_FALSE(unlocked()) << i << " tools in the box";
      continue;
    }
    // The third sinks into the box 0.7 s after touching it.
    const double sparkle = 0.7;
    const double later = 2.0 + (room.InnerBinItem1.size() > 3 ? 1.0 : 0.0);
    h.advance(sparkle + later - 0.1);
    EXPECT_FALSE(unlocked()) << "the next stage waits " << later << " s after the third tool";
    h.advance(0.2);
    EXPECT_TRUE(unlocked()) << "the next stage opens " << later << " s after the third tool";
  }
}

}  // namespace room_play
