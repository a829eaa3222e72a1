#include "game/fx/rotate.h"

#include "engine/core/registry_impl.h"

namespace game {

using namespace engine;

void Rotate::describe(TypeBuilder<Rotate>& t) { t.field("speed", &Rotate::speed); }
ENGINE_REGISTER(Rotate)

void Rotate::onPhysicsStep() {
  SceneObject self = object();
  // About its own z: the turn is applied inside the object's current rotation.
  self.setRotation(self.rotation() * Quat::fromEuler({0, 0, speed}));
}

}  // namespace game
