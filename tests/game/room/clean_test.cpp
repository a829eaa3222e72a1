// The wiping stages on the shared room skeleton: how fast a spot fades, what the progress bar
// shows spot by spot, and what each stage's end hands on to the next. Inline rooms carry only the
// spots a case needs; the tool bar's brush, wiper and cloth come with the skeleton.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/render/sprite_renderer.h"
#include "engine/store/kv_store.h"
#include "engine/testing/harness.h"
#include "engine/testing/stand_in_content.h"
#include "engine/ui/slider.h"
#include "game/room/items_drag.h"
#include "game/room/level1_manager.h"
#include "tests/game/room/room_fixture.h"

namespace {

using engine::SceneObject;
using engine::testing::Harness;
using game::ItemsDrag;
using game::Level1Manager;

// A room of `dust` dust spots, `water` puddles and `cloth` cloth spots, each starting at `alpha`.
std::string roomWith(int dust, int water, int cloth, float alpha) {
  const std::string colour = R"(, "set": [{"path": ".", "components": {"SpriteRenderer": {"color": [1, 1, 1, )" +
                             std::to_string(alpha) + "]}}}]}, ";
  std::string objects, dusts, waters;
  auto add = [&](const char* prefab, const std::string& name, int i) {
    objects += R"({"prefab": ")" + std::string(prefab) + R"(", "name": ")" + name + R"(", "position": [)" +
               std::to_string(-5 + (i % 10)) + ", " + std::to_string(-1 + i / 10) + "]" + colour;
  };
  for (int i = 0; i < dust; ++i) {
    add("DustSpot", "Dust" + std::to_string(i), i);
    dusts += (i ? ", \"Dust" : "\"Dust") + std::to_string(i) + "\"";
  }
  for (int i = 0; i < water; ++i) {
    add("Puddle", "Puddle" + std::to_string(i), i);
    waters += (i ? ", \"Puddle" : "\"Puddle") + std::to_string(i) + "\"";
  }
  for (int i = 0; i < cloth; ++i) add("ClothSpot", "Cloth" + std::to_string(i), i);
  objects += R"({"prefab": "Room", "set": [{"path": "RoomController", "components": {"Level1Manager": {"Dusts": [)" +
             dusts + R"(], "Waters": [)" + waters + "]}}}]}";
  return engine::testing::standInScene(objects);
}

Level1Manager& enter(Harness& h, const std::string& scene, const std::string& json) {
  EXPECT_TRUE(h.loadSceneText(json, scene));
  h.advance(1.2);
  Level1Manager& room = *Level1Manager::Instance;
  room.statusSlider->object().setActive(true);
  return room;
}

float alphaOf(SceneObject spot) { return spot.get<engine::SpriteRenderer>()->color.a; }

TEST(Wiping, AnOpaqueSpotNeedsItsStagesNumberOfCallsAndAFaintOneThatIsLeftAloneStays) {
  struct Case {
    const char* kind;
    int calls;  // to pass 0.4 from fully opaque
  };
  for (Case c : {Case{"dust", 183}, Case{"water", 131}, Case{"cloth", 131}}) {
    Harness h;
    Level1Manager& room = enter(h, "Terrace", roomWith(1, 1, 1, 1.0f));
    const std::string kind = c.kind;
    SceneObject spot = h.find(kind == "dust" ? "Dust0" : kind == "water" ? "Puddle0" : "Cloth0");
    auto wipe = [&] {
      if (kind == "dust") room.DustCollider(spot, room.Tools[1]);
      else if (kind == "water") room.waterCollider(spot, room.Tools[2]);
      else room.ClothCollider(spot, room.Tools[3]);
    };
    for (int i = 1; i < c.calls; ++i) wipe();
    EXPECT_GT(alphaOf(spot), 0.4f) << kind;
    EXPECT_LT(alphaOf(spot), 0.41f) << kind;
    EXPECT_EQ(room.dustCounter, 0) << kind;
    // Left alone, it stays as faint as it is and uncounted.
    h.advance(2.0);
    ASSERT_TRUE(spot.alive()) << kind;
    EXPECT_LT(alphaOf(spot), 0.41f) << kind;
    EXPECT_EQ(room.dustCounter, 0) << kind;
    wipe();
    h.frames(1);
    EXPECT_FALSE(spot.alive()) << kind;
    EXPECT_EQ(room.dustCounter, 1) << kind;
  }
}

TEST(Wiping, TheBarShowsEachSpotsTargetNeverPassesOneAndTheDiningRoomEndsAfterTwelve) {
  struct Case {
    const char* scene;
    int spots;          // that end the dust stage
    float step;         // of the bar after a spot
    float lastShown;    // what the bar shows when the last spot goes
  };
  for (Case c : {Case{"Terrace", 21, 0.05f, 1.0f}, Case{"DiningRoom", 12, 0.084f, 0.05f + 11 * 0.084f}}) {
    Harness h;
    // Spots just above the threshold: one call finishes each.
    Level1Manager& room = enter(h, c.scene, roomWith(c.spots, 2, 0, 0.401f));
    float expectedTarget = 0.05f;
    for (int i = 0; i < c.spots; ++i) {
      const float shownBefore = expectedTarget;
      room.DustCollider(h.find("Dust" + std::to_string(i)), room.Tools[1]);
      if (i + 1 < c.spots) {
        EXPECT_FLOAT_EQ(room.statusSlider->value(), shownBefore) << c.scene << " spot " << i + 1;
        EXPECT_LE(room.statusSlider->value(), 1.0f);
      } else {
        EXPECT_NEAR(shownBefore, c.lastShown, 1e-4) << c.scene;
      }
      expectedTarget = std::min(expectedTarget + c.step, 1.0f);
      if (i + 2 == c.spots) {
        EXPECT_EQ(room.dustLimit, std::string(c.scene) == "DiningRoom" ? 12 : 21);
      }
    }
    EXPECT_NEAR(c.lastShown, std::string(c.scene) == "DiningRoom" ? 0.974f : 1.0f, 1e-4);
    // The stage is over: the bar drops, the brush goes home for good, the wiper is offered.
    EXPECT_EQ(room.statusSlider->value(), 0.0f) << c.scene;
    EXPECT_EQ(room.dustCounter, 0);
    EXPECT_FLOAT_EQ(room.BarFinalVaue, 0.1f);
    ItemsDrag& brush = *room.Tools[1].get<ItemsDrag>();
    EXPECT_TRUE(brush.isStop && brush.isDone) << c.scene;
    EXPECT_FALSE(room.Tools[1].get<engine::BoxCollider>()->enabled());
    EXPECT_TRUE(room.Tools[2].get<engine::BoxCollider>()->enabled()) << c.scene;
    for (SceneObject puddle : room.Waters) {
      EXPECT_TRUE(puddle.get<engine::BoxCollider>()->enabled());
      EXPECT_TRUE(puddle.child(0).activeFlag()) << "hint circle";
    }
  }
}

TEST(Wiping, LaterStagesHandOnAndEndWithTheBarHiddenAndThirtyCoins) {
  Harness h;
  Level1Manager& room = enter(h, "Terrace", roomWith(21, 10, 9, 0.401f));
  const int coins = h.store().getInt("TotalCoin", 0);
  for (int i = 0; i < 21; ++i) room.DustCollider(h.find("Dust" + std::to_string(i)), room.Tools[1]);
  for (int i = 0; i < 10; ++i) {
    room.waterCollider(h.find("Puddle" + std::to_string(i)), room.Tools[2]);
    if (i < 9) {
      EXPECT_LE(room.statusSlider->value(), 1.0f);
    }
  }
  // The cloth is offered pulsing, its spots open, and the terrace says how it looks now.
  SceneObject cloth = room.Tools[3];
  EXPECT_TRUE(cloth.get<engine::BoxCollider>()->enabled());
  EXPECT_TRUE(room.Tools[2].get<ItemsDrag>()->isStop);
  EXPECT_FLOAT_EQ(room.BarFinalVaue, Level1Manager::kClothBarStep);
  EXPECT_TRUE(room.Dialogue.activeFlag());
  EXPECT_EQ(room.DialogueText->text, "Finally! It’s clean and it already looks better!");
  EXPECT_EQ(room.Circles.size(), 9u);
  for (int i = 0; i < 9; ++i) EXPECT_TRUE(h.find("Cloth" + std::to_string(i)).get<engine::BoxCollider>()->enabled());

  for (int i = 0; i < 9; ++i) room.ClothCollider(h.find("Cloth" + std::to_string(i)), cloth);
  h.frames(1);
  EXPECT_FALSE(room.statusSlider->object().activeFlag());
  EXPECT_TRUE(cloth.get<ItemsDrag>()->isStop);
  EXPECT_FALSE(cloth.get<engine::BoxCollider>()->enabled());
  h.advance(4.0);
  EXPECT_EQ(h.store().getInt("TotalCoin", 0), coins + 30);
  EXPECT_FALSE(h.logContains("exception"));
}

TEST(Wiping, ClothHintsPulseFourAtTheStartStopAfterThreeSecondsAndThreeComeBackEveryTenFromSix) {
  Harness h;
  Level1Manager& room = enter(h, "Terrace", roomWith(0, 0, 9, 1.0f));
  std::vector<SceneObject> cloths;
  for (int i = 0; i < 9; ++i) cloths.push_back(h.find("Cloth" + std::to_string(i)));
  auto pulses = [&] {
    std::vector<engine::Component*> on;
    for (SceneObject c : cloths)
      for (engine::Component* part : c.components())
        if (part->type().name == "ScaleHelper2" && part->enabled()) on.push_back(part);
    return on;
  };
  room_test::FrameClock sinceShown(h);
  auto at = [&](double seconds) { sinceShown.runTo(seconds); };

  room.showCircless2(cloths);
  EXPECT_GE(pulses().size(), 1u);  // four picks, the same circle may come up twice
  EXPECT_LE(pulses().size(), 4u);
  at(2.9);
  EXPECT_GE(pulses().size(), 1u);
  at(3.1);
  EXPECT_EQ(pulses().size(), 0u);
  at(5.9);
  EXPECT_EQ(pulses().size(), 0u);
  at(6.1);
  const std::size_t first = pulses().size();
  EXPECT_GE(first, 1u);
  EXPECT_LE(first, 3u);
  // A repeat is not followed by a stop: those it started pulse on until the next.
  at(15.9);
  EXPECT_EQ(pulses().size(), first);
  // Switched off by hand, each later repeat shows when it comes: every 10 s.
  for (double repeat : {16.0, 26.0}) {
    for (engine::Component* pulse : pulses()) pulse->setEnabled(false);
    at(repeat - 0.1);
    EXPECT_EQ(pulses().size(), 0u) << "before " << repeat << " s";
    at(repeat + 0.1);
    EXPECT_GE(pulses().size(), 1u) << "at " << repeat << " s";
    EXPECT_LE(pulses().size(), 3u) << "at " << repeat << " s";
  }
}


using HeldTool = room_test::RoomFixture;

// A child may press a tool and pause before moving it: the tool grows and tilts in its slot, and
// its working end reaching below the bar must not count as carried into the screen's border. The
// tool then still works: carried onto a spot of its kind and held there, it fades it.
TEST_F(HeldTool, AToolPressedAndHeldStillInItsSlotStaysInTheFingersAndThenWipes) {
  for (const char* scene : {"Terrace", "BedRoom"}) {
    Level1Manager& room = enterWithToolBar(scene);
    const SceneObject spots[] = {room.Dusts.at(0), room.Waters.at(0), engine::findWithTag("ClothDust")};
    for (SceneObject t : room.Tools) t.get<engine::BoxCollider>()->setEnabled(true);
    for (SceneObject spot : spots) spot.get<engine::BoxCollider>()->setEnabled(true);
    h.frames(2);
    for (int entry = 1; entry <= 3; ++entry) {
      SCOPED_TRACE(std::string(scene) + ": " + room.Tools[entry].name());
      SceneObject tool = room.Tools[entry];
      SceneObject spot = spots[entry - 1];
      h.press(tool);
      h.advance(1.5);
      EXPECT_FALSE(tool.get<ItemsDrag>()->isStop);
      engine::Vec2 finger = tool.position().xy() + engine::Vec2{0, 1.0f};
      h.move(finger);
      h.advance(0.2);
      EXPECT_NEAR(tool.position().y, room.GridPos.position().y + 1.0f, 0.05);

      // Onto the spot, aiming the tool's collider (it sits off the tool's centre while held).
      const float before = alphaOf(spot);
      const engine::Vec2 aim = spot.position().xy() - (tool.get<engine::BoxCollider>()->worldCenter() - tool.position().xy());
      for (int step = 1; step <= 10; ++step) h.move(finger + (aim - finger) * (step / 10.0f));
      h.advance(0.5);
      EXPECT_LT(alphaOf(spot), before * 0.9f) << "held on " << spot.name();
      EXPECT_FALSE(tool.get<ItemsDrag>()->isStop);
      h.release();
      h.advance(2.0);
    }
  }
}

}  // namespace
