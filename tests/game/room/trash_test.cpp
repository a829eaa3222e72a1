// The trash stage in the terrace, played by drags: the bin tool onto the dust bin opens it, each
// trash item dragged in is counted with its picture inside the bin, and the eighth opens the
// dust stage. The border's 0.4 s stop for a carried item. And the garden-tools stage: when it
// opens and how a tool sinks into the garden box.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/physics/box_collider.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/harness.h"
#include "game/fx/move_helper_gen.h"
#include "game/room/items_drag.h"
#include "game/room/level1_manager.h"
#include "tests/game/room/room_fixture.h"

namespace {

using engine::SceneObject;
using engine::Vec2;
using game::ItemsDrag;
using game::Level1Manager;

using TrashStage = room_test::RoomFixture;

void openBin(engine::testing::Harness& h, Level1Manager& room) {
  SceneObject tool = h.find("Bin");
  h.press(tool);
  EXPECT_TRUE(room.DustBin.activeFlag());
  h.drag(tool.position().xy(), room.DustBin.position().xy(), 0.5);
}

TEST_F(TrashStage, TheBinToolOpensTheBinAndEightItemsBinnedOpenTheDustStage) {
  Level1Manager& room = enterWithToolBar();
  SceneObject first = h.find("Trash1");
  // Before the bin tool reaches the bin the trash cannot be touched.
  EXPECT_FALSE(first.get<engine::BoxCollider>()->enabled());
  // A bin tool let go short of the bin hides the bin again.
  SceneObject tool = h.find("Bin");
  h.drag(tool.position().xy(), tool.position().xy() + Vec2{0.5f, 1.5f}, 0.3);
  EXPECT_FALSE(room.DustBin.activeFlag());
  h.advance(0.5);

  openBin(h, room);
  h.advance(0.2);
  EXPECT_TRUE(room.DustBin.activeFlag());
  EXPECT_TRUE(tool.get<ItemsDrag>()->isStop);
  EXPECT_FALSE(tool.get<engine::BoxCollider>()->enabled());
  for (int i = 1; i <= 8; ++i) {
    SceneObject item = h.find("Trash" + std::to_string(i));
    EXPECT_TRUE(item.get<engine::BoxCollider>()->enabled()) << i;
    EXPECT_TRUE(item.child(0).activeFlag()) << i;  // hint circle
  }

  for (int i = 1; i <= 8; ++i) {
    const std::string name = "Trash" + std::to_string(i);
    const std::string sprite = h.find(name).get<engine::SpriteRenderer>()->sprite->name;
    h.drag(name, "DustBin", 0.4);
    h.advance(2.0);
    EXPECT_FALSE(h.find(name).alive()) << name;
    EXPECT_EQ(room.BinCounter, i);
    // The first binned item fills entry 1; entry 0 stays as it was.
    EXPECT_TRUE(room.InnerBinItem[i].activeFlag()) << name;
    EXPECT_EQ(room.InnerBinItem[i].get<engine::SpriteRenderer>()->sprite->name, sprite);
    if (i < 8) {
      EXPECT_TRUE(room.DustBin.activeFlag()) << name;
    }
  }
  EXPECT_FALSE(room.InnerBinItem[0].activeFlag());
  EXPECT_TRUE(room.DustBin.activeFlag());
  h.advance(1.0);
  EXPECT_FALSE(room.DustBin.activeFlag());  // hidden 1 s after the last
  EXPECT_FALSE(h.logContains("exception occured"));
}

TEST_F(TrashStage, AnItemCarriedIntoTheBorderGlidesBackAndIsNotDraggableForFourTenths) {
  Level1Manager& room = enterWithToolBar();
  openBin(h, room);
  h.advance(0.3);
  SceneObject item = h.find("Trash6");  // near the left border
  ItemsDrag& drag = *item.get<ItemsDrag>();
  const engine::Vec3 start = item.position();
  h.press(start.xy());
  Vec2 finger = start.xy();
  while (!drag.stopHere && finger.x > -7.0f) {
    finger.x -= 0.1f;
    h.move(finger);
  }
  ASSERT_TRUE(drag.stopHere);
  EXPECT_TRUE(drag.isStop);
  // Touching the border again meanwhile does not restart the 0.4 s.
  h.advance(0.2);
  h.move(finger + Vec2{-0.3f, 0});
  h.release();
  h.advance(0.15);
  EXPECT_TRUE(drag.isStop);
  h.advance(0.1);
  EXPECT_FALSE(drag.isStop);
  h.advance(1.0);
  EXPECT_NEAR(distance(item.position(), start), 0, 1e-4);
  // And it follows the finger again.
  h.press(start.xy());
  h.move(start.xy() + Vec2{1, 0});
  EXPECT_NEAR(item.position().x, start.x + 1, 1e-3);
  h.release();
}

// ---- Garden tools -----------------------------------------------------------------------------

bool colliderOn(SceneObject object) {
  engine::Ref<engine::BoxCollider> box = object.get<engine::BoxCollider>();
  return box && box->enabled();
}

class GardenTools : public room_test::RoomFixture {
 protected:
  // The garden's own scene under `scene`'s name: only the garden has garden tools, while the
  // bedroom's rules for them differ by the room's name.
  Level1Manager& enterGarden(const std::string& scene) {
    std::ifstream file(std::string(CB_CONTENT_DIR) + "/scenes/Garden.json");
    std::stringstream json;
    json << file.rdbuf();
    EXPECT_TRUE(h.loadSceneText(json.str(), scene));
    h.advance(1.2);
    Level1Manager& room = *Level1Manager::Instance;
    room.Magnifierbg.setActive(false);
    room.Grid.setPosition(room.GridPos.position());
    return room;
  }
};

TEST_F(GardenTools, TheStageOpensTwoSecondsAfterItIsCalledAndTheToolBarSlidesTenDownInOneSecond) {
  Level1Manager& room = enterWithToolBar("Garden");
  const float rest = room.GridPos.position().y;
  ASSERT_EQ(room.GardenTool.size(), 3u);
  room.GridDissappear();
  h.advance(1.9);
  EXPECT_FALSE(room.GardenBox.child(0).activeFlag()) << "the box's marker waits";
  for (SceneObject tool : room.GardenTool) EXPECT_FALSE(colliderOn(tool)) << tool.name();
  EXPECT_NEAR(room.Grid.position().y, rest, 1e-3);

  h.advance(0.2);  // 2.1 s
  EXPECT_TRUE(room.GardenBox.child(0).activeFlag());
  for (SceneObject tool : room.GardenTool) {
    EXPECT_TRUE(colliderOn(tool)) << tool.name();
    EXPECT_TRUE(tool.get<game::MoveHelperGen>()->enabled()) << tool.name();
  }
  EXPECT_NEAR(room.Grid.position().y, rest - 1, 0.2);
  h.advance(0.4);  // 2.5 s: halfway at a steady speed
  EXPECT_NEAR(room.Grid.position().y, rest - 5, 0.2);
  h.advance(0.6);  // 3.1 s
  EXPECT_NEAR(room.Grid.position().y, rest - 10, 1e-3);
}

TEST_F(GardenTools, AToolInTheBoxHoldsItsRoomsOrderThenSinksBehindTheBoxShrinkingToThreeTenths) {
  struct Case {
    const char* scene;
    int heldOrder;  // the tool's sorting order while it flies onto the box
  };
  for (Case c : {Case{"Garden", -27}, Case{"BedRoom", 12}}) {
    SCOPED_TRACE(c.scene);
    Level1Manager& room = enterGarden(c.scene);
    room.GridDissappear();
    h.advance(2.1);
    SceneObject tool = h.find("GardenTool1");
    SceneObject box = engine::findWithTag("GardenBox");
    ItemsDrag& drag = *tool.get<ItemsDrag>();
    auto order = [&] { return tool.get<engine::SpriteRenderer>()->order; };
    ASSERT_NE(order(), c.heldOrder);
    ASSERT_NEAR(tool.localScale().x, 0.5, 1e-3);

    // Carried until it touches the box, where its dragging switches off.
    const Vec2 from = tool.position().xy(), to = box.position().xy();
    h.press(from);
    for (int step = 1; step <= 30 && drag.enabled(); ++step) h.move(from + (to - from) * (step / 30.0f));
    ASSERT_FALSE(drag.enabled()) << "the tool reaches the box";
    h.release();
    room_test::FrameClock sinceTouch(h, 1);  // the release took a frame
    auto at = [&](double seconds) { sinceTouch.runTo(seconds); };
    EXPECT_EQ(order(), c.heldOrder);
    at(0.65);
    EXPECT_EQ(order(), c.heldOrder);
    EXPECT_NEAR(tool.localScale().x, 0.5, 1e-3);
    // At 0.7 s it goes behind the box and shrinks to 0.3 in 0.4 s.
    at(0.9);
    EXPECT_EQ(order(), -31);
    EXPECT_NEAR(tool.localScale().x, 0.4, 0.01);
    at(1.15);
    EXPECT_NEAR(tool.localScale().x, 0.3, 1e-3);
    at(1.25);  // and it has come down onto the box
    EXPECT_NEAR(distance(tool.position().xy(), box.position().xy()), 0, 1e-3);
    at(1.75);  // gone 1 s after it sank
    EXPECT_FALSE(tool.alive());
    EXPECT_EQ(room.BinCounter1, 1);
  }
}

}  // namespace
