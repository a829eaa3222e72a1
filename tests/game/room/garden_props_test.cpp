// The garden props, carried onto their outlines by touch: the chair first, the statue only from a
// second after the chair has landed, then the flower (with the garden's line), then the four
// vases in any order, the fourth of which sparkles and brings in the decoration.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/particle_emitter.h"
#include "engine/testing/harness.h"
#include "engine/ui/text.h"
#include "game/fx/move_helper_gen.h"
#include "tests/game/room/decoration_room.h"
#include "tests/game/room/room_fixture.h"

namespace {

using engine::SceneObject;
using engine::testing::Harness;
using game::Level1Manager;
using namespace room_test;

// Carries `prop` onto the object named `outline` and lets go.
void carry(Harness& h, SceneObject prop, const std::string& outline) {
  h.press(prop);
  h.move(h.find(outline));
  h.frames(2);
  h.release();
}

bool unlocked(SceneObject prop) { return colliderOn(prop) && prop.get<game::MoveHelperGen>()->enabled(); }

TEST(GardenProps, TheStatueWaitsASecondAfterTheChairLandsAndTheFlowerAndVasesEachWaitForTheOneBefore) {
  Harness h;
  Level1Manager& room = enterDecorationRoom(h, "Garden");
  room.startSequence(room.BinDelay1(), "BinDelay1");  // the garden tools are in their box
  h.advance(2.05);
  ASSERT_TRUE(unlocked(room.chair));
  EXPECT_FALSE(unlocked(room.Statue));

  carry(h, room.chair, "chairShadow");  // it lands on the move; two frames and the release follow
  EXPECT_FALSE(colliderOn(room.chair)) << "placed for good";
  // A press on the statue meanwhile finds nothing to hold.
  const engine::Vec3 statueAt = room.Statue.position();
  h.press(room.Statue);
  h.move(h.find("StatueShadow"));
  h.release();
  EXPECT_LT(engine::distance(room.Statue.position(), statueAt), 0.05f) << "the statue is still locked";
  FrameClock sinceLanding(h, 6);
  sinceLanding.runTo(0.95);
  EXPECT_FALSE(unlocked(room.Statue));
  sinceLanding.runTo(1.05);
  EXPECT_TRUE(unlocked(room.Statue));
  EXPECT_FALSE(unlocked(room.flower));

  carry(h, room.Statue, "StatueShadow");
  EXPECT_TRUE(unlocked(room.flower));
  EXPECT_TRUE(room.Dialogue.activeFlag());
  EXPECT_EQ(room.DialogueText->getText(),
            "Great, I love these flowers! Finally! There’s no more mess around and the garden looks fresh.");
  for (SceneObject vase : room.VaseFlowers) EXPECT_FALSE(unlocked(vase)) << vase.name();

  carry(h, room.flower, "flowerShadow");
  for (SceneObject vase : room.VaseFlowers) EXPECT_TRUE(unlocked(vase)) << vase.name();
  EXPECT_EQ(room.vaseFlowerCounter, 0);
}

TEST(GardenProps, TheVasesGoBackInAnyOrderAndTheFourthSparklesAndBringsTheDecoration) {
  for (const std::vector<int>& order : {std::vector<int>{1, 2, 3, 4}, std::vector<int>{4, 2, 1, 3}}) {
    SCOPED_TRACE(order.front());
    Harness h;
    Level1Manager& room = enterDecorationRoom(h, "Garden");
    room.flowerCollide();
    for (std::size_t i = 0; i < order.size(); ++i) {
      const std::string n = std::to_string(order[i]);
      EXPECT_FALSE(room.isSequenceRunning("showDecoGrid")) << "before vase " << n;
      carry(h, h.find("VaseFlower" + n), "flowerShadow" + n);
      EXPECT_EQ(room.vaseFlowerCounter, static_cast<int>(i) + 1);
    }
    EXPECT_TRUE(room.isSequenceRunning("showDecoGrid"));
    EXPECT_TRUE(room.StarEffect->isPlaying());
    EXPECT_NEAR(room.StarEffect->object().position().x, -2.33f, 1e-3);
    EXPECT_NEAR(room.StarEffect->object().position().y, -1.8f, 1e-3);
  }
}

TEST(GardenProps, TheStatuePlacedOutsideTheGardenUnlocksTheFlowerWithoutALine) {
  Harness h;
  Level1Manager& room = enterDecorationRoom(h, "BedRoom");
  room.statueCollide();
  EXPECT_TRUE(unlocked(room.flower));
  EXPECT_FALSE(room.Dialogue.activeFlag());
  EXPECT_EQ(room.DialogueText->getText(), "");
}

}  // namespace
