#pragma once
// PhysicsWorld: the physics library's side of the physics module. It keeps every registered
// collider in a broadphase tree of its layer (the library's dynamic AABB tree), for contact
// candidates, and mirrors what the simulation needs as library bodies and fixtures: a body for
// each object with a Body2D or a solid collider, a fixture for each solid collider. Triggers
// never enter the simulation, so a world full of them costs the library nothing. It moves all
// of this from the objects' transforms, runs the simulation and writes simulated bodies back.
// It never calls game code, so nothing can reach the library while it is stepping.
// Internal to engine/physics; main thread only.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/physics/box_geometry.h"
#include "engine/physics/contact_pairs.h"

class b2World;
class b2Body;
class b2Fixture;
class b2DynamicTree;

namespace engine {

class Engine;
class BoxCollider;
class Body2D;

class PhysicsWorld {
 public:
  // A registered collider, as of the last physics step.
  // A registered collider, as of the last physics step. What the contact tests read (object,
  // serial, box, layer, flags, stamp) comes first and a record starts a cache line, so testing a
  // candidate touches one line.
  struct alignas(64) Collider {
    ObjectId object;
    std::uint32_t serial = 0;  // 0: free slot
    std::uint32_t movedStamp = 0;  // the last step whose box changed (or that rebuilt it)
    OrientedBox box;           // world box used by the exact tests
    int layer = 0;
    bool trigger = true;
    bool moving = false;       // a live Body2D is on its object
    bool dirty = false;        // waits to be rebuilt at the next step
    ComponentId id;
    std::uint32_t body = 0;    // slot in bodies_ (the record of its object)
    int proxy = -1;            // in the broadphase tree proxyTree
    int proxyTree = 0;
    b2Fixture* fixture = nullptr;  // solid colliders only
    // The fixture's shape in its body's frame, to tell when it must be rebuilt.
    float fixHalfX = 0, fixHalfY = 0, fixX = 0, fixY = 0, fixAngle = 0;
  };

  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // ---- Registration (from the components' onEnable / onDisable and setters) ----------------
  ColliderKey addCollider(BoxCollider& collider);
  void removeCollider(std::uint32_t slot);
  void colliderChanged(std::uint32_t slot);
  void addBody(Body2D& body);
  void removeBody(Body2D& body);
  void bodyChanged(Body2D& body);

  // ---- Settings ----------------------------------------------------------------------------
  void setLayersCollide(int a, int b, bool collide);
  bool layersCollide(int a, int b) const { return (layerMask_[a] >> b) & 1u; }
  void setGravity(Vec2 gravity);
  Vec2 gravity() const;

  // ---- The step, in this order -------------------------------------------------------------
  // Applies changed settings and moved transforms; every collider whose box changed gets
  // movedStamp = stamp and its slot appended to `moved` (once a step).
  void sync(std::uint32_t stamp, std::vector<std::uint32_t>& moved);
  void simulate(float stepSeconds);
  // Writes simulated bodies back to their objects; appends what moved as sync does.
  void readBack(std::uint32_t stamp, std::vector<std::uint32_t>& moved);
  // Slots of colliders on layers that collide with the collider's whose broadphase bounds touch
  // its box's bounds, moving ones only for a static collider (a superset of the overlaps it can
  // have; it may hold the collider itself). Transient: valid until the next call.
  const std::vector<std::uint32_t>& candidates(std::uint32_t slot);

  // ---- Reading -----------------------------------------------------------------------------
  const Collider& collider(std::uint32_t slot) const { return colliders_[slot]; }
  // The collider of the key when it is still registered, else nullptr.
  const Collider* find(ColliderKey key) const;
  std::uint32_t colliderSlots() const { return static_cast<std::uint32_t>(colliders_.size()); }
  // The contact rules: different objects, a trigger among them, not both static, layers allowed.
  bool canTouch(const Collider& a, const Collider& b) const {
    return a.object != b.object && (a.trigger || b.trigger) && (a.moving || b.moving) && layersCollide(a.layer, b.layer);
  }

