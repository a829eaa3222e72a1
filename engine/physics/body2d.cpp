/*
 * Keeps a body's settings and reports changes to the physics it is registered with. onEnable finds
 * the physics and registers the body, and onDisable undoes both. Each setter stores its value
 * before calling changed(), which does nothing while the body is unregistered, so values set early
 * are simply kept.
 */
#include "engine/physics/body2d.h"

#include "engine/core/engine.h"
#include "engine/core/registry_impl.h"
#include "engine/physics/physics.h"
#include "engine/platform/log.h"

namespace engine {

void Body2D::describe(TypeBuilder<Body2D>& t) {
  t.property<float>("gravityScale", &Body2D::gravityScale, &Body2D::setGravityScale)
      .property<bool>("kinematic", &Body2D::isKinematic, &Body2D::setKinematic)
      .property<Vec2>("velocity", &Body2D::velocity, &Body2D::setVelocity);
}
ENGINE_REGISTER(Body2D)

void Body2D::setGravityScale(float scale) {
  gravityScale_ = scale;
  changed();
}

void Body2D::setKinematic(bool kinematic) {
  kinematic_ = kinematic;
  changed();
}

void Body2D::setVelocity(Vec2 velocity) {
  velocity_ = velocity;
  changed();
}

void Body2D::changed() {
  if (physics_) physics_->bodyChanged(*this);
}

void Body2D::onEnable() {
  Engine& e = Engine::current();
  physics_ = Physics::of(e);
  if (physics_) physics_->addBody(*this);
  else log::error("Body2D on " + e.describeObject(objectId()) + ": this engine has no physics");
}

void Body2D::onDisable() {
  // The pointer is cleared last because the removal goes through it.
  if (physics_) physics_->removeBody(*this);
  physics_ = nullptr;
}

}  // namespace engine
