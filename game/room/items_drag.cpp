// ItemsDrag: press, release, the arrival home and the contacts, each in the order the room
// relies on (the tests within each event are not exclusive).
#include "game/room/items_drag.h"

#include <optional>
#include <string>

#include "engine/anim/animation.h"
#include "engine/core/engine.h"
#include "engine/core/registry_impl.h"
#include "engine/physics/box_collider.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "game/audio/sound_manager.h"
#include "game/fx/move_helper_gen.h"
#include "game/fx/scale_helper2.h"
#include "game/room/level1_manager.h"
#include "game/room/room_switches.h"

namespace game {

using namespace engine;

void ItemsDrag::describe(TypeBuilder<ItemsDrag>& t) {
  t.inherit<DragFollow>().field("order", &ItemsDrag::order).method("ReActive", &ItemsDrag::ReActive);
}
ENGINE_REGISTER(ItemsDrag)

namespace {

// How a cleaning tool is shown: grown (and turned) in the fingers, small in its slot.
struct ToolPose {
  float scale;                          // uniform, a 0.4 s tween
  std::optional<float> turn;            // degrees about z, a 1 s local tween
  std::optional<Vec2> colliderOffset;   // where its collider sits in this pose
};

// One cleaning tool: its held pose on a press, its slot pose on a release (and back home).
struct ToolLook {
  const char* name;        // the tool's object name
  const char* picture;     // only for this Image sprite (nullptr: any picture)
  bool stopsWiggle;        // its idle keyframe animation goes off when pressed
  bool pulseOffFirst;      // its ScaleHelper2 pulse is paused before it grows
  ToolPose held;
  ToolPose slot;
  bool reshrinksAtHome;    // the slot scale tween once more on arriving home
  bool effectChild;        // child 0, its working effect, shows while it is held
};

// The first row matching the tool is its look. Held, a tool's collider sits on its working end
// (the brush's bristles, the wiper's blade), so a spot by the screen's edge is wiped without the
// collider reaching the border. The bedroom's brush picture stays upright and carries its
// collider on its feathers.
const ToolLook kToolLooks[] = {
    {"CleanBrush", "BedRoomCleaner", true, false, {0.8f, {}, Vec2{-50, 70}}, {0.25f, 0.0f, Vec2{0, 0}}, true, true},
    {"CleanBrush", nullptr, true, false, {0.8f, -50.0f, Vec2{8, -100}}, {0.25f, 0.0f, Vec2{0, 0}}, true, true},
    {"wiper", nullptr, true, false, {0.8f, 50.0f, Vec2{0, -80}}, {0.25f, 0.0f, Vec2{0, 0}}, false, true},
    {"DustingCloth", nullptr, false, true, {0.9f, {}, {}}, {0.4f, {}, {}}, true, false},
};

const ToolLook* toolLook(SceneObject tool) {
  const std::string n = tool.name();
  for (const ToolLook& look : kToolLooks) {
    if (n != look.name) continue;
    if (!look.picture) return &look;
    Ref<Image> image = tool.get<Image>();
    if (image && image->spriteName() == look.picture) return &look;
  }
  return nullptr;
}

// A garden prop or garden tool shows its outline (a field of the room controller) while held.
// A prop is also raised to sorting order 0 and stops drifting while held, and placed when it
// touches the object named `placedOn`, which the room hears through `placed`.
struct OutlineRow {
  const char* name;
  SceneObject Level1Manager::*outline;
  bool prop;
  const char* placedOn;                // props only
  void (Level1Manager::*placed)();     // props only
};

const OutlineRow kOutlines[] = {
    {"chair", &Level1Manager::chairShadow, true, "chairShadow", &Level1Manager::chairCollide},
    {"Statue", &Level1Manager::StatueShadow, true, "StatueShadow", &Level1Manager::statueCollide},
    {"flower", &Level1Manager::flowerShadow, true, "flowerShadow", &Level1Manager::flowerCollide},
    {"VaseFlower1", &Level1Manager::VaseFlowerShadow1, true, "flowerShadow1", &Level1Manager::VaseflowerCollide},
    {"VaseFlower2", &Level1Manager::VaseFlowerShadow2, true, "flowerShadow2", &Level1Manager::VaseflowerCollide},
    {"VaseFlower3", &Level1Manager::VaseFlowerShadow3, true, "flowerShadow3", &Level1Manager::VaseflowerCollide},
    {"VaseFlower4", &Level1Manager::VaseFlowerShadow4, true, "flowerShadow4", &Level1Manager::VaseflowerCollide},
    {"GardenTool1", &Level1Manager::tool1, false, nullptr, nullptr},
    {"GardenTool2", &Level1Manager::tool2, false, nullptr, nullptr},
    {"GardenTool3", &Level1Manager::tool3, false, nullptr, nullptr},
};

const OutlineRow* outlineRow(const std::string& n) {
  for (const OutlineRow& row : kOutlines)
    if (n == row.name) return &row;
  return nullptr;
}

// The outline object of a row (empty when the room has none).
SceneObject outlineOf(const OutlineRow& row) {
  return Level1Manager::Instance.alive() ? (*Level1Manager::Instance).*row.outline : SceneObject{};
}

void glow(SceneObject tool) {
  if (Level1Manager::Instance.alive()) Level1Manager::Instance->ApplyGlow(tool);
}

void setColliderOffset(SceneObject object, Vec2 offset) {
  if (Ref<BoxCollider> box = object.get<BoxCollider>()) box->setOffset(offset);
}

void turnTo(SceneObject object, float degrees) { Tween::rotateTo(object, {0, 0, degrees}, 1.0f).local().start(); }

void scaleTo(SceneObject object, float scale) { Tween::scaleTo(object, {scale, scale, scale}, 0.4f).start(); }

}  // namespace

void ItemsDrag::onPointerPressed() {
  SceneObject self = object();
  const std::string n = self.name();
  const OutlineRow* outline = outlineRow(n);
  if (n == "Bin") {
    if (Level1Manager::Instance.alive() && Level1Manager::Instance->DustBin)
      Level1Manager::Instance->DustBin.setActive(true);
    glow(self);
  }
  if (self.tag() == "GardenTool") setHelper<MoveHelperGen>(self, false);
  if (outline) {
    if (outline->prop) {
      if (Ref<SpriteRenderer> sprite = self.get<SpriteRenderer>()) {
        order = sprite->order;
        sprite->order = 0;
      }
      setHelper<MoveHelperGen>(self, false);
    }
    setRenderer(outlineOf(*outline), true);
  }
  if (self.tag() == "BinItem") {
    setChildActive(self, 0, false);
    setChildActive(self, 1, false);
  }
  if (const ToolLook* look = toolLook(self)) {
    glow(self);
    if (look->stopsWiggle)
      if (Ref<Animation> animation = self.get<Animation>()) animation->setEnabled(false);
    if (look->pulseOffFirst) setHelper<ScaleHelper2>(self, false);
    if (look->held.turn) turnTo(self, *look->held.turn);
    if (look->held.colliderOffset) setColliderOffset(self, *look->held.colliderOffset);
    scaleTo(self, look->held.scale);
    if (look->effectChild) setChildActive(self, 0, true);
  }
  grab();
  setHelper<ScaleHelper2>(self, false);
  playCue(&SoundManager::PickPiece);
}

void ItemsDrag::onPointerReleased() {
  SceneObject self = object();
  const std::string n = self.name();
  if (!stopHere) isDone = true;
  letGo();
  if (n == "Bin") {
    Ref<BoxCollider> box = self.get<BoxCollider>();
    // Let go before reaching the bin: the bin hides again.
    if (box && box->enabled() && self.activeInScene() && Level1Manager::Instance.alive() &&
        Level1Manager::Instance->DustBin)
      Level1Manager::Instance->DustBin.setActive(false);
  }
  if (const OutlineRow* outline = outlineRow(n)) {
    setRenderer(outlineOf(*outline), false);
    if (outline->prop)
      if (Ref<SpriteRenderer> sprite = self.get<SpriteRenderer>()) sprite->order = order;
  }
  // A tool goes home to its slot in the tool bar, its parent.
  if (const ToolLook* look = toolLook(self)) {
    if (const SceneObject slot = self.parent()) startPos = slot.position();
    if (look->slot.turn) turnTo(self, *look->slot.turn);
    scaleTo(self, look->slot.scale);
    if (look->effectChild) setChildActive(self, 0, false);
    if (look->slot.colliderOffset) setColliderOffset(self, *look->slot.colliderOffset);
  }
  setHelper<ScaleHelper2>(self, true);
}

void ItemsDrag::onHome() {
  const ToolLook* look = toolLook(object());
  if (!look) return;
  if (look->reshrinksAtHome) scaleTo(object(), look->slot.scale);
  if (look->effectChild) setChildActive(object(), 0, false);
}

void ItemsDrag::onTriggerBegin(BoxCollider& other) {
  SceneObject self = object();
  SceneObject target = other.object();
  const std::string n = self.name();
  const std::string on = target.name();
  const bool room = Level1Manager::Instance.alive();

  if (n == "Bin" && on == "DustBin") {
    if (room) Level1Manager::Instance->Bin();
    // Both become fully opaque (colour channels are 0 to 1).
    if (Ref<SpriteRenderer> bin = target.get<SpriteRenderer>()) bin->color.a = 1;
    const SceneObject binParent = target.parent();
    Ref<SpriteRenderer> parentSprite = binParent ? binParent.get<SpriteRenderer>() : Ref<SpriteRenderer>{};
    Ref<SpriteRenderer> lid = target.childCount() > 0 ? target.child(0).get<SpriteRenderer>() : Ref<SpriteRenderer>{};
    if (parentSprite && lid) {
      parentSprite->color = lid->color;
      parentSprite->color.a = 1;
    }
    stopHere = true;
    isStop = true;
    isDone = false;
    setCollider(self, false);
    self.setLocalPosition({0, 0, 0});
    // Its pulse ends for good (switched off rather than removed, so nothing re-enables it).
    setHelper<ScaleHelper2>(self, false);
  }
  stopAtBorder(target);
  if (self.tag() == "BinItem" && target.tag() == "Bin" && room) Level1Manager::Instance->BinItem(self, target);
  if (self.tag() == "GardenTool" && target.tag() == "GardenBox" && room) Level1Manager::Instance->BinItem1(self, target);
  if (const OutlineRow* prop = outlineRow(n); prop && prop->placedOn && on == prop->placedOn) {
    place(target);
    if (room) ((*Level1Manager::Instance).*prop->placed)();
  }
  wipe(target, false);
}

void ItemsDrag::onTriggerStay(BoxCollider& other) { wipe(other.object(), true); }

// The three cleaning rows, shared by the first touch and every step of a lasting one.
void ItemsDrag::wipe(SceneObject target, bool lasting) {
  if (!Level1Manager::Instance.alive()) return;
  Level1Manager& room = *Level1Manager::Instance;
  SceneObject self = object();
  const std::string n = self.name();
  const std::string tag = target.tag();
  if (n == "CleanBrush" && tag == "Dust") room.DustCollider(target, self);
  if (n == "wiper" && tag == "water") room.waterCollider(target, self);
  if (n == "DustingCloth" && tag == "ClothDust") {
    if (lasting) setHelper<ScaleHelper2>(target, false);
    room.ClothCollider(target, self);
  }
}

// A prop on its own outline: it snaps there in 1 s and the outline goes 1 s later.
void ItemsDrag::place(SceneObject outline) {
  SceneObject self = object();
  stopHere = true;
  isStop = true;
  isDone = false;
  playCue(&SoundManager::pastSound);
  setCollider(self, false);
  Tween::moveTo(self, outline.position(), 1.0f).start();
  Tween::rotateTo(self, {0, 0, 0}, 1.0f).local().start();
  destroy(outline, 1.0f);
}

}  // namespace game
