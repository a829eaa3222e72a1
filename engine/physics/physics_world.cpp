#include "engine/physics/physics_world.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/engine_internal.h"
#include "engine/physics/body2d.h"
#include "engine/physics/box_collider.h"
#include "engine/platform/log.h"

namespace engine {

namespace {

// Whether the object's transform changed since physics last asked; asking clears physics' mark.
bool takeMoved(Engine& engine, ObjectId object) {
  return internals(engine).takeTransformChanged(object, EngineState::kTransformChangedPhysics);
}

// A slot of `items`: a freed one when there is one, else a new one at the end.
template <class T>
std::uint32_t takeSlot(std::vector<T>& items, std::vector<std::uint32_t>& freed) {
  if (freed.empty()) {
    items.emplace_back();
    return static_cast<std::uint32_t>(items.size() - 1);
  }
  const std::uint32_t slot = freed.back();
  freed.pop_back();
  return slot;
}
// The library fattens every tree entry by a fixed 0.1 of its units (10 px in ours), which for
// boxes of a few pixels means many needless candidates; the trees hold our coordinates times
// this scale, which makes that margin 4 px.
constexpr float kTreeScale = 2.5f;
// How far past its box a collider's remembered candidates reach (world units, 12 px).
constexpr float kFoundMargin = 0.12f;
// The library cannot give a box no area (its mass code asserts), so its copy of a flat box keeps
// a sliver; the exact tests use the real extents and give such a box no contacts.
constexpr float kMinLibraryHalf = 0.001f;
// A fixture is rebuilt only when its shape moved by more than this within its body (world units;
// a hundredth of a pixel). Float noise from recomputing a pose stays far below it.
constexpr float kShapeTolerance = 1e-4f;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

bool finite(float v) { return std::isfinite(v); }

b2AABB treeBounds(const OrientedBox& box) {
  const Vec2 h = boundsHalf(box);
  b2AABB aabb;
  aabb.lowerBound.Set((box.center.x - h.x) * kTreeScale, (box.center.y - h.y) * kTreeScale);
  aabb.upperBound.Set((box.center.x + h.x) * kTreeScale, (box.center.y + h.y) * kTreeScale);
  return aabb;
}

// The library gives a dynamic body without fixtures no mass, and gravity then cannot move it;
// a body with only triggers (or none) still falls, as a body of mass 1.
void keepMass(b2Body* body) {
  if (body->GetType() != b2_dynamicBody || body->GetFixtureList()) return;
  b2MassData mass;
  mass.mass = 1.0f;
  mass.center.SetZero();
  mass.I = 0.0f;
  body->SetMassData(&mass);
}

void* slotData(std::uint32_t slot) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(slot)); }
}  // namespace

PhysicsWorld::PhysicsWorld(Engine& engine)
    : engine_(engine),
      world_(std::make_unique<b2World>(b2Vec2(0.0f, -9.81f))),
      trees_(std::make_unique<b2DynamicTree[]>(2 * BoxCollider::kLayerCount)) {
  world_->SetAllowSleeping(true);
  for (auto& m : layerMask_) m = 0xFFFFu;
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::setGravity(Vec2 g) {
  world_->SetGravity(b2Vec2(g.x, g.y));
  // Bodies at rest sleep; a new gravity must reach them.
  for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext())
    if (b->GetType() == b2_dynamicBody) b->SetAwake(true);
}

Vec2 PhysicsWorld::gravity() const {
  b2Vec2 g = world_->GetGravity();
  return {g.x, g.y};
}

void PhysicsWorld::setLayersCollide(int a, int b, bool collide) {
  const std::uint32_t bitA = 1u << a, bitB = 1u << b;
  if (collide) {
    layerMask_[a] |= bitB;
    layerMask_[b] |= bitA;
  } else {
    layerMask_[a] &= ~bitB;
    layerMask_[b] &= ~bitA;
  }
  // Rare: rebuild everything, so fixtures get the new filter and pairs are checked again.
  for (std::uint32_t s = 0; s < colliders_.size(); ++s)
    if (colliders_[s].serial) colliderChanged(s);
  for (auto& v : treeVersion_) ++v;
}

// ---- registration -----------------------------------------------------------------------------

std::uint32_t PhysicsWorld::bodyFor(ObjectId object) {
  auto it = bodyByObject_.find(object);
  if (it != bodyByObject_.end()) return it->second;
  const std::uint32_t slot = takeSlot(bodies_, freeBodies_);
  Body& bd = bodies_[slot];
  bd = Body{};
  bd.object = object;
  bd.used = true;
  const Pose pose = poseOf(object);
  if (finite(pose.x) && finite(pose.y) && finite(pose.angle)) {
    bd.x = pose.x;
    bd.y = pose.y;
    bd.angle = pose.angle;
  }
  bodyByObject_.emplace(object, slot);
  // The pose is read now; from here on a move of the object lists it for the next step.
  takeMoved(engine_, object);
  return slot;
}

