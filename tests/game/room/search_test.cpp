// The portrait search in the terrace, played by taps and drags: the hidden pieces found by tap
// and by the magnifier, the loose pieces dragged onto their slots, the border and the glide
// back, and the completion that opens the tool bar and is remembered on the next visit.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/store/kv_store.h"
#include "engine/testing/harness.h"
#include "engine/testing/stand_in_content.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/fx/rotate.h"
#include "game/fx/scale_helper2.h"
#include "game/fx/words_genrator.h"
#include "game/room/drage.h"
#include "game/room/level1_manager.h"
#include "game/shell/sound_manager2.h"
#include "tests/game/room/room_fixture.h"

namespace {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using engine::testing::Harness;
using game::Drage;
using game::Level1Manager;

constexpr const char* kHidden[] = {"HiddenPiece1", "HiddenPiece2", "HiddenPiece3", "HiddenPiece4"};
constexpr const char* kLoose[] = {"LoosePiece1", "LoosePiece2", "LoosePiece3", "LoosePiece4"};
// The terrace's share of the portrait: the top-left 2 x 2 block.
constexpr const char* kSlots[] = {"portrait_piece_00", "portrait_piece_01", "portrait_piece_08", "portrait_piece_09"};
constexpr int kSlotIndex[] = {0, 1, 8, 9};

std::string face(const Level1Manager& room) { return room.HiddenCounter.get<engine::Image>()->spriteName(); }

using PortraitSearch = room_test::RoomFixture;
using PlacementPieces = room_test::RoomFixture;

TEST_F(PortraitSearch, FourPiecesFoundThenPlacedStoreTheKeysOpenTheToolBarAndTheNextVisitSkipsTheSearch) {
  h.store().setInt("SliderVal", 2);  // two rooms finished before
  Level1Manager& room = enter();
  SceneObject board = room.puzzleWorking.child(0);

  // Each tap counts on the badge once the piece has flown there.
  for (int i = 0; i < 3; ++i) {
    h.tap(kHidden[i]);
    EXPECT_TRUE(h.find(kHidden[i]).get<game::Rotate>()->enabled());
    h.advance(1.5);
    EXPECT_FALSE(h.find(kHidden[i]).alive());
    EXPECT_EQ(face(room), "room_count_" + std::to_string(i + 1));
    EXPECT_FALSE(room.puzzleWorking.activeFlag());
  }
  h.tap(kHidden[3]);
  h.advance(3.5);
  // The covers closed and opened again on the portrait with its four loose pieces.
  EXPECT_EQ(room.counter, 0);
  EXPECT_TRUE(room.puzzleWorking.activeFlag());
  EXPECT_FALSE(room.Magnifierbg.activeFlag());
  EXPECT_FALSE(room.HiddenCounter.parent().activeFlag());
  EXPECT_FALSE(room.PuzzleButton.activeFlag());
  EXPECT_NEAR(room.LeftSwitch.position().x, -14, 1e-3);
  for (int i = 3; i <= 6; ++i) {
    EXPECT_TRUE(board.child(i).activeFlag());
    EXPECT_NEAR(board.child(i).position().z, 9.44, 1e-3);
  }

  // Each piece dragged onto the slot named like its picture stays there.
  for (int i = 0; i < 4; ++i) {
    h.drag(kLoose[i], kSlots[i], 0.5);
    h.advance(1.2);
    SceneObject piece = h.find(kLoose[i]);
    EXPECT_TRUE(piece.get<Drage>()->isStop) << kLoose[i];
    EXPECT_FALSE(piece.get<engine::BoxCollider>().alive()) << kLoose[i];
    EXPECT_NEAR(distance(piece.position().xy(), h.find(kSlots[i]).position().xy()), 0, 1e-3) << kLoose[i];
    EXPECT_NEAR(piece.localScale().x, 1, 1e-3) << kLoose[i];  // our pictures fit their slots as drawn
    EXPECT_EQ(h.store().getInt(kSlots[i], 0), 1);
  }
  EXPECT_TRUE(room.isPuzzleComplete);
  EXPECT_EQ(h.store().getInt("SliderVal", 0), 3);
  EXPECT_EQ(h.store().getInt("Terrace", 0), 1);
  EXPECT_TRUE(room.puzzleWorking.child(2).child(2).activeFlag());
  EXPECT_FALSE(room.puzzleWorking.child(2).child(3).activeFlag());

  // The covers close on the portrait and open on the tool bar coming in.
  h.advance(5.0);
  EXPECT_FALSE(room.puzzleWorking.activeFlag());
  EXPECT_EQ(room.counter, 0);
  EXPECT_NEAR(distance(room.Grid.position().xy(), room.GridPos.position().xy()), 0, 1e-3);
  EXPECT_TRUE(room.PuzzleButton.activeFlag());
  EXPECT_TRUE(room.PuzzleButton.get<engine::Button>()->interactable);
  EXPECT_TRUE(room.HiddenCounter.parent().activeFlag());
  EXPECT_TRUE(game::SoundManager2::Instance->TotalCoins.activeFlag());
  EXPECT_NEAR(room.LeftSwitch.position().x, -14, 1e-3);
  EXPECT_FALSE(h.logContains("exception occured"));

  // The next visit opens at the tool bar, the terrace's pieces in the portrait.
  ASSERT_TRUE(h.loadScene("Terrace"));
  h.advance(2.0);
  Level1Manager& again = *Level1Manager::Instance;
  EXPECT_FALSE(again.Magnifierbg.activeFlag());
  EXPECT_TRUE(engine::findAllWithTag("HiddenObj").empty());
  EXPECT_EQ(face(again), "room_count_4");
  EXPECT_NEAR(distance(again.Grid.position().xy(), again.GridPos.position().xy()), 0, 1e-3);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(again.PuzzleImages[kSlotIndex[i]]->spriteName(), kSlots[i]);
  EXPECT_EQ(again.PuzzleImages[2]->spriteName(), "portrait_shade_02");
  EXPECT_EQ(h.store().getInt("SliderVal", 0), 3);
}

TEST_F(PortraitSearch, TwoPiecesFoundWithinSevenTenthsOfASecondBothCountAndThePortraitOpensOnce) {
  Level1Manager& room = enter();
  h.tap(kHidden[0]);
  h.advance(1.5);
  h.tap(kHidden[1]);
  h.advance(1.5);
  h.tap(kHidden[2]);
  h.tap(kHidden[3]);  // two frames later
  h.advance(1.3);
  // The earlier sequence already saw four and opened; the later one then saw 0 and ended.
  EXPECT_EQ(room.counter, 0);
  EXPECT_EQ(face(room), "room_count_4");
  h.advance(2.0);
  EXPECT_TRUE(room.puzzleWorking.activeFlag());
  EXPECT_TRUE(room.puzzleWorking.child(0).child(3).activeFlag());
  EXPECT_FALSE(room.isSequenceRunning("DestroyHidden"));
  EXPECT_FALSE(h.logContains("exception occured"));
}

TEST_F(PortraitSearch, ASecondTapOnAPieceInFlightDoesNotCountItAgain) {
  Level1Manager& room = enter();
  const Vec2 at = h.point(kHidden[0]);
  h.tap(at);
  h.tap(at);
  h.advance(1.5);
  EXPECT_EQ(room.counter, 1);
  EXPECT_EQ(face(room), "room_count_1");
}

TEST_F(PortraitSearch, TheMagnifierFindsAPieceOneSecondAfterTouchingItAndOnlyOnce) {
  Level1Manager& room = enter();
  SceneObject magnifier = room.Magnifierbg.child(0);
  SceneObject hidden = h.find(kHidden[2]);
  // The magnifier sits 0.7 up and right of the finger.
  const Vec2 finger = hidden.position().xy() - Vec2{0.7f, 0.7f};
  h.press(magnifier);
  const Vec2 from = magnifier.position().xy() - Vec2{0.7f, 0.7f};
  for (int i = 1; i <= 10; ++i) h.move(from + (finger - from) * (static_cast<float>(i) / 10));
  EXPECT_NEAR(distance(magnifier.position().xy(), hidden.position().xy()), 0, 1e-3);
  EXPECT_FALSE(hidden.get<engine::BoxCollider>()->enabled());  // touching it again finds nothing
  EXPECT_FALSE(hidden.get<game::Rotate>()->enabled());
  h.advance(0.8);
  EXPECT_FALSE(hidden.get<game::Rotate>()->enabled());
  h.advance(0.3);
  EXPECT_TRUE(hidden.get<game::Rotate>()->enabled());
  h.release();
  h.advance(1.5);
  EXPECT_EQ(room.counter, 1);
  // Let go, the magnifier shrinks back into its holder.
  EXPECT_NEAR(distance(magnifier.position().xy(), room.Magnifierbg.position().xy() + Vec2{0, 0.1f}), 0, 1e-3);
  EXPECT_NEAR(magnifier.localScale().x, 0.2, 1e-3);
}

TEST_F(PortraitSearch, AFoundPieceFliesToTheBadgeInEightTenthsAndThePulsedBadgeSettlesInFourTenths) {
  Level1Manager& room = enter();
  SceneObject piece = h.find(kHidden[0]);
  SceneObject badge = room.HiddenCounter.parent();
  // The badge's own pulse (0.25 s out and back) is at full size again when it stops; one twice
  // as slow stops at its peak, so the settling back shows.
  badge.get<game::ScaleHelper2>()->time = 0.5f;
  const Vec2 start = piece.position().xy(), counter = room.HiddenCounter.position().xy();
  auto flown = [&] { return distance(piece.position().xy(), start) / distance(counter, start); };

  h.tap(piece);  // the press finds it, the release takes one more frame
  room_test::FrameClock sincePress(h, 2);
  auto at = [&](double seconds) { sincePress.runTo(seconds); };
  const float early = flown();
  // A straight flight at a steady speed that would reach the badge at 0.8 s.
  at(0.3);
  EXPECT_NEAR(flown() - early, (0.3 - 2 / 60.0) / 0.8, 0.01);
  at(0.6);
  EXPECT_NEAR(flown() - early, (0.6 - 2 / 60.0) / 0.8, 0.01);
  EXPECT_NEAR(distance(start, piece.position().xy()) + distance(piece.position().xy(), counter), distance(start, counter),
              1e-3);
  EXPECT_NEAR(badge.localScale().x, 1, 1e-3) << "the badge waits for the piece";

  // Counted at 0.7 s: the badge pulses for 0.5 s, then settles to its size in 0.4 s.
  at(1.15);
  EXPECT_FALSE(piece.alive());
  EXPECT_EQ(face(room), "room_count_1");
  const float grown = badge.localScale().x;
  EXPECT_GT(grown, 1.15f);
  at(1.4);
  EXPECT_NEAR(badge.localScale().x, 1 + (grown - 1) * 0.5f, 0.02);
  at(1.62);
  EXPECT_NEAR(badge.localScale().x, 1, 1e-3);
}

// ---- Dragging ------------------------------------------------------------------------------

// The terrace's portrait open with its loose pieces, as after the search.
SceneObject openPortrait(Harness& h) {
  Level1Manager& room = *Level1Manager::Instance;
  room.puzzleWorking.setActive(true);
  for (int i = 3; i <= 6; ++i) room.puzzleWorking.child(0).child(i).setActive(true);
  h.frames(2);
  return h.find(kLoose[0]);
}

TEST_F(PlacementPieces, APieceLetGoAwayFromItsSlotGlidesBackAtSevenUnitsASecondUntouchableOnTheWay) {
  enter();
  SceneObject piece = openPortrait(h);
  const Vec3 start = piece.position();
  h.drag(start.xy(), start.xy() + Vec2{2.0f, -2.8f}, 0.5);  // onto no slot
  // 3.44 units away; the release's own frame already glided one frame's worth.
  const float away = distance(piece.position().xy(), start.xy());
  EXPECT_NEAR(away, 3.44 - 7.0 / 60, 0.01);
  EXPECT_FALSE(piece.get<engine::BoxCollider>()->enabled());
  h.frames(15);  // 0.25 s: 1.75 units nearer
  EXPECT_NEAR(distance(piece.position().xy(), start.xy()), away - 1.75f, 0.13);
  EXPECT_FALSE(piece.get<engine::BoxCollider>()->enabled());
  h.advance(0.4);
  EXPECT_NEAR(distance(piece.position(), start), 0, 1e-4);
  EXPECT_TRUE(piece.get<engine::BoxCollider>()->enabled());
  EXPECT_FALSE(piece.get<Drage>()->isDone);
}

TEST_F(PlacementPieces, APieceDraggedOntoTheBorderIsDroppedAtOnceAndDraggableAgainAfterFourTenths) {
  enter();
  openPortrait(h);
  SceneObject piece = h.find(kLoose[2]);  // beside the right border
  const Vec3 start = piece.position();
  Drage& drage = *piece.get<Drage>();
  h.press(start.xy());
  Vec2 finger = start.xy();
  while (!drage.stopHere && finger.x < 7.5f) {
    finger.x += 0.1f;
    h.move(finger);
  }
  ASSERT_TRUE(drage.stopHere);
  EXPECT_TRUE(drage.isStop);
  EXPECT_FALSE(piece.get<engine::BoxCollider>()->enabled());
  // Still held, it no longer follows the finger: it glides home.
  const float reached = piece.position().x;
  h.move(finger + Vec2{0.5f, 0});
  EXPECT_LT(piece.position().x, reached);
  h.release();
  h.advance(0.5);
  EXPECT_FALSE(drage.isStop);
  EXPECT_NEAR(distance(piece.position(), start), 0, 1e-4);
  EXPECT_TRUE(piece.get<engine::BoxCollider>()->enabled());
  // And it follows the finger again.
  h.press(start.xy());
  h.move(start.xy() + Vec2{-1, 0});
  EXPECT_NEAR(piece.position().x, start.x - 1, 1e-3);
  h.release();
}

TEST_F(PlacementPieces, APlacedPieceSettlesToTheScaleListedForItsPicture) {
  struct Case {
    const char* sprite;
    Vec3 scale;
  };
  for (Case c : {Case{"21", {0.97f, 0.97f, 1.25f}}, Case{"7", {1.7f, 1.7f, 1.7f}}, Case{"0", {0.9f, 0.9f, 0.9f}},
                 Case{"1", {1, 1, 1}}, Case{"", {1, 1, 1}}, Case{"portrait_piece_05", {1, 1, 1}}}) {
    const Vec3 s = Drage::pieceScale(c.sprite);
    EXPECT_FLOAT_EQ(s.x, c.scale.x) << c.sprite;
    EXPECT_FLOAT_EQ(s.y, c.scale.y) << c.sprite;
    EXPECT_FLOAT_EQ(s.z, c.scale.z) << c.sprite;
  }
}

// ---- Completion ------------------------------------------------------------------------------

TEST(PortraitCompletion, TheToolBarBouncesIntoPlaceAndItsButtonsFollowOneAfterAnotherFourTenthsApart) {
  Harness h;
  h.store().setInt("Kitchen", 1);  // a finished room brings the tool bar in at its set-up
  ASSERT_TRUE(h.loadSceneText(engine::testing::standInScene(R"(
      {"name": "Button0", "position": [-2, -6]}, {"name": "Button1", "position": [0, -6]},
      {"name": "Button2", "position": [2, -6]}, {"name": "Place0", "position": [-2, -2]},
      {"name": "Place1", "position": [0, -2]}, {"name": "Place2", "position": [2, -2]},
      {"prefab": "Room", "set": [{"path": "RoomController", "components": {"Level1Manager": {
        "GridButtons": ["Button0", "Button1", "Button2"], "GridButtonsPos": ["Place0", "Place1", "Place2"]}}}]})"),
                              "Kitchen"));
  h.frames(1);  // the set-up
  Level1Manager& room = *Level1Manager::Instance;
  const float from = room.Grid.position().y, to = room.GridPos.position().y;
  ASSERT_GT(to - from, 1);
  auto barWay = [&] { return (room.Grid.position().y - from) / (to - from); };
  auto buttonWay = [&](int i) { return (h.find("Button" + std::to_string(i)).position().y + 6) / 4; };

  // Seconds after the set-up. The bar waits 0.1 s, then bounces in over 1 s: it arrives early,
  // falls back to 3/4 of the way 0.55 s in and to 15/16 at 0.82 s. The buttons start 0.5 s
  // later, 0.4 s apart, and each glides in 1 s.
  struct Sample {
    double at;
    float bar;
    float buttons[3];
  };
  const Sample samples[] = {{0.08, 0, {0, 0, 0}},       {0.65, 0.75f, {0, 0, 0}},     {0.92, 0.9375f, {0, 0, 0}},
                            {1.3, 1, {0.3f, 0, 0}},     {1.7, 1, {0.7f, 0.3f, 0}},    {2.1, 1, {1, 0.7f, 0.3f}},
                            {3.0, 1, {1, 1, 1}}};
  room_test::FrameClock sinceSetUp(h);
  for (const Sample& s : samples) {
    sinceSetUp.runTo(s.at);
    EXPECT_NEAR(barWay(), s.bar, 0.01) << s.at << " s";
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(buttonWay(i), s.buttons[i], 0.04) << "button " << i << " at " << s.at << " s";
  }
}

TEST(PortraitCompletion, TheGardenPraisesAndClosesTheCoversThreeSecondsLaterThanOtherRooms) {
  struct Case {
    const char* scene;
    double coversWait;  // seconds from the fourth piece to the covers closing
    bool praised;       // the praise words pop up while the covers wait
  };
  for (Case c : {Case{"Kitchen", 2.0, false}, Case{"Garden", 5.0, true}}) {
    Harness h;
    ASSERT_TRUE(h.loadSceneText(engine::testing::standInScene(R"({"prefab": "Room"})"), c.scene));
    h.advance(1.2);
    Level1Manager& room = *Level1Manager::Instance;
    openPortrait(h);
    for (int i = 0; i < 3; ++i) {
      h.drag(kLoose[i], kSlots[i], 0.3);
      h.advance(0.2);
    }
    h.press(kLoose[3]);
    for (int frame = 0; frame < 10 && !room.isPuzzleComplete; ++frame) h.move(kSlots[3]);
    ASSERT_TRUE(room.isPuzzleComplete) << c.scene;
    h.release();
    h.advance(c.coversWait - 0.1);
    EXPECT_NEAR(room.LeftSwitch.position().x, -14, 1e-3) << c.scene << ": the covers still wait";
    EXPECT_TRUE(room.puzzleWorking.activeFlag()) << c.scene;
    ASSERT_TRUE(game::WordsGenrator::Instance.alive());
    bool wordShown = false;
    SceneObject words = game::WordsGenrator::Instance->object();
    for (int i = 0; i < words.childCount(); ++i) wordShown |= words.child(i).activeFlag();
    EXPECT_EQ(wordShown, c.praised) << c.scene;
    h.advance(0.7);
    EXPECT_NEAR(room.LeftSwitch.position().x, -4.5, 1e-3) << c.scene;
    EXPECT_EQ(h.store().getInt(c.scene, 0), 1) << c.scene;
  }
}

}  // namespace