 private:
  // The record of an object with registered colliders or a Body2D.
  struct Body {
    ObjectId object;
    bool used = false;
    b2Body* body = nullptr;  // only while it has a Body2D or a solid collider
    ComponentId body2d;      // null: static
    std::vector<std::uint32_t> colliders;
    bool dirty = false;      // Body2D settings wait for the next step
    float x = 0, y = 0, angle = 0;  // pose last given to or read from the library
    Vec2 velocity{};         // velocity last given to or read from the library
    bool simulated = false;  // dynamic, or kinematic with a velocity: the simulation moves it
  };
  struct Pose {
    float x = 0, y = 0, angle = 0;  // radians
  };

  std::uint32_t bodyFor(ObjectId object);
  b2Body* libraryBody(std::uint32_t slot);  // made on first need
  void releaseIfUnused(std::uint32_t slot);
  void applyBodySettings(std::uint32_t slot, std::uint32_t stamp, std::vector<std::uint32_t>& moved);
  void teleport(std::uint32_t slot);
  // Recomputes the collider's box from its object now and moves its broadphase proxy; rebuilds
  // its fixture when the shape or settings differ from the library's (`rebuild` forces it).
  void refresh(std::uint32_t slot, bool rebuild);
  void dropFixture(Collider& c);
  void buildFixture(Collider& c, b2Body* body, float hx, float hy, float x, float y, float angle);
  void markMoved(std::uint32_t slot, std::uint32_t stamp, std::vector<std::uint32_t>& moved);
  // Teleports the bodies of the objects moved since the physics last looked (the engine lists
  // them) and brings their colliders up to date.
  void followMovedObjects(std::uint32_t stamp, std::vector<std::uint32_t>& moved);
  Pose poseOf(ObjectId object) const;
  std::uint16_t maskOf(int layer) const { return static_cast<std::uint16_t>(layerMask_[layer]); }

  Engine& engine_;
  std::unique_ptr<b2World> world_;
  // Two broadphase trees per layer, one of static colliders and one of moving ones (treeOf):
  // two static colliders never touch, so a static collider only looks among the moving ones,
  // and a crowd of static boxes on one spot costs nothing when they are loaded or moved.
  static int treeOf(int layer, bool moving) { return layer * 2 + (moving ? 1 : 0); }
  void placeInTree(std::uint32_t slot);  // moves the proxy to the tree its collider belongs in
  std::unique_ptr<b2DynamicTree[]> trees_;
  // Each tree's version goes up whenever its content changes (a proxy made, dropped or
  // re-inserted). A collider keeps what it last found in a region a little larger than its box;
  // while its box stays in that region and the trees it looked in are unchanged, the list still
  // holds every candidate, so a mover among static boxes queries only every few steps.
  std::uint64_t treeVersion_[32] = {};
  struct Found {
    float lowX = 0, lowY = 0, highX = -1, highY = -1;  // the region, in tree units
    std::uint64_t version = ~0ull;                        // sum of the versions of the trees searched
    std::vector<std::uint32_t> slots;
  };
  std::vector<Found> found_;  // by collider slot
  std::vector<Collider> colliders_;
  std::vector<std::uint32_t> freeColliders_;
  std::vector<std::uint32_t> dirtyColliders_;
  std::vector<Body> bodies_;
  std::vector<std::uint32_t> freeBodies_;
  std::vector<std::uint32_t> dirtyBodies_;
  std::unordered_map<ObjectId, std::uint32_t> bodyByObject_;
  std::vector<ObjectId> movedObjects_;  // the engine's list of moved objects, being taken
  std::uint32_t layerMask_[16];
  // Bodies the simulation moves. With none (only static colliders and kinematic bodies that code
  // moves), stepping the library and reading bodies back would change nothing and are skipped.
  std::uint32_t simulated_ = 0;
  void setSimulated(Body& bd, bool simulated);
  std::uint32_t nextSerial_ = 1;
};

}  // namespace engine
