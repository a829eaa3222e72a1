// Drage2: the press, the release and the contacts of each kind of second-stage piece, in the
// order the room relies on.
#include "game/second_stage/drage2.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/registry_impl.h"
#include "engine/physics/box_collider.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "game/audio/sound_manager.h"
#include "game/fx/move_helper_gen.h"
#include "game/room/level1_manager.h"
#include "game/room/room_switches.h"
#include "game/second_stage/level2_manager.h"

namespace game {

using namespace engine;

void Drage2::describe(TypeBuilder<Drage2>& t) { t.inherit<PlacementPiece>(); }
ENGINE_REGISTER(Drage2)

namespace {

// The scattered items: how high each is drawn while held, and its shadow (the controller's field
// shown while held, and the object's name it settles on).
struct ScatteredKind {
  const char* item;
  int heldOrder;
  SceneObject Level2Manager::*shadow;
  const char* shadowName;
};
const ScatteredKind kScattered[] = {
    {"chair", 20, &Level2Manager::ShairShadow, "chairShadow"},
    {"flower", 30, &Level2Manager::flowerShadow, "flowerShadow"},
    {"flower43", 40, &Level2Manager::flowerShadow43, "flowerShadow43"},
    {"frames", 26, &Level2Manager::frameShadow, "framesShadow"},
    {"stand", 23, &Level2Manager::standShadow, "standShadow"},
    {"lamp", 50, &Level2Manager::lampShadow, "lampShadow"},
    {"lamp2", 50, &Level2Manager::lampShadow2, "lampShadow2"},
};

const ScatteredKind* scatteredKind(const std::string& name) {
  for (const ScatteredKind& kind : kScattered)
    if (name == kind.item) return &kind;
  return nullptr;
}

SceneObject shadowOf(const ScatteredKind& kind) {
  return Level2Manager::Instance.alive() ? (*Level2Manager::Instance).*kind.shadow : SceneObject{};
}

// The decoration options: each tag's change, and what it may be dropped on (an object of that
// name, or for the vase an object of that tag).
struct ChangeKind {
  const char* tag;
  void (Level2Manager::*change)(SceneObject);
  const char* targetName;
  const char* targetTag;
};
const ChangeKind kChanges[] = {
    {"FirstChange", &Level2Manager::FirstChange, "FirstChange", nullptr},
    {"SecondChange", &Level2Manager::changeBench, "roundTable", nullptr},
    {"ThirdChange", &Level2Manager::changeFountain, "clock", nullptr},
    {"FourthChange", &Level2Manager::changeChair, "floor", nullptr},
    {"FiveChange", &Level2Manager::changeFloor, "bg", nullptr},
    {"SixChange", &Level2Manager::changeVase, nullptr, "vase"},
};

const ChangeKind* changeKind(const std::string& tag) {
  for (const ChangeKind& kind : kChanges)
    if (tag == kind.tag) return &kind;
  return nullptr;
}

void apply(const ChangeKind& kind, SceneObject option) {
  if (Level2Manager::Instance.alive()) ((*Level2Manager::Instance).*kind.change)(option);
}

void setSortingOrder(SceneObject object, int order) {
  if (Ref<SpriteRenderer> sprite = object.get<SpriteRenderer>()) sprite->order = order;
}

int sortingOrder(SceneObject object) {
  Ref<SpriteRenderer> sprite = object.get<SpriteRenderer>();
  return sprite ? sprite->order : 0;
}

void setImage(SceneObject object, bool on) {
  if (Ref<Image> image = object.get<Image>()) image->setEnabled(on);
}

void setIndication(bool on) {
  if (!Level1Manager::Instance.alive()) return;
  SceneObject pointer = Level1Manager::Instance->Indication;
  if (!pointer) return;
  if (on) pointer.setPosition({-4.8f, -0.97f, 0});
  pointer.setActive(on);
}

}  // namespace

bool Drage2::onlyPressed() const {
  const std::string& n = object().name();
  return n == "0" || n == "1" || n == "2";
}

// 1. Options that are only pressed.
void Drage2::onFirstFrame() {
  if (onlyPressed()) isStop = true;
}

void Drage2::onFrame() {
  if (onlyPressed()) setCollider(object(), true);
  DragFollow::onFrame();
}

// 2. Pressed.
void Drage2::onPointerPressed() {
  SceneObject self = object();
  // 1. An option applies its change.
  const ChangeKind* change = changeKind(self.tag());
  if (change) apply(*change, self);
  // 2.
  playCue(&SoundManager::PickPiece);
  // 3. and 4. The tools grow in the hand; the shower tilts and pours, with the pointer on.
  if (self.name() == "Brush") Tween::scaleTo(self, {0.6f, 0.6f, 0.6f}, 0.4f).start();
  if (self.name() == "PlantShower") {
    Tween::scaleTo(self, {1, 1, 1}, 0.4f).start();
    Tween::rotateTo(self, {0, 0, 25}, 1.0f).local().start();
    setChildActive(self, 0, true);
    if (Ref<BoxCollider> box = self.get<BoxCollider>()) box->setOffset({-150, -10});
    setIndication(true);
  }
  // 5.
  if (!isStop) isDone = false;
  grab();
  // 6. The option's frame glows in its bar.
  if (change && Level1Manager::Instance.alive()) Level1Manager::Instance->ApplyGlow(self);
  // 7. A scattered item is lifted above the room and its shadow shows.
  if (const ScatteredKind* kind = scatteredKind(self.name())) {
    order = sortingOrder(self);
    setSortingOrder(self, kind->heldOrder);
    setHelper<MoveHelperGen>(self, false);
    setRenderer(shadowOf(*kind), true);
  }
}

// 3. Released.
void Drage2::onPointerReleased() {
  SceneObject self = object();
  letGo();
  if (self.name() == "PlantShower") {
    if (Ref<AudioSource> shower = Level2Manager::showerSound()) shower->stop();
    Tween::scaleTo(self, {0.3f, 0.3f, 0.3f}, 0.4f).start();
    Tween::rotateTo(self, {0, 0, 0}, 1.0f).local().start();
    setChildActive(self, 0, false);
    if (Ref<BoxCollider> box = self.get<BoxCollider>()) box->setOffset({0, 0});
    setIndication(false);
  }
  if (self.name() == "Brush") Tween::scaleTo(self, {0.32f, 0.32f, 0.32f}, 0.4f).start();
  if (!isStop) isDone = true;
  showOutline(false);
  setCollider(self, false);
  // An option jumps back and shows its picture again.
  if (changeKind(self.tag())) {
    self.setPosition(startPos);
    setImage(self, true);
  }
  // A scattered item goes back down; on the terrace the stand stays raised.
  if (const ScatteredKind* kind = scatteredKind(self.name())) {
    if (SceneObject shadow = shadowOf(*kind)) setRenderer(shadow, false);
    if (self.name() == "stand" && activeSceneName() == "Terrace") order = sortingOrder(self);
    setSortingOrder(self, order);
  }
}

// 4. Contacts, in this order: an item on its shadow, the border, an option on its target, the
// tools on their work.
void Drage2::onTriggerBegin(BoxCollider& other) {
  SceneObject target = other.object();
  // The terrace's frames give up their placement piece as they settle: nothing of this one may
  // be used after that.
  if (settleOn(target)) return;
  stopAtBorder(target);
  applyOn(target);
  workOn(target);
}

// 5.
void Drage2::onTriggerStay(BoxCollider& other) { workOn(other.object()); }

bool Drage2::settleOn(SceneObject shadow) {
  SceneObject self = object();
  const ScatteredKind* kind = scatteredKind(self.name());
  if (!kind || shadow.name() != kind->shadowName) return false;
  stopHere = true;
  isStop = true;
  isDone = false;
  setCollider(self, false);
  Tween::moveTo(self, shadow.position(), 1.0f).start();
  Tween::rotateTo(self, {0, 0, 0}, 1.0f).local().start();
  if (self.name() == "chair") setCollider(shadow, false);
  destroy(shadow, 1.0f);
  if (Level2Manager::Instance.alive()) Level2Manager::Instance->scatteredCounter(self);
  // The terrace's frames keep a live collider but lose their placement piece (last: this
  // behaviour is gone once it returns).
  if (self.name() == "frames" && activeSceneName() == "Terrace") {
    setCollider(self, true);
    Engine::current().removeComponent(*this);
  }
  return true;
}

bool Drage2::applyOn(SceneObject target) {
  SceneObject self = object();
  const ChangeKind* kind = changeKind(self.tag());
  if (!kind) return false;
  const bool onTarget = kind->targetName ? target.name() == kind->targetName : target.tag() == kind->targetTag;
  if (!onTarget) return false;
  apply(*kind, self);
  setImage(self, false);
  self.setPosition(startPos);
  // It has reached its place: it stays home until let go, rather than follow the finger back
  // onto the target and apply the change again every other frame.
  stopHere = true;
  return true;
}

void Drage2::workOn(SceneObject target) {
  if (!Level2Manager::Instance.alive()) return;
  Level2Manager& second = *Level2Manager::Instance;
  const std::string& self = object().name();
  if (self == "Brush" && target.tag() == "Dust") second.DustCollider(target, object());
  if (self == "PlantShower" && target.name() == "FaddedFlower") second.DustCollider12(target, object());
  if (self == "Brush" && target.name() == "bg") second.WallCollider();
}

}  // namespace game
