// Drage: the drag, the glide back, the border, and what each kind of piece reports.
#include "game/room/drage.h"

#include <unordered_map>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/registry_impl.h"
#include "engine/render/camera.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/outline.h"
#include "game/audio/sound_manager.h"
#include "game/room/level1_manager.h"

namespace game {

using namespace engine;

void Drage::describe(TypeBuilder<Drage>& t) {
  t.field("isStop", &Drage::isStop)
      .field("isDone", &Drage::isDone)
      .field("order", &Drage::order)
      .field("dragged", &Drage::dragged)
      .field("cl", &Drage::cl)
      .field("temp", &Drage::temp)
      .field("TempParent", &Drage::TempParent)
      .field("tempSprite", &Drage::tempSprite)
      .field("startPos", &Drage::startPos)
      .field("stopHere", &Drage::stopHere)
      .method("reactivate", &Drage::reactivate)
      .method("findLater", &Drage::findLater)
      .method("scaleLater", &Drage::scaleLater);
}
ENGINE_REGISTER(Drage)

namespace {

void setOutline(SceneObject object, bool on) {
  if (Ref<Outline> outline = object.get<Outline>()) outline->setEnabled(on);
}

void setCollider(SceneObject object, bool on) {
  if (Ref<BoxCollider> box = object.get<BoxCollider>()) box->setEnabled(on);
}

// ScaleHelper lives with the presentation helpers; it is reached by its registered name.
void disableScaleHelper(SceneObject object) {
  for (Component* c : object.components())
    if (c->type().name == "ScaleHelper") c->setEnabled(false);
}

// The world point under the finger, at the piece's own depth.
Vec3 pointerWorld(float z) {
  Input& input = Input::current();
  Camera* camera = Camera::main();
  Vec3 world = camera ? camera->screenToWorld(input.pointerScreen(), input.screenSize())
                      : Vec3((input.pointerScreen() - input.screenSize() / 2) / 100.0f);
  world.z = z;
  return world;
}

}  // namespace

Vec3 Drage::pieceScale(const std::string& spriteName) {
  static const std::unordered_map<std::string, Vec3> table = [] {
    std::unordered_map<std::string, Vec3> m;
    const std::pair<const char*, float> uniform[] = {
        {"30", 1.19f}, {"16", 1.12f}, {"3", 1.08f},  {"0", 0.9f},   {"7", 1.7f},   {"20", 1.11f},
        {"5", 1.27f},  {"14", 1.22f}, {"8", 1.2f},   {"12", 1.25f}, {"9", 1.19f},  {"6", 1.37f},
        {"28", 1.14f}, {"10", 1.05f}, {"11", 1.18f}, {"2", 1.22f},  {"31", 0.92f}, {"19", 0.94f},
        {"22", 1.08f}, {"17", 1.27f}, {"27", 1.04f}, {"29", 1.3f},  {"13", 1.26f}, {"26", 1.16f}};
    for (auto [name, s] : uniform) m.emplace(name, Vec3{s, s, s});
    m.emplace("21", Vec3{0.97f, 0.97f, 1.25f});
    return m;
  }();
  auto it = table.find(spriteName);
  return it == table.end() ? Vec3{1, 1, 1} : it->second;
}

std::string Drage::pictureName() const {
  Ref<Image> image = object().get<Image>();
  return image ? image->spriteName() : std::string();
}

// 1. The glide back, at a steady speed, and the piece is touchable again on arrival.
void Drage::onFrame() {
  if (!isDone) return;
  SceneObject self = object();
  // Arrival is decided before the step: a piece on a canvas reads its world position back
  // through the canvas scale, so it may never compare exactly equal to startPos.
  const float step = kGlideSpeed * time().deltaTime;
  if (distance(self.position(), startPos) > step + kArrivedWithin) {
    self.setPosition(moveTowards(self.position(), startPos, step));
    return;
  }
  self.setPosition(startPos);
  setCollider(self, true);
  setOutline(self, false);
  isDone = false;
}

// 4. Pressed.
void Drage::onPointerPressed() {
  SceneObject self = object();
  if (!isStop) isDone = false;
  if (self.tag() == "foundPiece") {
    setOutline(self, true);
    playCue(&SoundManager::PickPiece);
  }
  startPos = self.position();
  held_ = true;
  if (self.tag() == "HiddenObj" && !reportedFound_ && Level1Manager::Instance.alive()) {
    reportedFound_ = true;
    Level1Manager::Instance->Founded(self);
  }
  if (self.name() == "Magnifier") {
    playCue(&SoundManager::PickPiece);
    Tween::scaleTo(self, {0.6f, 0.6f, 0.6f}, 0.4f).start();
  }
}

// 2. and 5. Dragged: follow the finger (the magnifier sits above and right of it).
void Drage::onPointerDragged() {
  if (isStop) return;
  SceneObject self = object();
  if (!stopHere) {
    Vec3 at = pointerWorld(self.position().z);
    if (self.name() == "Magnifier") at += Vec3{0.7f, 0.7f, 0};
    self.setPosition(at);
  }
  if (Ref<Animation> animation = self.get<Animation>()) animation->stop();
  if (Ref<Animator> animator = self.get<Animator>()) animator->setEnabled(false);
  disableScaleHelper(self);
}

// 6. Released: back to where it was picked up, untouchable on the way.
void Drage::onPointerReleased() {
  SceneObject self = object();
  held_ = false;
  stopHere = false;
  if (!isStop) isDone = true;
  setOutline(self, false);
  setCollider(self, false);
  if (self.tag() == "foundPiece") playCue(&SoundManager::LeavePiece);
  if (self.name() == "Magnifier") {
    playCue(&SoundManager::LeavePiece);
    Tween::scaleTo(self, {0.2f, 0.2f, 0.2f}, 1.0f).start();
    Tween::moveTo(self, startPos, 0.8f).start();
  }
}

// 3. The screen border drops the piece; it may be picked up again 0.4 s later.
void Drage::touchBorder() {
  if (!stopHere) startSequence(reactivate(), "reactivate");
  stopHere = true;
  isStop = true;
  isDone = true;
  setCollider(object(), false);
}

Sequence Drage::reactivate() {
  co_await wait(0.4f);
  isStop = false;
  isDone = true;
}

// 7. Contacts, in this order: the magnifier on a hidden piece, the border, a piece on its slot.
void Drage::onTriggerBegin(BoxCollider& other) {
  SceneObject self = object();
  SceneObject target = other.object();
  if (self.name() == "Magnifier" && target.tag() == "HiddenObj") {
    // Its collider goes off, so touching it again meanwhile finds nothing more.
    other.setEnabled(false);
    startSequence(findLater(target), "findLater");
  }
  if (target.name() == "Black Strip" && held_) touchBorder();
  if (self.tag() == "foundPiece" && pictureName() == target.name()) {
    isStop = true;
    isDone = false;
    self.remove<BoxCollider>();
    setOutline(self, false);
    Tween::scaleTo(self, {1.3f, 1.3f, 1}, 0.6f).start();
    Tween::moveTo(self, target.position(), 0.4f).start();
    if (Level1Manager::Instance.alive()) Level1Manager::Instance->PieceMatch(target, self);
    playCue(&SoundManager::pastePiece);
    startSequence(scaleLater(), "scaleLater");
  }
}

Sequence Drage::findLater(SceneObject hidden) {
  co_await wait(1.0f);
  if (hidden && Level1Manager::Instance.alive()) Level1Manager::Instance->Founded(hidden);
}

Sequence Drage::scaleLater() {
  co_await wait(0.6f);
  Tween::scaleTo(object(), pieceScale(pictureName()), 0.4f).start();
}

}  // namespace game