b2Body* PhysicsWorld::libraryBody(std::uint32_t slot) {
  Body& bd = bodies_[slot];
  if (!bd.body) {
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(bd.x, bd.y);
    def.angle = bd.angle;
    bd.body = world_->CreateBody(&def);
  }
  return bd.body;
}

void PhysicsWorld::releaseIfUnused(std::uint32_t slot) {
  Body& bd = bodies_[slot];
  if (!bd.used || !bd.body2d.isNull()) return;
  const bool solid = std::any_of(bd.colliders.begin(), bd.colliders.end(),
                                 [this](std::uint32_t c) { return colliders_[c].fixture != nullptr; });
  if (bd.body && !solid) {
    world_->DestroyBody(bd.body);
    bd.body = nullptr;
  }
  if (!bd.colliders.empty()) return;
  bodyByObject_.erase(bd.object);
  setSimulated(bd, false);
  bd = Body{};
  freeBodies_.push_back(slot);
}

ColliderKey PhysicsWorld::addCollider(BoxCollider& collider) {
  const std::uint32_t slot = takeSlot(colliders_, freeColliders_);
  const std::uint32_t body = bodyFor(collider.objectId());
  Collider& c = colliders_[slot];
  c = Collider{};
  c.id = collider.id();
  c.object = collider.objectId();
  c.serial = nextSerial_++;
  c.body = body;
  c.moving = !bodies_[body].body2d.isNull();
  bodies_[body].colliders.push_back(slot);
  if (found_.size() < colliders_.size()) found_.resize(colliders_.size());
  found_[slot].version = ~0ull;
  colliderChanged(slot);
  return {slot, c.serial};
}

void PhysicsWorld::dropFixture(Collider& c) {
  if (!c.fixture) return;
  b2Body* body = bodies_[c.body].body;
  body->DestroyFixture(c.fixture);
  c.fixture = nullptr;
  keepMass(body);
}

void PhysicsWorld::removeCollider(std::uint32_t slot) {
  Collider& c = colliders_[slot];
  if (!c.serial) return;
  if (c.proxy >= 0) {
    trees_[c.proxyTree].DestroyProxy(c.proxy);
    ++treeVersion_[c.proxyTree];
  }
  found_[slot].slots.clear();
  dropFixture(c);
  auto& list = bodies_[c.body].colliders;
  list.erase(std::remove(list.begin(), list.end(), slot), list.end());
  const std::uint32_t body = c.body;
  c = Collider{};
  freeColliders_.push_back(slot);
  releaseIfUnused(body);
}

void PhysicsWorld::colliderChanged(std::uint32_t slot) {
  Collider& c = colliders_[slot];
  if (!c.serial || c.dirty) return;
  c.dirty = true;
  dirtyColliders_.push_back(slot);
}

void PhysicsWorld::addBody(Body2D& body) {
  const std::uint32_t slot = bodyFor(body.objectId());
  Body& bd = bodies_[slot];
  if (!bd.body2d.isNull() && engine_.component(bd.body2d)) {
    log::error("Body2D on " + engine_.describeObject(body.objectId()) + ": the object already has a body; this one is ignored");
    return;
  }
  bd.body2d = body.id();
  bodyChanged(body);
}

void PhysicsWorld::removeBody(Body2D& body) {
  auto it = bodyByObject_.find(body.objectId());
  if (it == bodyByObject_.end()) return;
  const std::uint32_t slot = it->second;
  Body& bd = bodies_[slot];
  if (bd.body2d != body.id()) return;
  bd.body2d = {};
  if (!bd.dirty) {
    bd.dirty = true;
    dirtyBodies_.push_back(slot);
  }
  if (bd.colliders.empty()) releaseIfUnused(slot);
}

void PhysicsWorld::bodyChanged(Body2D& body) {
  auto it = bodyByObject_.find(body.objectId());
  if (it == bodyByObject_.end()) return;
  Body& bd = bodies_[it->second];
  if (bd.body2d != body.id() || bd.dirty) return;
  bd.dirty = true;
  dirtyBodies_.push_back(it->second);
}

const PhysicsWorld::Collider* PhysicsWorld::find(ColliderKey key) const {
  if (key.slot >= colliders_.size()) return nullptr;
  const Collider& c = colliders_[key.slot];
  return c.serial == key.serial ? &c : nullptr;
}

