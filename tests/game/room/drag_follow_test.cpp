// The drag helper under both kinds of draggable, a tool (ItemsDrag) and a piece (Drage): the
// glide home at 7 units a second, the border's stop and who it stops, and each cleaning tool's
// look in the fingers and back in its slot.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "engine/core/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/testing/harness.h"
#include "game/room/drag_follow.h"
#include "game/room/drage.h"
#include "game/room/items_drag.h"
#include "game/room/level1_manager.h"

namespace {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using engine::testing::Harness;
using game::DragFollow;

// A tool and a piece side by side on no room at all, left of the right-hand border.
constexpr const char* kField = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
   "components": [{"type": "Camera", "orthographicSize": 3.6}]},
  {"name": "Black Strip", "position": [6.55, 0], "components": [{"type": "BoxCollider", "size": [0.3, 7.8]}]},
  {"name": "Tool", "position": [4, 1.5], "components": [
    {"type": "BoxCollider", "size": [1, 1], "isTrigger": true}, {"type": "Body2D", "kinematic": true, "gravityScale": 0},
    {"type": "ItemsDrag"}]},
  {"name": "Piece", "position": [4, -1.5], "components": [
    {"type": "BoxCollider", "size": [1, 1], "isTrigger": true}, {"type": "Body2D", "kinematic": true, "gravityScale": 0},
    {"type": "Drage"}]}
]})";

// Which kind of draggable, and whether its collider stays on while it is sent home.
struct Kind {
  const char* name;
  bool touchableOnTheWay;
};
void PrintTo(const Kind& kind, std::ostream* out) { *out << kind.name; }

bool colliderOn(SceneObject object) { return object.get<engine::BoxCollider>()->enabled(); }

class DragField : public ::testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h.loadSceneText(kField, "Field"));
    h.frames(2);
    object = h.find(GetParam().name);
    drag = object.get<DragFollow>().get();
    start = object.position();
  }
  Harness h;
  SceneObject object;
  DragFollow* drag = nullptr;
  Vec3 start;
};

TEST_P(DragField, ALetGoObjectGlidesHomeAtSevenUnitsASecondAndLandsOnItsStart) {
  h.press(object);
  h.move(start.xy() + Vec2{-3, 0});
  EXPECT_NEAR(object.position().x, start.x - 3, 1e-3);
  h.release();
  // The release's own frame already glided one frame's worth.
  const float away = distance(object.position(), start);
  EXPECT_NEAR(away, 3 - 7.0f / 60, 1e-3);
  EXPECT_TRUE(drag->isDone);
  EXPECT_EQ(colliderOn(object), GetParam().touchableOnTheWay);
  h.frames(15);
  EXPECT_NEAR(distance(object.position(), start), away - 1.75f, 1e-3);
  h.advance(0.3);
  EXPECT_EQ(object.position(), start);
  EXPECT_FALSE(drag->isDone);
  EXPECT_TRUE(colliderOn(object));
}

TEST_P(DragField, AnObjectCarriedIntoTheBorderIsDroppedAndMayBeDraggedAgainFourTenthsLater) {
  h.press(object);
  const Vec2 finger{6.6f, start.y};
  h.move(finger);
  ASSERT_TRUE(drag->stopHere);
  EXPECT_TRUE(drag->isStop);
  EXPECT_TRUE(drag->isDone);
  EXPECT_EQ(colliderOn(object), GetParam().touchableOnTheWay);
  // Still held, it no longer follows the finger: it glides home.
  const float reached = object.position().x;
  h.move(finger + Vec2{0.5f, 0});
  EXPECT_LT(object.position().x, reached);
  h.advance(0.3);
  EXPECT_TRUE(drag->isStop);
  h.advance(0.15);
  EXPECT_FALSE(drag->isStop);
  h.release();
  h.advance(1.0);
  EXPECT_EQ(object.position(), start);
  EXPECT_TRUE(colliderOn(object));
  h.press(object);
  h.move(start.xy() + Vec2{-1, 0});
  EXPECT_NEAR(object.position().x, start.x - 1, 1e-3);
}

