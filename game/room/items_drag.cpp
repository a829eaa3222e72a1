// ItemsDrag: press, drag, release, the glide back, the border and the contacts, each in the
// order the room relies on (the tests within each event are not exclusive).
#include "game/room/items_drag.h"

#include <string>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/registry_impl.h"
#include "engine/render/camera.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "game/audio/sound_manager.h"
#include "game/room/level1_manager.h"
#include "game/room/room_switches.h"

namespace game {

using namespace engine;

void ItemsDrag::describe(TypeBuilder<ItemsDrag>& t) {
  t.field("isStop", &ItemsDrag::isStop)
      .field("isDone", &ItemsDrag::isDone)
      .field("order", &ItemsDrag::order)
      .field("startPos", &ItemsDrag::startPos)
      .field("stopHere", &ItemsDrag::stopHere)
      .method("ReActive", &ItemsDrag::ReActive);
}
ENGINE_REGISTER(ItemsDrag)

namespace {

// Part of the room's operations are added by other files as they are built; a missing one is
// skipped rather than raised.
void callRoom(std::string_view method) {
  if (!Level1Manager::Instance.alive()) return;
  Level1Manager& room = *Level1Manager::Instance;
  if (room.type().findMethod(method)) callMethod(room, method);
}

Vec3 pointerWorld(float z) {
  Input& input = Input::current();
  Camera* camera = Camera::main();
  Vec3 world = camera ? camera->screenToWorld(input.pointerScreen(), input.screenSize())
                      : Vec3((input.pointerScreen() - input.screenSize() / 2) / 100.0f);
  world.z = z;
  return world;
}

bool isProp(const std::string& n) {
  return n == "chair" || n == "Statue" || n == "flower" || n == "VaseFlower1" || n == "VaseFlower2" ||
         n == "VaseFlower3" || n == "VaseFlower4";
}

// The outline a prop or garden tool shows while held (empty when the room has none).
SceneObject outlineOf(const std::string& n) {
  if (!Level1Manager::Instance.alive()) return {};
  Level1Manager& room = *Level1Manager::Instance;
  if (n == "chair") return room.chairShadow;
  if (n == "Statue") return room.StatueShadow;
  if (n == "flower") return room.flowerShadow;
  if (n == "VaseFlower1") return room.VaseFlowerShadow1;
  if (n == "VaseFlower2") return room.VaseFlowerShadow2;
  if (n == "VaseFlower3") return room.VaseFlowerShadow3;
  if (n == "VaseFlower4") return room.VaseFlowerShadow4;
  if (n == "GardenTool1") return room.tool1;
  if (n == "GardenTool2") return room.tool2;
  if (n == "GardenTool3") return room.tool3;
  return {};
}

void glow(SceneObject tool) {
  if (Level1Manager::Instance.alive()) Level1Manager::Instance->ApplyGlow(tool);
}

}  // namespace

void ItemsDrag::onPointerPressed() {
  SceneObject self = object();
  const std::string n = self.name();
  Ref<SpriteRenderer> sprite = self.get<SpriteRenderer>();
  held_ = true;
  if (n == "Bin") {
    if (Level1Manager::Instance.alive() && Level1Manager::Instance->DustBin)
      Level1Manager::Instance->DustBin.setActive(true);
    glow(self);
  }
  if (self.tag() == "GardenTool") setHelper(self, "MoveHelperGen", false);
  if (isProp(n)) {
    if (sprite) {
      order = sprite->order;
      sprite->order = 0;
    }
    setHelper(self, "MoveHelperGen", false);
    setRenderer(outlineOf(n), true);
  }
  if (n == "GardenTool1" || n == "GardenTool2" || n == "GardenTool3") setRenderer(outlineOf(n), true);
  if (self.tag() == "BinItem") {
    setChildActive(self, 0, false);
    setChildActive(self, 1, false);
  }
  if (n == "CleanBrush") {
    glow(self);
    if (Ref<Animation> animation = self.get<Animation>()) animation->setEnabled(false);
    Ref<Image> image = self.get<Image>();
    Ref<BoxCollider> box = self.get<BoxCollider>();
    if (image && image->spriteName() == "BedRoomCleaner") {
      if (box) box->setOffset({-50, 70});
    } else {
      Tween::rotateTo(self, {0, 0, -50}, 1.0f).local().start();
      if (box) box->setOffset({-19, -142});
    }
    Tween::scaleTo(self, {0.8f, 0.8f, 0.8f}, 0.4f).start();
    setChildActive(self, 0, true);
  }
  if (n == "wiper") {
    glow(self);
    if (Ref<Animation> animation = self.get<Animation>()) animation->setEnabled(false);
    Tween::rotateTo(self, {0, 0, 50}, 1.0f).local().start();
    Tween::scaleTo(self, {0.8f, 0.8f, 0.8f}, 0.4f).start();
    setChildActive(self, 0, true);
  }
  if (n == "DustingCloth") {
    glow(self);
    setHelper(self, "ScaleHelper2", false);
    Tween::scaleTo(self, {0.9f, 0.9f, 0.9f}, 0.4f).start();
  }
  startPos = self.position();
  setHelper(self, "ScaleHelper2", false);
  playCue(&SoundManager::PickPiece);
}

void ItemsDrag::onPointerDragged() {
  if (isStop) return;
  SceneObject self = object();
  // The centre jumps to the finger: there is no grab offset.
  if (!stopHere) self.setPosition(pointerWorld(self.position().z));
  if (Ref<Animation> animation = self.get<Animation>()) animation->stop();
  if (Ref<Animator> animator = self.get<Animator>()) animator->setEnabled(false);
  setHelper(self, "ScaleHelper", false);
}

void ItemsDrag::onPointerReleased() {
  SceneObject self = object();
  const std::string n = self.name();
  held_ = false;
  if (!stopHere) isDone = true;
  stopHere = false;
  if (n == "Bin") {
    Ref<BoxCollider> box = self.get<BoxCollider>();
    // Let go before reaching the bin: the bin hides again.
    if (box && box->enabled() && self.activeInScene() && Level1Manager::Instance.alive() &&
        Level1Manager::Instance->DustBin)
      Level1Manager::Instance->DustBin.setActive(false);
  }
  if (isProp(n)) {
    setRenderer(outlineOf(n), false);
    if (Ref<SpriteRenderer> sprite = self.get<SpriteRenderer>()) sprite->order = order;
  }
  if (n == "GardenTool1" || n == "GardenTool2" || n == "GardenTool3") setRenderer(outlineOf(n), false);
  const SceneObject slot = self.parent();
  if (n == "CleanBrush") {
    if (slot) startPos = slot.position();
    Tween::rotateTo(self, {0, 0, 0}, 1.0f).local().start();
    Tween::scaleTo(self, {0.25f, 0.25f, 0.25f}, 0.4f).start();
    setChildActive(self, 0, false);
    if (Ref<BoxCollider> box = self.get<BoxCollider>()) box->setOffset({0, 0});
  }
  if (n == "DustingCloth") {
    if (slot) startPos = slot.position();
    Tween::scaleTo(self, {0.4f, 0.4f, 0.4f}, 0.4f).start();
  }
  if (n == "wiper") {
    if (slot) startPos = slot.position();
    setChildActive(self, 0, false);
    Tween::rotateTo(self, {0, 0, 0}, 1.0f).local().start();
    Tween::scaleTo(self, {0.25f, 0.25f, 0.25f}, 0.4f).start();
  }
  setHelper(self, "ScaleHelper2", true);
}

// The glide back at a constant speed, no easing.
void ItemsDrag::onFrame() {
  if (!isDone) return;
  SceneObject self = object();
  const Vec3 next = moveTowards(self.position(), startPos, kGlideSpeed * time().deltaTime);
  self.setPosition(next);
  if (next == startPos) arrived();
}

void ItemsDrag::arrived() {
  SceneObject self = object();
  const std::string n = self.name();
  isDone = false;
  if (n == "CleanBrush") {
    Tween::scaleTo(self, {0.25f, 0.25f, 0.25f}, 0.4f).start();
    setChildActive(self, 0, false);
  }
  if (n == "wiper") setChildActive(self, 0, false);
  if (n == "DustingCloth") Tween::scaleTo(self, {0.4f, 0.4f, 0.4f}, 0.4f).start();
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
    setHelper(self, "ScaleHelper2", false);
  }
  // Only a carried object stops at the border (see held_).
  if (on == "Black Strip" && held_) {
    if (!stopHere) startSequence(ReActive(), "ReActive");
    stopHere = true;
    isStop = true;
    isDone = true;
  }
  if (self.tag() == "BinItem" && target.tag() == "Bin" && room) Level1Manager::Instance->BinItem(self, target);
  if (self.tag() == "GardenTool" && target.tag() == "GardenBox" && room) Level1Manager::Instance->BinItem1(self, target);
  if (n == "chair" && on == "chairShadow") {
    place(target);
    callRoom("statueDelay");
  }
  if (n.rfind("VaseFlower", 0) == 0 && n.size() == 11 && on == "flowerShadow" + n.substr(10)) {
    place(target);
    callRoom("VaseflowerCollide");
  }
  if (n == "Statue" && on == "StatueShadow") {
    place(target);
    callRoom("statueCollide");
  }
  if (n == "flower" && on == "flowerShadow") {
    place(target);
    callRoom("flowerCollide");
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
    if (lasting) setHelper(target, "ScaleHelper2", false);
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

Sequence ItemsDrag::ReActive() {
  co_await wait(0.4f);
  isStop = false;
  setCollider(object(), true);
  isDone = true;
  isStop = false;
}

}  // namespace game