// ---- the step -----------------------------------------------------------------------------------

PhysicsWorld::Pose PhysicsWorld::poseOf(ObjectId object) const {
  SceneObject g(object);
  const Affine l = g.localToWorld();
  Pose p;
  p.x = l.m[0][3];
  p.y = l.m[1][3];
  // The body turns with the object's x axis (its y axis when x is squashed to nothing).
  float ax = l.m[0][0], ay = l.m[1][0];
  if (ax * ax + ay * ay < 1e-24f) {
    ax = l.m[1][1];
    ay = -l.m[0][1];
  }
  p.angle = (ax * ax + ay * ay < 1e-24f) ? 0.0f : std::atan2(ay, ax);
  return p;
}

void PhysicsWorld::markMoved(std::uint32_t slot, std::uint32_t stamp, std::vector<std::uint32_t>& moved) {
  Collider& c = colliders_[slot];
  if (c.movedStamp == stamp) return;
  c.movedStamp = stamp;
  moved.push_back(slot);
}

void PhysicsWorld::buildFixture(Collider& c, b2Body* body, float hx, float hy, float x, float y, float angle) {
  if (c.fixture) body->DestroyFixture(c.fixture);
  b2PolygonShape shape;
  shape.SetAsBox(std::max(hx, kMinLibraryHalf), std::max(hy, kMinLibraryHalf), b2Vec2(x, y), angle);
  b2FixtureDef def;
  def.shape = &shape;
  def.density = 1.0f;
  def.filter.categoryBits = static_cast<std::uint16_t>(1u << c.layer);
  def.filter.maskBits = maskOf(c.layer);
  c.fixture = body->CreateFixture(&def);
  c.fixHalfX = hx;
  c.fixHalfY = hy;
  c.fixX = x;
  c.fixY = y;
  c.fixAngle = angle;
}

void PhysicsWorld::refresh(std::uint32_t slot, bool rebuild) {
  Collider& c = colliders_[slot];
  auto* comp = static_cast<BoxCollider*>(engine_.component(c.id));
  if (!comp) return;
  const Vec2 oldCenter = c.box.center;
  c.box = comp->box();
  c.trigger = comp->isTrigger_;
  c.layer = std::clamp(comp->layer_, 0, BoxCollider::kLayerCount - 1);
  const Vec2 h = boundsHalf(c.box);
  if (!finite(c.box.center.x) || !finite(c.box.center.y) || !finite(h.x) || !finite(h.y)) {
    c.box.half = {};  // no area: touches nothing until it has a real place again
    return;
  }

  // The broadphase proxy, in the tree of its layer.
  const b2AABB bounds = treeBounds(c.box);
  const int tree = treeOf(c.layer, c.moving);
  if (c.proxy >= 0 && c.proxyTree != tree) {
    trees_[c.proxyTree].DestroyProxy(c.proxy);
    ++treeVersion_[c.proxyTree];
    c.proxy = -1;
  }
  if (c.proxy < 0) {
    c.proxy = trees_[tree].CreateProxy(bounds, slotData(slot));
    c.proxyTree = tree;
    ++treeVersion_[tree];
  } else {
    const Vec2 d = (c.box.center - oldCenter) * kTreeScale;
    if (trees_[tree].MoveProxy(c.proxy, bounds, b2Vec2(d.x, d.y))) ++treeVersion_[tree];
  }

  // Solid colliders also live in the simulation, as a fixture in their body's frame.
  if (c.trigger) {
    if (c.fixture) {
      dropFixture(c);
      releaseIfUnused(c.body);
    }
    return;
  }
  Body& bd = bodies_[c.body];
  if (!bd.body && !bd.body2d.isNull() && !bd.dirty) {
    bd.dirty = true;  // a new library body for an object with a Body2D: its settings follow
    dirtyBodies_.push_back(c.body);
  }
  b2Body* body = libraryBody(c.body);
  const float cs = std::cos(bd.angle), sn = std::sin(bd.angle);
  const float dx = c.box.center.x - bd.x, dy = c.box.center.y - bd.y;
  const float x = cs * dx + sn * dy, y = -sn * dx + cs * dy;
  const float angle = std::remainder(std::atan2(c.box.axis.y, c.box.axis.x) - bd.angle, 6.2831853f);
  auto off = [](float a, float b) { return std::abs(a - b) > kShapeTolerance; };
  if (rebuild || !c.fixture || off(c.box.half.x, c.fixHalfX) || off(c.box.half.y, c.fixHalfY) || off(x, c.fixX) ||
      off(y, c.fixY) || off(angle, c.fixAngle))
    buildFixture(c, body, c.box.half.x, c.box.half.y, x, y, angle);
}

