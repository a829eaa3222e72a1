#pragma once
// Physics: the system that owns the 2D world of box colliders and bodies, finds trigger contacts
// and answers "which colliders are under this point" (pointer presses reach colliders through
// it). Every Engine has one (Physics::of(engine) or engine.system<Physics>()). Main thread only.
//
// One physics step (the engine's frame phase 3, after behaviours' onPhysicsStep):
//   1. colliders whose object moved (code, dragging, a tween) or whose settings changed are
//      brought up to date; unchanged ones cost nothing
//   2. the simulation steps; dynamic and kinematic bodies that moved are written back to their
//      objects' transforms
//   3. every collider that moved is tested against its broadphase neighbours with an exact box
//      test: overlap means shared positive area, so boxes half a pixel apart or only touching
//      along an edge do not touch
//   4. callbacks, to the live (active and enabled) behaviours of BOTH objects whose class
//      overrides the callback, each receiving the other collider: onTriggerBegin for pairs that started overlapping, then onTriggerStay
//      for every pair overlapping now (including those that began this step), then onTriggerEnd
//      for pairs that stopped. Within each group pairs go in the order they began (new pairs by
//      the order their colliders were enabled), object A's behaviours before object B's.
//
// Which pairs touch: two colliders on different objects, at least one of them a trigger, at
// least one of them on an object with a live Body2D (two static colliders never touch, like a
// static world), on layers that collide. Solid (non-trigger) pairs give no callbacks; solid
// colliders only push dynamic bodies apart.
//
// Ending a contact early, at once (not at the next step):
//   - a collider disabled or removed while its object stays active: onTriggerEnd goes to the
//     live behaviours of the other object and to those of its own object;
//   - a collider's object deactivated or destroyed: onTriggerEnd goes to the live behaviours of
//     the other object only (the object's own behaviours are going away with it).
// Disabling a behaviour only stops its own callbacks. A collider enabled again while it overlaps
// begins again at the next step. A Body2D disabled or removed makes its colliders static at the
// next step, which ends their contacts with other static colliders then.
//
// Callbacks may destroy objects, disable colliders or move things; what they change is taken up
// at the next step. Every callback is guarded: an error is logged as one line and the rest go on.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/physics/contact_pairs.h"

namespace engine {

class BoxCollider;
class Body2D;
class PhysicsWorld;

class Physics : public System {
 public:
  // Made by every Engine while it is constructed; installs the collider query on its input.
  Physics();
  ~Physics() override;

  // The engine's physics (nullptr only if the module is not linked, which cannot happen for
  // code that includes this header and links cb_physics).
  static Physics* of(Engine& engine) { return engine.system<Physics>(); }

  // Whether colliders on layers a and b (0..15) touch; every pair does by default. Takes effect
  // at the next step (pairs that may no longer touch end then). Out-of-range layers log one line.
  void setLayersCollide(int a, int b, bool collide);
  bool layersCollide(int a, int b) const;
  // World gravity in units per second squared; default (0, -9.81).
  void setGravity(Vec2 gravity);
  Vec2 gravity() const;

  // Objects with an active, enabled collider containing the world point (edges included), read
  // from the transforms as they are now; in the order the colliders were enabled, each once.
  std::vector<ObjectId> objectsAt(Vec2 world) const;
  // Pairs overlapping as of the last step (less those ended since).
  std::size_t contactCount() const { return pairs_.liveCount(); }

  void onPhysicsStep(Engine& engine, float stepSeconds) override;

 private:
  friend class BoxCollider;
  friend class Body2D;
  enum class Phase { Begin, Stay, End };

  void addCollider(BoxCollider& collider);
  void removeCollider(BoxCollider& collider);
  void colliderChanged(BoxCollider& collider);
  void addBody(Body2D& body);
  void removeBody(Body2D& body);
  void bodyChanged(Body2D& body);

  void findOverlaps();
  void deliverPair(std::uint32_t pairId, Phase phase);
  // To the live behaviours of `to`, each receiving the collider `other` (skipped once gone).
  void deliver(ObjectId to, ComponentId other, Phase phase);

  Engine& engine_;
  std::unique_ptr<PhysicsWorld> world_;
  ContactPairs pairs_;
  std::uint32_t stamp_ = 0;
  std::vector<std::uint32_t> moved_;       // collider slots whose box changed this step
  std::vector<std::uint64_t> order_;       // moved colliders by place, for the queries
  std::vector<std::uint32_t> began_;       // pair ids that begin this step
  std::vector<std::uint32_t> ended_;       // pair ids that end this step
  bool dispatching_ = false;
};

}  // namespace engine
