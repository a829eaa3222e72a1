#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/engine_internal.h"
#include "engine/core/registry.h"
#include "engine/input/input.h"
#include "engine/physics/body2d.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/log.h"

namespace engine {

// Early among systems; only physics does anything in the physics phase today.
ENGINE_SYSTEM(Physics, 10)

namespace {

bool validLayer(int layer) { return layer >= 0 && layer < BoxCollider::kLayerCount; }

// The behaviours of one object, as ids, without a heap allocation for the usual handful.
class BehaviourIds {
 public:
  void push(ComponentId id) {
    if (count_ < kInline) inline_[count_] = id;
    else more_.push_back(id);
    ++count_;
  }
  std::size_t size() const { return count_; }
  ComponentId operator[](std::size_t i) const { return i < kInline ? inline_[i] : more_[i - kInline]; }

 private:
  static constexpr std::size_t kInline = 8;
  ComponentId inline_[kInline];
  std::vector<ComponentId> more_;
  std::size_t count_ = 0;
};

const char* callbackName(int phase) {
  switch (phase) {
    case 0: return ".onTriggerBegin on ";
    case 1: return ".onTriggerStay on ";
    default: return ".onTriggerEnd on ";
  }
}

}  // namespace

Physics::Physics() : engine_(Engine::current()), world_(std::make_unique<PhysicsWorld>(engine_)) {
  Input::of(engine_).setColliderQuery([this](Vec2 world) { return objectsAt(world); });
}

Physics::~Physics() {
  if (Input* input = engine_.system<Input>()) input->setColliderQuery({});
}

// ---- settings -------------------------------------------------------------------------------------

void Physics::setLayersCollide(int a, int b, bool collide) {
  if (!validLayer(a) || !validLayer(b)) {
    log::error("physics: layers " + std::to_string(a) + " and " + std::to_string(b) + " are not both in 0..15");
    return;
  }
  world_->setLayersCollide(a, b, collide);
}

bool Physics::layersCollide(int a, int b) const {
  return validLayer(a) && validLayer(b) && world_->layersCollide(a, b);
}

void Physics::setGravity(Vec2 gravity) { world_->setGravity(gravity); }
Vec2 Physics::gravity() const { return world_->gravity(); }

// ---- registration ---------------------------------------------------------------------------------

void Physics::addCollider(BoxCollider& collider) {
  if (collider.slot_ != BoxCollider::kNoSlot) return;
  collider.slot_ = world_->addCollider(collider).slot;
  collider.physics_ = this;
}

void Physics::removeCollider(BoxCollider& collider) {
  if (collider.slot_ == BoxCollider::kNoSlot) return;
  const std::uint32_t slot = collider.slot_;
  collider.slot_ = BoxCollider::kNoSlot;
  collider.physics_ = nullptr;
  const PhysicsWorld::Collider& rec = world_->collider(slot);
  const ColliderKey key{slot, rec.serial};
  const ObjectId own = rec.object;
  const ComponentId ownId = rec.id;

  std::vector<std::uint32_t> ending;
  pairs_.endAllOf(key, ending);
  // Pairs that ended in the step being dispatched but whose end has not gone out yet: send it
  // now, while this collider can still be handed to the callbacks.
  for (std::uint32_t id : ended_) {
    ContactPair& p = pairs_.pair(id);
    if (p.endPending && (p.a == key || p.b == key)) {
      p.endPending = false;
      ending.push_back(id);
    }
  }
  world_->removeCollider(slot);
  if (ending.empty()) return;

  // Only the collider going away (its object stays active): its own behaviours hear of it too.
  const ObjectData* d = internals(engine_).data(own);
  const bool ownSide = d && d->activeInScene;
  for (std::uint32_t id : ending) {
    const ContactPair p = pairs_.pair(id);
    const PhysicsWorld::Collider* other = world_->find(p.a == key ? p.b : p.a);
    if (!other) continue;
    const ObjectId otherObject = other->object;
    const ComponentId otherId = other->id;
    deliver(otherObject, ownId, Phase::End);
    if (ownSide) deliver(own, otherId, Phase::End);
  }
}

void Physics::colliderChanged(BoxCollider& collider) {
  if (collider.slot_ != BoxCollider::kNoSlot) world_->colliderChanged(collider.slot_);
}

void Physics::addBody(Body2D& body) { world_->addBody(body); }
void Physics::removeBody(Body2D& body) { world_->removeBody(body); }
void Physics::bodyChanged(Body2D& body) { world_->bodyChanged(body); }

// ---- queries ----------------------------------------------------------------------------------------

std::vector<ObjectId> Physics::objectsAt(Vec2 world) const {
  // A straight walk with the transforms as they are now: presses are rare, and the broadphase
  // may lag behind objects moved since the last step.
  std::vector<std::pair<std::uint32_t, ObjectId>> hits;
  for (std::uint32_t slot = 0; slot < world_->colliderSlots(); ++slot) {
    const PhysicsWorld::Collider& c = world_->collider(slot);
    if (!c.serial) continue;
    auto* comp = static_cast<BoxCollider*>(internals(engine_).component(c.id));
    if (!comp || !comp->isLive() || !comp->containsPoint(world)) continue;
    hits.emplace_back(c.serial, c.object);
  }
  std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<ObjectId> out;
  for (const auto& h : hits)
    if (std::find(out.begin(), out.end(), h.second) == out.end()) out.push_back(h.second);
  return out;
}

// ---- the step ---------------------------------------------------------------------------------------

namespace {
// Interleaves the bits of two 16-bit numbers (a Z-order curve).
std::uint32_t spread(std::uint32_t v) {
  v &= 0xFFFFu;
  v = (v | (v << 8)) & 0x00FF00FFu;
  v = (v | (v << 4)) & 0x0F0F0F0Fu;
  v = (v | (v << 2)) & 0x33333333u;
  v = (v | (v << 1)) & 0x55555555u;
  return v;
}
std::uint32_t cellOf(float v) {
  constexpr float kCell = 0.64f;  // world units
  const float c = std::floor(v / kCell) + 32768.0f;
  return c < 0 ? 0u : c > 65535 ? 65535u : static_cast<std::uint32_t>(c);
}
}  // namespace

void Physics::findOverlaps() {
  // Neighbours in the world are neighbours in the broadphase tree: querying in Z-order keeps the
  // tree's nodes in cache from one query to the next, which matters with thousands of movers.
  if (moved_.size() > 64) {
    order_.clear();
    for (std::uint32_t slot : moved_) {
      const Vec2 c = world_->collider(slot).box.center;
      order_.push_back((std::uint64_t(spread(cellOf(c.x)) | (spread(cellOf(c.y)) << 1)) << 32) | slot);
    }
    std::sort(order_.begin(), order_.end());
    for (std::size_t i = 0; i < moved_.size(); ++i) moved_[i] = static_cast<std::uint32_t>(order_[i]);
  }
  for (std::size_t i = 0; i < moved_.size(); ++i) {
    const std::uint32_t slot = moved_[i];
    const PhysicsWorld::Collider& c = world_->collider(slot);
    if (!c.serial) continue;
    for (std::uint32_t o : world_->candidates(slot)) {
      if (o == slot) continue;
      const PhysicsWorld::Collider& other = world_->collider(o);
      if (!other.serial) continue;
      // Both moved: the one enabled first tests the pair, so it is found once.
      if (other.movedStamp == stamp_ && other.serial < c.serial) continue;
      if (!world_->canTouch(c, other) || !overlaps(c.box, other.box)) continue;
      pairs_.found({slot, c.serial}, {o, other.serial});
    }
  }
}

void Physics::onPhysicsStep(Engine&, float stepSeconds) {
  ++stamp_;
  pairs_.beginStep(stamp_);
  moved_.clear();
  world_->sync(stamp_, moved_);
  world_->simulate(stepSeconds);
  world_->readBack(stamp_, moved_);
  findOverlaps();

  // Only pairs with a collider that moved can have changed; the rest overlap as before.
  began_.clear();
  ended_.clear();
  pairs_.endUnconfirmed([this](std::uint32_t slot) { return world_->collider(slot).movedStamp == stamp_; }, ended_);
  pairs_.addFound(began_);

  // Callbacks may end pairs (disable, destroy) but never add any, so ids and order hold still.
  for (std::uint32_t id : began_) {
    ContactPair& p = pairs_.pair(id);
    if (!p.alive) continue;
    p.begun = true;
    deliverPair(id, Phase::Begin);
  }
  // Stays go out every step for every pair: only when some live behaviour takes them.
  const std::size_t n = internals(engine_).liveWith(callback::kTriggerStay) ? pairs_.order().size() : 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t id = pairs_.order()[i];
    const ContactPair& p = pairs_.pair(id);
    if (p.alive && p.begun) deliverPair(id, Phase::Stay);
  }
  for (std::uint32_t id : ended_) {
    ContactPair& p = pairs_.pair(id);
    if (!p.endPending) continue;
    p.endPending = false;
    deliverPair(id, Phase::End);
  }
  began_.clear();
  ended_.clear();
}