void PhysicsWorld::applyBodySettings(std::uint32_t slot, std::uint32_t stamp, std::vector<std::uint32_t>& moved) {
  Body& bd = bodies_[slot];
  auto* comp = bd.body2d.isNull() ? nullptr : static_cast<Body2D*>(engine_.component(bd.body2d));
  if (!comp) {
    bd.body2d = {};
    setSimulated(bd, false);
  }
  if (comp) {
    b2Body* body = libraryBody(slot);
    const b2BodyType type = comp->kinematic_ ? b2_kinematicBody : b2_dynamicBody;
    if (body->GetType() != type) body->SetType(type);
    keepMass(body);
    body->SetGravityScale(comp->gravityScale_);
    body->SetLinearVelocity(b2Vec2(comp->velocity_.x, comp->velocity_.y));
    bd.velocity = comp->velocity_;
    body->SetAwake(true);
    setSimulated(bd, !comp->kinematic_ || comp->velocity_.x != 0 || comp->velocity_.y != 0);
  } else if (bd.body) {
    bd.body->SetType(b2_staticBody);
    releaseIfUnused(slot);
    if (!bodies_[slot].used) return;
  }
  const bool moving = comp != nullptr;
  for (std::uint32_t c : bodies_[slot].colliders) {
    if (colliders_[c].moving == moving) continue;
    colliders_[c].moving = moving;  // static <-> moving changes which pairs may touch
    placeInTree(c);
    markMoved(c, stamp, moved);
  }
}

void PhysicsWorld::placeInTree(std::uint32_t slot) {
  Collider& c = colliders_[slot];
  const int tree = treeOf(c.layer, c.moving);
  found_[slot].version = ~0ull;  // it looks in other trees now
  if (c.proxy < 0 || c.proxyTree == tree) return;
  trees_[c.proxyTree].DestroyProxy(c.proxy);
  ++treeVersion_[c.proxyTree];
  c.proxy = trees_[tree].CreateProxy(treeBounds(c.box), slotData(slot));
  c.proxyTree = tree;
  ++treeVersion_[tree];
}

void PhysicsWorld::teleport(std::uint32_t slot) {
  Body& bd = bodies_[slot];
  const Pose pose = poseOf(bd.object);
  if (!finite(pose.x) || !finite(pose.y) || !finite(pose.angle)) {
    log::error("physics: " + engine_.describeObject(bd.object) + " has a position that is not a number; its colliders touch nothing");
    return;
  }
  bd.x = pose.x;
  bd.y = pose.y;
  bd.angle = pose.angle;
  if (!bd.body) return;
  bd.body->SetTransform(b2Vec2(pose.x, pose.y), pose.angle);
  // A body asleep in mid-air must fall from where it was put.
  if (bd.body->GetType() == b2_dynamicBody) bd.body->SetAwake(true);
}

void PhysicsWorld::sync(std::uint32_t stamp, std::vector<std::uint32_t>& moved) {
  // Settings first (they may make library bodies), then transforms, then collider changes.
  for (std::size_t i = 0; i < dirtyBodies_.size(); ++i) {
    const std::uint32_t slot = dirtyBodies_[i];
    if (!bodies_[slot].used || !bodies_[slot].dirty) continue;
    bodies_[slot].dirty = false;
    applyBodySettings(slot, stamp, moved);
  }
  dirtyBodies_.clear();

  // Only objects whose transform changed since the physics last looked cost anything.
  followMovedObjects(stamp, moved);

  for (std::size_t i = 0; i < dirtyColliders_.size(); ++i) {
    const std::uint32_t slot = dirtyColliders_[i];
    Collider& c = colliders_[slot];
    if (!c.serial || !c.dirty) continue;
    c.dirty = false;
    refresh(slot, true);
    markMoved(slot, stamp, moved);
  }
  dirtyColliders_.clear();
  // A solid collider may have made a library body for an object with a Body2D just now.
  for (std::size_t i = 0; i < dirtyBodies_.size(); ++i) {
    const std::uint32_t slot = dirtyBodies_[i];
    if (!bodies_[slot].used || !bodies_[slot].dirty) continue;
    bodies_[slot].dirty = false;
    applyBodySettings(slot, stamp, moved);
  }
  dirtyBodies_.clear();
}

void PhysicsWorld::setSimulated(Body& bd, bool simulated) {
  if (bd.simulated == simulated) return;
  bd.simulated = simulated;
  if (simulated) ++simulated_;
  else --simulated_;
}

