// DragFollow: the finger, the glide home and the border, shared by every draggable.
#include "game/room/drag_follow.h"

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/registry_impl.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/outline.h"
#include "game/fx/scale_helper.h"
#include "game/room/room_switches.h"

namespace game {

using namespace engine;

void DragFollow::describe(TypeBuilder<DragFollow>& t) {
  t.field("isStop", &DragFollow::isStop)
      .field("isDone", &DragFollow::isDone)
      .field("startPos", &DragFollow::startPos)
      .field("stopHere", &DragFollow::stopHere);
}

namespace {

// The world point under the finger, at depth z (without a camera, 100 pixels a unit about the
// screen's centre).
Vec3 pointerWorld(float z) {
  Input& input = Input::current();
  Camera* camera = Camera::main();
  Vec3 world = camera ? camera->screenToWorld(input.pointerScreen(), input.screenSize())
                      : Vec3((input.pointerScreen() - input.screenSize() / 2) / 100.0f);
  world.z = z;
  return world;
}

}  // namespace

// The glide home, a straight step of at most 7 x the frame time, no easing.
void DragFollow::onFrame() {
  if (!isDone) return;
  SceneObject self = object();
  const Vec3 here = self.position();
  const float step = kGlideSpeed * time().deltaTime;
  const Vec3 next = distance(here, startPos) > step + rules_.arrivedWithin ? moveTowards(here, startPos, step)
                                                                            : startPos;
  self.setPosition(next);
  if (next != startPos) return;
  isDone = false;
  if (rules_.untouchableWhileReturning) {
    setCollider(self, true);
    showOutline(false);
  }
  onHome();
}

void DragFollow::onPointerDragged() {
  if (isStop) return;
  SceneObject self = object();
  // No grab offset: the object's centre jumps to the finger (or to heldAt's point).
  if (!stopHere) self.setPosition(heldAt(pointerWorld(self.position().z)));
  if (Ref<Animation> animation = self.get<Animation>()) animation->stop();
  if (Ref<Animator> animator = self.get<Animator>()) animator->setEnabled(false);
  setHelper<ScaleHelper>(self, false);
}

void DragFollow::grab() {
  held_ = true;
  startPos = object().position();
}

void DragFollow::letGo() {
  held_ = false;
  stopHere = false;
}

void DragFollow::stopAtBorder(SceneObject other) {
  if (!held_ || other.name() != "Black Strip") return;
  if (!stopHere) startSequence(borderPause(), std::string(rules_.pauseName));
  stopHere = true;
  isStop = true;
  isDone = true;
  if (rules_.untouchableWhileReturning) setCollider(object(), false);
}

Sequence DragFollow::borderPause() {
  co_await wait(kBorderPauseSeconds);
  isStop = false;
  if (!rules_.untouchableWhileReturning) setCollider(object(), true);
  isDone = true;
}

void DragFollow::showOutline(bool on) {
  if (Ref<Outline> outline = object().get<Outline>()) outline->setEnabled(on);
}

}  // namespace game
