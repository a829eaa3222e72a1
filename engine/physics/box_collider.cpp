/*
 * Holds the box's settings and answers geometry queries about it. Setters store the value and then
 * notify the physics, if registered; queries go to the object's current transform and need no
 * registration. onEnable and onDisable only ask for registration: Physics itself sets and clears
 * physics_ and slot_.
 */
#include "engine/physics/box_collider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/registry_impl.h"
#include "engine/physics/box_geometry.h"
#include "engine/physics/physics.h"
#include "engine/platform/log.h"

namespace engine {

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
  t.property<Vec2>("size", &BoxCollider::size, &BoxCollider::setSize)
      .property<Vec2>("offset", &BoxCollider::offset, &BoxCollider::setOffset)
      .property<bool>("isTrigger", &BoxCollider::isTrigger, &BoxCollider::setTrigger)
      .property<int>("layer", &BoxCollider::layer, &BoxCollider::setLayer);
}
ENGINE_REGISTER(BoxCollider)

void BoxCollider::setSize(Vec2 size) {
  size_ = size;
  changed();
}

void BoxCollider::setOffset(Vec2 offset) {
  offset_ = offset;
  changed();
}

void BoxCollider::setTrigger(bool trigger) {
  isTrigger_ = trigger;
  changed();
}

void BoxCollider::setLayer(int layer) {
  // Every stored layer stays within 0..15: 20 becomes 15 and -3 becomes 0.
  if (layer < 0 || layer >= kLayerCount) {
    const int clamped = std::clamp(layer, 0, kLayerCount - 1);
    log::error("BoxCollider: layer " + std::to_string(layer) + " is outside 0..15; using " + std::to_string(clamped));
    layer = clamped;
  }
  layer_ = layer;
  changed();
}

void BoxCollider::changed() {
  if (physics_) physics_->colliderChanged(*this);
}

OrientedBox BoxCollider::box() const {
  SceneObject g = object();
  // Built afresh on each call and not cached, so a transform changed since the last step already
  // counts.
  return makeBox(g.localToWorld(), g.worldScale(), size_, offset_);
}

Vec2 BoxCollider::worldCenter() const { return box().center; }

Vec2 BoxCollider::worldSize() const {
  // Sides are along the box's own axes, whatever its turn: size (2, 1) at scale (-3, 1) gives (6,
  // 1).
  const Vec3 s = object().worldScale();
  return {std::abs(size_.x * s.x), std::abs(size_.y * s.y)};
}

bool BoxCollider::containsPoint(Vec2 world) const { return contains(box(), world); }

// The engine:: is needed: inside the class the member's name hides the free function.
bool BoxCollider::overlaps(const BoxCollider& other) const { return engine::overlaps(box(), other.box()); }

void BoxCollider::onEnable() {
  Engine& e = Engine::current();
  if (Physics* p = Physics::of(e)) p->addCollider(*this);
  else log::error("BoxCollider on " + e.describeObject(objectId()) + ": this engine has no physics");
}

void BoxCollider::onDisable() {
  // removeCollider clears physics_ before it delivers the last trigger-ends, so a repeated disable
  // finds nothing to do.
  if (physics_) physics_->removeCollider(*this);
}

}  // namespace engine