void PhysicsWorld::simulate(float stepSeconds) {
  if (stepSeconds > 0 && simulated_ > 0) world_->Step(stepSeconds, kVelocityIterations, kPositionIterations);
}

void PhysicsWorld::readBack(std::uint32_t stamp, std::vector<std::uint32_t>& moved) {
  if (simulated_ == 0) return;
  bool movedParents = false;
  for (std::uint32_t slot = 0; slot < bodies_.size(); ++slot) {
    Body& bd = bodies_[slot];
    if (!bd.body || bd.body2d.isNull() || !bd.body->IsAwake()) continue;
    if (bd.body->GetType() == b2_dynamicBody) {
      const b2Vec2 v = bd.body->GetLinearVelocity();
      bd.velocity = {v.x, v.y};
      if (auto* comp = static_cast<Body2D*>(engine_.component(bd.body2d))) comp->velocity_ = bd.velocity;
    }
    const b2Vec2 p = bd.body->GetPosition();
    const float angle = bd.body->GetAngle();
    if (p.x == bd.x && p.y == bd.y && angle == bd.angle) continue;

    SceneObject g(bd.object);
    const float z = g.position().z;
    g.setPosition(Vec3{p.x, p.y, z});
    if (angle != bd.angle) {
      Vec3 e = g.rotationDegrees();
      e.z = angle * kRadToDeg;
      g.setRotationDegrees(e);
    }
    takeMoved(engine_, bd.object);
    bd.x = p.x;
    bd.y = p.y;
    bd.angle = angle;
    for (std::uint32_t c : bd.colliders) {
      refresh(c, false);
      markMoved(c, stamp, moved);
    }
    if (const auto* d = internals(engine_).data(bd.object); d && !d->children.empty()) movedParents = true;
  }
  if (!movedParents) return;
  // Colliders below a simulated object moved with it: bring them along in this same step.
  followMovedObjects(stamp, moved);
}

void PhysicsWorld::followMovedObjects(std::uint32_t stamp, std::vector<std::uint32_t>& moved) {
  // Taken whole first: teleporting never moves another object, but keep the walk independent.
  movedObjects_.clear();
  movedObjects_.swap(internals(engine_).objects.movedForPhysics);
  for (ObjectId object : movedObjects_) {
    if (!takeMoved(engine_, object)) continue;  // gone, or already taken
    auto it = bodyByObject_.find(object);
    if (it == bodyByObject_.end() || !bodies_[it->second].used) continue;
    const std::uint32_t slot = it->second;
    teleport(slot);
    for (std::uint32_t c : bodies_[slot].colliders) {
      refresh(c, false);
      markMoved(c, stamp, moved);
    }
  }
}

const std::vector<std::uint32_t>& PhysicsWorld::candidates(std::uint32_t slot) {
  const Collider& c = colliders_[slot];
  Found& f = found_[slot];
  // A static collider can only touch moving ones; a moving one touches both kinds.
  int trees[2 * BoxCollider::kLayerCount];
  int treeCount = 0;
  for (int l = 0; l < BoxCollider::kLayerCount; ++l) {
    if (!layersCollide(c.layer, l)) continue;
    if (c.moving) trees[treeCount++] = treeOf(l, false);
    trees[treeCount++] = treeOf(l, true);
  }
  std::uint64_t version = 0;
  for (int i = 0; i < treeCount; ++i) version += treeVersion_[trees[i]];
  const b2AABB bounds = treeBounds(c.box);
  if (f.version == version && bounds.lowerBound.x >= f.lowX && bounds.lowerBound.y >= f.lowY &&
      bounds.upperBound.x <= f.highX && bounds.upperBound.y <= f.highY)
    return f.slots;

  struct Collect {
    const b2DynamicTree* tree;
    std::vector<std::uint32_t>* out;
    bool QueryCallback(int proxy) {
      out->push_back(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(tree->GetUserData(proxy))));
      return true;
    }
  };
  constexpr float m = kFoundMargin * kTreeScale;
  b2AABB region;
  region.lowerBound.Set(bounds.lowerBound.x - m, bounds.lowerBound.y - m);
  region.upperBound.Set(bounds.upperBound.x + m, bounds.upperBound.y + m);
  f.slots.clear();
  for (int i = 0; i < treeCount; ++i) {
    Collect collect{&trees_[trees[i]], &f.slots};
    trees_[trees[i]].Query(&collect, region);
  }
  f.lowX = region.lowerBound.x;
  f.lowY = region.lowerBound.y;
  f.highX = region.upperBound.x;
  f.highY = region.upperBound.y;
  f.version = version;
  return f.slots;
}

}  // namespace engine
