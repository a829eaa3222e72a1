// The room hands over to its second stage: the end of the cloth starts each room's finishing task
// (or, on the terrace, opens the faded flower that sits on the third scattered item), and the end
// of the garden tools scatters the items in every room but the garden. The second stage here is
// a stand-in that counts the calls.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/sprite_renderer.h"
#include "engine/testing/harness.h"
#include "tests/game/room/decoration_room.h"

namespace {

using engine::SceneObject;
using engine::testing::Harness;
using game::Level1Manager;
using namespace room_test;

StandInSecondStage* standIn() { return dynamic_cast<StandInSecondStage*>(game::SecondStage::InPlay.get()); }

TEST(SecondStageHandover, TheClothsLastSpotStartsEachRoomsFinishingTask) {
  struct Case {
    const char* scene;
    int dustOn, wallColliderOn;
    bool flowerOpens;  // the terrace's: child 0 of the third scattered item
  };
  for (Case c : {Case{"Kitchen", 1, 0, false}, Case{"BedRoom", 1, 0, false}, Case{"LivingRoom", 0, 1, false},
                 Case{"Terrace", 0, 0, true}, Case{"Garden", 0, 0, false}}) {
    SCOPED_TRACE(c.scene);
    Harness h;
    Level1Manager& room = enterDecorationRoom(h, c.scene);
    SceneObject spot = h.find("LastClothSpot");
    spot.get<engine::SpriteRenderer>()->color.a = 0.401f;
    room.dustCounter = Level1Manager::kClothSpots - 1;
    room.ClothCollider(spot, room.Tools[3]);

    EXPECT_TRUE(colliderOn(room.Tools[4])) << "the second-stage tool is offered";
    const bool garden = std::string(c.scene) == "Garden";
    ASSERT_EQ(standIn() != nullptr, !garden);
    if (!garden) {
      EXPECT_EQ(standIn()->dustOnCalls, c.dustOn);
      EXPECT_EQ(standIn()->wallColliderOnCalls, c.wallColliderOn);
    }
    EXPECT_EQ(colliderOn(h.find("SecondTable").child(0)), c.flowerOpens);
    if (c.flowerOpens) {
      EXPECT_NEAR(room.Indication.position().x, -4.8f, 1e-3);
      EXPECT_NEAR(room.Indication.position().y, -0.97f, 1e-3);
    }
    EXPECT_EQ(room.isSequenceRunning("DisapperaGrid"), garden) << "the garden's tools come next";
    EXPECT_FALSE(h.logContains("Level1Manager: the terrace's faded flower"));
  }
}

TEST(SecondStageHandover, TheGardenToolsInTheirBoxScatterTheItemsOfEveryRoomButTheGarden) {
  for (const char* scene : {"BedRoom", "Garden"}) {
    SCOPED_TRACE(scene);
    Harness h;
    Level1Manager& room = enterDecorationRoom(h, scene);
    room.startSequence(room.BinDelay1(), "BinDelay1");
    h.advance(1.95);
    if (standIn()) {
      EXPECT_EQ(standIn()->scatterItemStartCalls, 0);
    }
    h.advance(0.1);
    EXPECT_TRUE(colliderOn(room.chair));
    if (std::string(scene) == "Garden") {
      EXPECT_EQ(standIn(), nullptr);
    } else {
      EXPECT_EQ(standIn()->scatterItemStartCalls, 1);
    }
  }
}

}  // namespace