// Only a carried object stops: one put onto the border by other means (a holder sliding in)
// keeps its flags and its collider.
TEST_P(DragField, AnObjectNotHeldIsLeftAloneByTheBorder) {
  object.setPosition({6.3f, start.y, 0});
  h.frames(3);
  EXPECT_FALSE(drag->stopHere);
  EXPECT_FALSE(drag->isStop);
  EXPECT_FALSE(drag->isDone);
  EXPECT_TRUE(colliderOn(object));
}

INSTANTIATE_TEST_SUITE_P(Kinds, DragField, ::testing::Values(Kind{"Tool", true}, Kind{"Piece", false}),
                         [](const ::testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });

// ---- The cleaning tools' look ------------------------------------------------------------------

// Pressed, a tool grows, turns and moves its collider to its working end, and shows its effect
// (child 0); let go, it glides home to its slot and takes its slot look again.
struct Look {
  const char* scene;
  int tool;         // entry of Level1Manager::Tools
  float heldScale;
  float heldTurn;   // degrees about z
  Vec2 heldOffset;  // its collider's
  bool effect;
  float slotScale;
};
constexpr Look kLooks[] = {
    {"Terrace", 1, 0.8f, -50, {8, -100}, true, 0.25f},    // the brush
    {"BedRoom", 1, 0.8f, 0, {-50, 70}, true, 0.25f},      // the bedroom's brush stays upright
    {"Terrace", 2, 0.8f, 50, {0, -80}, true, 0.25f},      // the wiper
    {"Terrace", 3, 0.9f, 0, {0, 0}, false, 0.4f},         // the cloth
};

float turnOf(SceneObject object) { return std::remainder(object.localRotationDegrees().z, 360.0f); }

void expectLook(SceneObject tool, float scale, float turn, Vec2 offset, bool effect) {
  EXPECT_NEAR(tool.localScale().x, scale, 1e-3);
  EXPECT_NEAR(tool.localScale().y, scale, 1e-3);
  EXPECT_NEAR(turnOf(tool), turn, 0.1);
  EXPECT_EQ(tool.get<engine::BoxCollider>()->offset(), offset);
  if (tool.childCount() > 0) {
    EXPECT_EQ(tool.child(0).activeFlag(), effect);
  }
}

TEST(ToolLook, APressedToolTakesItsHeldLookAndALetGoOneGlidesHomeToItsSlotLook) {
  for (const Look& c : kLooks) {
    Harness h;
    ASSERT_TRUE(h.loadScene(c.scene));
    h.advance(1.2);
    game::Level1Manager& room = *game::Level1Manager::Instance;
    // As after the search: the tool bar at its marker, the magnifier put away.
    room.Magnifierbg.setActive(false);
    room.Grid.setPosition(room.GridPos.position());
    SceneObject tool = room.Tools.at(c.tool);
    SCOPED_TRACE(std::string(c.scene) + ": " + tool.name());
    tool.get<engine::BoxCollider>()->setEnabled(true);
    h.frames(2);
    const SceneObject slot = tool.parent();

    h.press(tool);
    h.move(tool.position().xy() + Vec2{0, 1});
    h.advance(1.05);  // a 1 s turn, a 0.4 s growth
    expectLook(tool, c.heldScale, c.heldTurn, c.heldOffset, c.effect);

    h.release();
    const game::ItemsDrag& drag = *tool.get<game::ItemsDrag>();
    EXPECT_EQ(drag.startPos, slot.position());
    const float away = distance(tool.position(), slot.position());
    h.frames(3);
    EXPECT_NEAR(distance(tool.position(), slot.position()), away - 3 * 7.0f / 60, 1e-3);
    h.advance(1.2);
    EXPECT_FALSE(drag.isDone);
    EXPECT_NEAR(distance(tool.position(), slot.position()), 0, 1e-4);
    expectLook(tool, c.slotScale, 0, {0, 0}, false);
  }
}

}  // namespace
