#pragma once
// Body2D: makes an object's colliders move with the simulation instead of standing still.
//   dynamic (default): falls with gravity times gravityScale and is pushed by solid colliders;
//     after each physics step its position (x, y; z is kept) and turn about z are written back
//     to the object's transform.
//   kinematic: moves only by its velocity; gravity and collisions do not move it.
// Setting the object's transform (code, dragging) teleports the body at the next physics step;
// its velocity is kept. A collider counts as moving (not static) only when a live Body2D is on
// the same object. Changes through the setters take effect at the next physics step.
#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace engine {

class Physics;

class Body2D : public Component {
  ENGINE_COMPONENT(Body2D)
  // Multiplies the world's gravity for this body (0: does not fall). Default 1.
  float gravityScale() const { return gravityScale_; }
  void setGravityScale(float scale);
  bool isKinematic() const { return kinematic_; }
  void setKinematic(bool kinematic);
  // World units per second. For a dynamic body it reads the simulated velocity as of the last
  // physics step; setting it replaces that velocity at the next step.
  Vec2 velocity() const { return velocity_; }
  void setVelocity(Vec2 velocity);

  void onEnable() override;
  void onDisable() override;

 private:
  friend class PhysicsWorld;
  void changed();

  float gravityScale_ = 1;
  bool kinematic_ = false;
  Vec2 velocity_{};
  Physics* physics_ = nullptr;  // set while registered
};

}  // namespace engine
