/*
 * Moves a box directly on pointer events and, after release, by a per-frame glide towards rest_.
 * Trigger callbacks keep overTarget_ current, and the release reads it to decide whether rest_
 * moves to the target before the glide starts.
 */
#include "samples/demo/drag_box.h"

#include "engine/core/engine.h"
#include "engine/core/registry_impl.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider.h"

namespace demo {

using namespace engine;

void DragBox::describe(TypeBuilder<DragBox>& t) {
  t.field("target", &DragBox::target).field("returnSpeed", &DragBox::returnSpeed);
}
ENGINE_REGISTER(DragBox)

void DragBox::onCreate() { rest_ = object().position(); }

void DragBox::onPointerPressed() {
  dragging_ = true;
  // Ends a glide still under way, or onFrame would keep pulling the box towards rest_ while it is
  // held.
  gliding_ = false;
}

void DragBox::onPointerDragged() {
  Vec3 pointer = Input::current().pointerWorld();
  object().setPosition({pointer.x, pointer.y, object().position().z});
}

void DragBox::onPointerReleased() {
  dragging_ = false;
  if (overTarget_ && target) {
    // A drop: the box comes to rest on the target, which counts it.
    Vec3 centre = target.position();
    // Only x and y come from the target; the box keeps its own resting depth.
    rest_ = {centre.x, centre.y, rest_.z};
    target.callByName("BoxDropped");
  }
  gliding_ = true;
}

void DragBox::onFrame() {
  if (!gliding_) return;
  SceneObject self = object();
  self.setPosition(moveTowards(self.position(), rest_, returnSpeed * engine::time().deltaTime));
  if (self.position() == rest_) gliding_ = false;
}

void DragBox::onTriggerBegin(BoxCollider& other) {
  if (other.object() == target) overTarget_ = true;
}

void DragBox::onTriggerEnd(BoxCollider& other) {
  if (other.object() == target) overTarget_ = false;
}

}  // namespace demo
