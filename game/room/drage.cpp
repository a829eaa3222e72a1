// Drage: what each kind of piece does when pressed and released, and what it reports.
#include "game/room/drage.h"

#include <unordered_map>

#include "engine/core/engine.h"
#include "engine/core/registry_impl.h"
#include "engine/physics/box_collider.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "game/audio/sound_manager.h"
#include "game/room/level1_manager.h"
#include "game/room/room_switches.h"

namespace game {

using namespace engine;

// The sequence names here are the ones onTriggerBegin passes to startSequence, so a rename has to
// change both places. reportedFound_ is left out: it is working state, not a scene field.
void Drage::describe(TypeBuilder<Drage>& t) {
  t.inherit<PlacementPiece>()
      .method("findLater", &Drage::findLater)
      .method("scaleLater", &Drage::scaleLater);
}
ENGINE_REGISTER(Drage)

Vec3 Drage::pieceScale(const std::string& spriteName) {
  // Built once, on the first call, and shared by all pieces. Picture "7" settles at 1.7 on each
  // axis, "21" at 0.97 by 0.97 with 1.25 in z, and a name without a row gets scale 1.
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

// The magnifier sits above and right of the finger.
Vec3 Drage::heldAt(Vec3 finger) const {
  return object().name() == "Magnifier" ? finger + Vec3{0.7f, 0.7f, 0} : finger;
}

// Pressed.
void Drage::onPointerPressed() {
  SceneObject self = object();
  // Pressing ends a glide, which would otherwise pull against the finger. While isStop is set the
  // flag stays as it is, so a border stop's way home is not cut short.
  if (!isStop) isDone = false;
  if (self.tag() == "foundPiece") {
    showOutline(true);
    playCue(&SoundManager::PickPiece);
  }
  grab();
  if (self.tag() == "HiddenObj" && !reportedFound_ && Level1Manager::Instance.alive()) {
    reportedFound_ = true;
    Level1Manager::Instance->Founded(self);
  }
  if (self.name() == "Magnifier") {
    playCue(&SoundManager::PickPiece);
    Tween::scaleTo(self, {0.6f, 0.6f, 0.6f}, 0.4f).start();
  }
}

// Released: back to where it was picked up, untouchable on the way.
void Drage::onPointerReleased() {
  SceneObject self = object();
  letGo();
  if (!isStop) isDone = true;
  showOutline(false);
  // The collider stays off until the glide arrives, so a press cannot run grab() halfway and
  // record that point as the new startPos.
  setCollider(self, false);
  if (self.tag() == "foundPiece") playCue(&SoundManager::LeavePiece);
  if (self.name() == "Magnifier") {
    playCue(&SoundManager::LeavePiece);
    Tween::scaleTo(self, {0.2f, 0.2f, 0.2f}, 1.0f).start();
    Tween::moveTo(self, startPos, 0.8f).start();
  }
}

// Contacts, in this order: the magnifier on a hidden piece, the border, a piece on its slot.
void Drage::onTriggerBegin(BoxCollider& other) {
  SceneObject self = object();
  SceneObject target = other.object();
  if (self.name() == "Magnifier" && target.tag() == "HiddenObj") {
    // Its collider goes off, so touching it again meanwhile finds nothing more.
    other.setEnabled(false);
    startSequence(findLater(target), "findLater");
  }
  stopAtBorder(target);
  if (self.tag() == "foundPiece" && pictureName() == target.name()) {
    // With isStop set, the release that follows leaves isDone false, so the glide does not pull
    // the piece back out of its slot.
    isStop = true;
    isDone = false;
    self.remove<BoxCollider>();
    showOutline(false);
    Tween::scaleTo(self, {1.3f, 1.3f, 1}, 0.6f).start();
    Tween::moveTo(self, target.position(), 0.4f).start();
    if (Level1Manager::Instance.alive()) Level1Manager::Instance->PieceMatch(target, self);
    playCue(&SoundManager::pastePiece);
    startSequence(scaleLater(), "scaleLater");
  }
}

Sequence Drage::findLater(SceneObject hidden) {
  co_await wait(1.0f);
  // The hidden piece or the room may have gone during the wait, so both are tested after it.
  if (hidden && Level1Manager::Instance.alive()) Level1Manager::Instance->Founded(hidden);
}

Sequence Drage::scaleLater() {
  // The wait matches the 0.6 s growth to 1.3 begun at the contact, so the two scale tweens follow
  // one another. Picture "7" then goes from 1.3 to 1.7 and rests about 1 s after touching its
  // slot.
  co_await wait(0.6f);
  Tween::scaleTo(object(), pieceScale(pictureName()), 0.4f).start();
}

}  // namespace game
