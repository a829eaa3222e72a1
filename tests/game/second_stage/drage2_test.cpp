// The second-stage pieces played by touch: the brush on the wall, the plant shower in the hand,
// the scattered items onto their shadows, and the decoration options pressed and dropped.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/physics/box_collider.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/harness.h"
#include "engine/ui/image.h"
#include "game/fx/move_helper_gen.h"
#include "game/second_stage/drage2.h"
#include "second_stage_room.h"

namespace {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using engine::testing::Harness;
using game::Drage2;
using game::Level2Manager;
using namespace second_stage_test;

// The renderer is used without a check, so this is only for objects that carry one.
int orderOf(SceneObject o) { return o.get<engine::SpriteRenderer>()->order; }
// This reads the Image component's own switch, not whether the object is active: a hidden option
// stays in the scene and goes on taking part in the drag.
bool imageOn(SceneObject o) { return o.get<engine::Image>()->enabled(); }

TEST(SecondStagePieces, TheBrushHeldOnItsWorkBrushesItAtEveryPhysicsStepAndShrinksBackWhenLetGo) {
  // The room's objects do not exist until enter has run, so a case holds functions that look them
  // up later instead of the objects themselves.
  struct Case {
    const char* scene;
    std::function<SceneObject(Room&)> target;
    std::function<void(Room&)> open;
    std::function<bool(Harness&, Room&)> done;
  };
  const Case cases[] = {
      {"Kitchen", [](Room& r) { return r.second.Dusts[0]; },
       [](Room& r) {
         r.second.DustOn();
         // The lowered alpha leaves few enough reports for a short test. The dust must outlast the
         // first 0.2 s and be gone by 0.6 s, so 24 reports have to arrive at roughly 40 a second
         // or more.
         setAlpha(r.second.Dusts[0], 0.45f);  // 24 reports to come off
       },
       [](Harness& h, Room& r) { return !h.find("WallDust0").alive() && r.second.dustCounter == 1; }},
      {"LivingRoom", [](Room& r) { return r.second.OrginalWall; },
       [](Room& r) {
         r.second.wallColliderOn();
         setAlpha(r.second.DullWall, 0.35f);  // 20 reports to clear
       },
       [](Harness&, Room& r) { return r.second.isSequenceRunning("RemoveGrid"); }},
  };
  for (const Case& c : cases) {
    Harness h;
    Room r = enter(h, c.scene);
    // The work is opened before the brush is picked up.
    c.open(r);
    SceneObject brush = h.find("Brush");
    const Vec3 home = brush.position();
    h.press(brush);
    // The brush is moved once and then held still, so whatever comes off during the waits below
    // comes from contact alone, not from finger movement.
    h.move(c.target(r));
    h.advance(0.2);
    EXPECT_FALSE(c.done(h, r)) << c.scene << ": not yet";
    h.advance(0.4);
    EXPECT_TRUE(c.done(h, r)) << c.scene;
    // The brush is 0.6 in the hand and 0.32 at rest. The size is checked again after the release,
    // together with the way home.
    EXPECT_FLOAT_EQ(brush.localScale().x, 0.6f);
    h.release();
    h.advance(1.5);
    EXPECT_FLOAT_EQ(brush.localScale().x, 0.32f) << c.scene;
    EXPECT_EQ(brush.position(), home) << c.scene;
  }
}

TEST(SecondStagePieces, ThePlantShowerTiltsPoursAndPointsWhileHeldAndPutsItAllBackWhenLetGo) {
  Harness h;
  Room r = enter(h, "Terrace");
  SceneObject shower = h.find("PlantShower");
  // The raw pointer holds good for the whole test because the shower is never destroyed in it.
  auto* box = shower.get<engine::BoxCollider>().get();
  h.press(shower);
  // The growing, the tilt and the pointer are all given 1.1 s to finish, and so is the way back
  // after the release.
  h.advance(1.1);
  EXPECT_FLOAT_EQ(shower.localScale().x, 1.0f);
  EXPECT_NEAR(shower.localRotationDegrees().z, 25.0f, 0.01f);
  EXPECT_TRUE(shower.child(0).activeFlag()) << "the water";
  // The collider's offset shifts while the shower pours. It has to return to zero, or the next
  // press would be tested against a box beside the shower.
  EXPECT_EQ(box->offset(), (Vec2{-150, -10}));
  ASSERT_TRUE(r.first.Indication.activeFlag());
  // This is the same spot the room's Indication takes when the last cloth spot opens the terrace's
  // flower.
  EXPECT_EQ(r.first.Indication.position(), (Vec3{-4.8f, -0.97f, 0}));

  h.release();
  h.advance(1.1);
  EXPECT_FLOAT_EQ(shower.localScale().x, 0.3f);
  EXPECT_NEAR(shower.localRotationDegrees().z, 0.0f, 0.01f);
  EXPECT_FALSE(shower.child(0).activeFlag());
  EXPECT_EQ(box->offset(), (Vec2{0, 0}));
  EXPECT_FALSE(r.first.Indication.activeFlag());
}

TEST(SecondStagePieces, AScatteredItemLetGoAwayFromItsShadowGoesBackDownAndDriftsHome) {
  Harness h;
  Room r = enter(h, "Kitchen");
  r.second.ScatterItemStart();
  h.frames(1);
  SceneObject chair = h.find("chair");
  SceneObject shadow = h.find("chairShadow");
  h.press(chair);
  // The position is read after the press, which also switches off the item's MoveHelperGen, so
  // this is the place it must return to.
  const Vec3 pickedAt = chair.position();
  EXPECT_EQ(orderOf(chair), 20) << "raised while held";
  EXPECT_TRUE(shadow.get<engine::SpriteRenderer>()->enabled()) << "its shadow shows";
  EXPECT_FALSE(chair.get<game::MoveHelperGen>()->enabled());
  // This point is away from the shadow, so the release counts as a miss.
  h.move(Vec2{-5.8f, -2.6f});
  h.release();
  EXPECT_EQ(orderOf(chair), 5);
  EXPECT_FALSE(shadow.get<engine::SpriteRenderer>()->enabled());
  // With its collider off the item cannot be picked up halfway, which would make a point in
  // mid-air its new home. The collider is back once it has arrived.
  EXPECT_FALSE(colliderOn(chair)) << "untouchable on the way home";
  h.advance(1.0);
  EXPECT_LT(engine::distance(chair.position(), pickedAt), 1e-3f);
  EXPECT_TRUE(colliderOn(chair));
  EXPECT_EQ(r.second.counter, 0);
}

TEST(SecondStagePieces, AScatteredItemOnItsShadowSettlesThereForGoodAndCountsOnce) {
  struct Case {
    const char* scene;
    const char* item;
    const char* shadow;
    bool colliderAfter;   // the item's, once settled
    bool keepsPiece;      // its Drage2
    // The kitchen's items drop to order 5, but the terrace's frames and stand keep places of their
    // own, 26 and 23.
    int orderAfterRelease;
  };
  for (Case c : {Case{"Kitchen", "chair", "chairShadow", false, true, 5},
                 Case{"Kitchen", "lamp2", "lampShadow2", false, true, 5},
                 Case{"Terrace", "frames", "framesShadow", true, false, 26},
                 Case{"Terrace", "stand", "standShadow", false, true, 23}}) {
    Harness h;
    Room r = enter(h, c.scene);
    r.second.ScatterItemStart();
    h.frames(1);
    SceneObject item = h.find(c.item);
    SceneObject shadow = h.find(c.shadow);
    // The shadow is destroyed before the later checks, so its place is saved now.
    const Vec3 shadowAt = shadow.position();
    h.press(item);
    h.move(shadow);
    h.frames(2);
    EXPECT_EQ(r.second.counter, 1) << c.item;
    // The frames are the odd case: they lose their Drage2 and keep their collider, while the other
    // items keep the piece and lose the collider.
    EXPECT_EQ(colliderOn(item), c.colliderAfter) << c.item;
    EXPECT_EQ(item.get<Drage2>().alive(), c.keepsPiece) << c.item;
    EXPECT_EQ(colliderOn(shadow), std::string(c.item) != "chair") << c.item << ": only the chair's shadow goes quiet";

    // Held on past the second the shadow lasts: the item sits on its place and stays there.
    h.advance(1.2);
    EXPECT_FALSE(shadow.alive()) << c.item;
    EXPECT_EQ(item.position(), shadowAt) << c.item;
    // The finger leaves with the item still pressed. A settled item must neither follow it nor, in
    // the second after the release, glide back to where it was picked up.
    h.move(Vec2{-5.8f, -2.6f});
    h.release();
    EXPECT_EQ(item.position(), shadowAt) << c.item;
    EXPECT_EQ(orderOf(item), c.orderAfterRelease) << c.item;
    h.advance(1.0);
    EXPECT_EQ(item.position(), shadowAt) << c.item;
    EXPECT_EQ(r.second.counter, 1) << c.item;
  }
}

TEST(SecondStagePieces, TwoItemsLandingMomentsApartBothCountAndAnItemWithTwoPiecesCountsOnce) {
  Harness h;
  Room r = enter(h, "Kitchen");
  r.second.ScatterItemStart();
  SceneObject chair = h.find("chair");
  // Both pieces touch the same shadow, so the controller hears of the chair twice and has to count
  // by item, not by report.
  chair.add<Drage2>();  // a second placement piece on the same item
  h.frames(1);
  h.press(chair);
  h.move(h.find("chairShadow"));
  h.frames(2);
  h.release();
  EXPECT_EQ(r.second.counter, 1) << "both pieces report the chair; it counts once";

  h.press(h.find("lamp2"));
  h.move(h.find("lampShadow2"));
  h.frames(2);
  h.release();
  // This checks the setup, not the result: if the lamp landed too late, a counter of 2 would say
  // nothing about landings that overlap.
  ASSERT_EQ(r.second.countt, 1) << "the lamp landed within 0.4 s of the chair";
  EXPECT_EQ(r.second.counter, 2);
}

TEST(SecondStagePieces, AnOptionAppliesWhenPressedAndOnItsOwnTargetOnlyThenWaitsHomeWithItsPictureHidden) {
  for (int kind = 0; kind < 6; ++kind) {
    Harness h;
    Room r = enter(h, "Kitchen");
    // The wall is one of the targets, and this call opens it, as it does for the brush in the
    // living room.
    r.second.wallColliderOn();
    // Each option's target: named like it (the clean wall is "bg"), or for the vase tagged "vase".
    const SceneObject targets[] = {h.find("FirstChange"), h.find("roundTable"), h.find("clock"),
                                   h.find("floor"),       r.second.OrginalWall, h.find("Vase")};
    // An option's target need not be the thing it repaints: Option3 is dropped on "clock", though
    // its change is the fountain's.
    SceneObject option = h.find("Option" + std::to_string(kind + 1));
    const Vec3 home = option.position();
    h.press(option);
    // Count is already 1 before the option has moved, so the later drop on its target is a second
    // application of the same kind.
    EXPECT_EQ(r.second.Count, 1) << "the press applies it";
    EXPECT_EQ(h.find("OptionCanvas/OptionBar/Frame" + std::to_string(kind + 1)).get<engine::Image>()->spriteName(),
              "room_slot_glow");

    // The next kind's target is tried first, wrapping round at the end: kind 2 visits the floor
    // before the clock, and kind 5 visits target 0 before the vase.
    h.move(targets[(kind + 1) % 6]);
    h.frames(2);
    EXPECT_TRUE(imageOn(option)) << kind << ": another kind's target does nothing";
    h.move(targets[kind]);
    h.frames(2);
    EXPECT_FALSE(imageOn(option)) << kind;
    EXPECT_EQ(r.second.Count, 1) << kind << ": applied twice, counted once";
    h.advance(0.3);
    // The finger is still down on the target here; only the release brings the picture back.
    EXPECT_EQ(option.position(), home) << kind << ": it waits at home while the finger stays";
    h.release();
    EXPECT_TRUE(imageOn(option)) << kind;
    EXPECT_EQ(option.position(), home);
  }
}

TEST(SecondStagePieces, AnOptionNamedZeroCannotBeDraggedButAppliesItsChangeOnEveryPress) {
  Harness h;
  Room r = enter(h, "Kitchen");
  SceneObject zero = h.find("0");
  SceneObject vase = h.find("Vase");
  const Vec3 home = zero.position();
  EXPECT_TRUE(zero.get<Drage2>()->isStop);
  for (int press = 0; press < 2; ++press) {
    // The old picture is put back before each press. Without this the second press would pass even
    // if it did nothing.
    vase.get<engine::SpriteRenderer>()->setSprite(engine::loadSprite("item_vase_3"));
    h.press(zero);
    EXPECT_EQ(pictureName(vase), "item_vase_1") << press;
    // The finger moves off with the press still held, to show that isStop keeps the option in its
    // place.
    h.move(Vec2{2.0f, 0.0f});
    h.frames(3);
    EXPECT_EQ(zero.position(), home) << press;
    h.release();
    h.frames(1);
    EXPECT_TRUE(colliderOn(zero)) << press << ": pressable again";
  }
  // Both presses changed the vase, but they are one kind and so count once.
  EXPECT_EQ(r.second.Count, 1);
}

}  // namespace