void Physics::deliverPair(std::uint32_t pairId, Phase phase) {
  const ContactPair p = pairs_.pair(pairId);
  const PhysicsWorld::Collider* a = world_->find(p.a);
  const PhysicsWorld::Collider* b = world_->find(p.b);
  if (!a || !b) return;
  const ObjectId objectA = a->object, objectB = b->object;
  const ComponentId idA = a->id, idB = b->id;
  deliver(objectA, idB, phase);
  // Ended by a callback on A's side: that end has been delivered to both sides already.
  if (phase != Phase::End && !pairs_.pair(pairId).alive) return;
  deliver(objectB, idA, phase);
}

void Physics::deliver(ObjectId to, ComponentId other, Phase phase) {
  const std::uint16_t bit = phase == Phase::Begin  ? callback::kTriggerBegin
                            : phase == Phase::Stay ? callback::kTriggerStay
                                                   : callback::kTriggerEnd;
  const ObjectData* d = internals(engine_).data(to);
  if (!d || !d->activeInScene || !(d->liveCallbacks & bit)) return;
  BehaviourIds ids;
  for (const auto& c : d->components)
    if (c->isBehaviour() && (internals(engine_).callbacksOf(*c) & bit)) ids.push(c->id());
  for (std::size_t i = 0; i < ids.size(); ++i) {
    Component* comp = internals(engine_).component(ids[i]);
    if (!comp || !comp->isLive()) continue;
    auto* collider = static_cast<BoxCollider*>(internals(engine_).component(other));
    if (!collider) return;
    auto& behaviour = static_cast<Behaviour&>(*comp);
    try {
      switch (phase) {
        case Phase::Begin: behaviour.onTriggerBegin(*collider); break;
        case Phase::Stay: behaviour.onTriggerStay(*collider); break;
        case Phase::End: behaviour.onTriggerEnd(*collider); break;
      }
    } catch (...) {
      // The engine's guard logs the line; the text is built only when something went wrong,
      // since stays run for every overlapping pair every step.
      // The callback may have destroyed its own behaviour: name it only if it is still there.
      const Component* still = internals(engine_).component(ids[i]);
      const std::string type = still ? still->type().name : std::string("Behaviour");
      engine_.guarded(type + callbackName(static_cast<int>(phase)) + engine_.describeObject(to), [] { throw; });
    }
  }
}

}  // namespace engine
