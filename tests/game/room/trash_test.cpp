// The trash stage in the terrace, played by drags: the bin tool onto the dust bin opens it, each
// trash item dragged in is counted with its picture inside the bin, and the eighth opens the
// dust stage. And the border's 0.4 s stop for a carried item.
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/box_collider.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/harness.h"
#include "game/room/items_drag.h"
#include "game/room/level1_manager.h"

namespace {

using engine::SceneObject;
using engine::Vec2;
using engine::testing::Harness;
using game::ItemsDrag;
using game::Level1Manager;

// The terrace with the tool bar in place, as after the search.
Level1Manager& enterWithToolBar(Harness& h) {
  EXPECT_TRUE(h.loadScene("Terrace"));
  h.advance(1.2);
  Level1Manager& room = *Level1Manager::Instance;
  room.Magnifierbg.setActive(false);
  room.Grid.setPosition(room.GridPos.position());
  h.frames(2);
  return room;
}

void openBin(Harness& h, Level1Manager& room) {
  SceneObject tool = h.find("Bin");
  h.press(tool);
  EXPECT_TRUE(room.DustBin.activeFlag());
  h.drag(tool.position().xy(), room.DustBin.position().xy(), 0.5);
}

TEST(TrashStage, TheBinToolOpensTheBinAndEightItemsBinnedOpenTheDustStage) {
  Harness h;
  Level1Manager& room = enterWithToolBar(h);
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

TEST(TrashStage, AnItemCarriedIntoTheBorderGlidesBackAndIsNotDraggableForFourTenths) {
  Harness h;
  Level1Manager& room = enterWithToolBar(h);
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

}  // namespace
