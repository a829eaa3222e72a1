// Every room played from entry to its reward card by taps, drags and holds alone, the way a child
// plays it (game/autoplay/room_play.h): the four hidden pieces tapped and placed in the portrait,
// the bin tool and the trash, the brush, the wiper and the cloth held on each of their spots until
// it is gone; then the room's finishing task (the wall dust or the dull wall with the wall brush,
// the faded flower with the plant shower), the garden tools in the bedroom and the garden, the
// scattered items carried onto their shadows (the garden's props onto their outlines), every
// category of the decoration bar opened, every option tapped or dragged onto its target, and the
// completion button. Every check the player makes on the way is a test failure here, named with
// the room and the stage. A second visit with the same store opens at the tool bar. One row per
// room.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/store/kv_store.h"
#include "engine/testing/harness.h"
#include "game/autoplay/hand.h"
#include "game/autoplay/room_play.h"
#include "game/common/object_lookup.h"
#include "game/room/items_drag.h"
#include "game/room/level1_manager.h"

namespace game::autoplay {
void PrintTo(const RoomCase& c, std::ostream* os) { *os << c.scene; }
}  // namespace game::autoplay

namespace {

using engine::SceneObject;
using engine::Vec2;
using engine::testing::Harness;
using game::Level1Manager;
using game::autoplay::Hand;
using game::autoplay::RoomCase;
using namespace game::autoplay;

// The player's checks as test failures; between stages, what the stage before left in the store.
class TestChecks : public Checks {
 public:
  TestChecks(Harness& h, const RoomCase& room) : h_(h), room_(room), sliderVal_(h.store().getInt("SliderVal", 0)) {}
  void report(const std::string& what) override { ADD_FAILURE() << what; }
  void entering(const std::string& stage) override {
    const std::string scene = room_.scene;
    if (stage == scene + ", stage: trash") {
      // The search stores the room's flag, the found level and each piece.
      EXPECT_EQ(h_.store().getInt("SliderVal", 0), sliderVal_ + 1) << "after the search";
      EXPECT_EQ(h_.store().getInt(scene, 0), 1) << "after the search";
    }
    // Cleared, the room's flag must be stored anew by the first category opened.
    if (stage == scene + ", stage: decoration") h_.store().setInt(scene, 0);
  }

 private:
  Harness& h_;
  const RoomCase& room_;
  int sliderVal_;
};

class RoomPlay : public ::testing::TestWithParam<RoomCase> {};

TEST_P(RoomPlay, IsPlayedByTouchFromTheSearchToTheRewardCardAndTheNextVisitOpensAtTheToolBar) {
  const RoomCase& c = GetParam();
  engine::testing::HarnessOptions options;
  options.tempStore = true;  // a fresh store, kept for the second visit
  Harness h(options);
  Hand hand(h.session());
  const std::string scene = c.scene;
  ASSERT_TRUE(h.loadScene(scene));

  TestChecks checks(h, c);
  RoomPlayed played;
  try {
    played = playRoom(hand, checks, c);
  } catch (const Stuck& stuck) {
    FAIL() << stuck.what();
  }
  for (const std::string& piece : played.pieces) EXPECT_EQ(h.store().getInt(piece, 0), 1) << piece;
  EXPECT_FALSE(h.logContains("exception occured"));

  // The second visit skips the search: the tool bar comes in and the bin tool can be picked up.
  SCOPED_TRACE(scene + ", second visit");
  ASSERT_TRUE(h.loadScene(scene));
  Level1Manager& again = *Level1Manager::Instance;
  ASSERT_TRUE(waitUntil(hand, 3.0, [] { return toolBarIn(); })) << "the tool bar comes in";
  for (const std::string& name : played.hiddenNames) {
    SceneObject piece = h.find(name);
    ASSERT_TRUE(piece.alive()) << name;
    EXPECT_FALSE(piece.activeInScene()) << name;
  }
  EXPECT_FALSE(again.puzzleWorking.activeFlag());
  SceneObject binTool = game::findInTree(again.Grid, "Bin");
  ASSERT_TRUE(binTool.alive());
  Vec2 finger = binTool.position().xy();
  hand.press(finger);
  EXPECT_TRUE(again.DustBin.activeFlag());
  slide(hand, finger, finger + Vec2{0.5f, 1.5f}, 6);
  EXPECT_TRUE(near(binTool.position().xy(), finger)) << "the bin tool follows the finger";
  hand.release();
  EXPECT_FALSE(again.DustBin.activeFlag()) << "let go short of the bin, the bin hides again";
}

INSTANTIATE_TEST_SUITE_P(, RoomPlay, ::testing::ValuesIn(rooms().begin(), rooms().end()),
                         [](const ::testing::TestParamInfo<RoomCase>& info) { return std::string(info.param.scene); });

}  // namespace
