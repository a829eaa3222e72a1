/*
 * Owns the world of objects and components and drives it one frame at a time. Both live in
 * numbered slots with a generation that goes up when a slot is freed, so an old id reads as absent
 * instead of reaching the slot's next tenant. Activation, destruction, copying and scene loads all
 * end in the same few lifecycle steps, which run game callbacks that may change the world under
 * them. The code therefore walks copies of id lists and looks objects up again after a callback.
 * Destruction and scene loads asked for during a frame wait until its walks are over.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include "engine/core/engine_internal.h"
#include "engine/core/registry.h"
#include "engine/core/scheduler.h"
#include "engine/platform/log.h"
#include "engine/store/kv_store.h"

namespace engine {

namespace {
Engine* g_current = nullptr;

// Makes `e` the current engine, with its slot table for the inline accessors.
void makeCurrent(Engine* e) {
  // The slot table pointer must change together with the engine, or the inline accessors would
  // look ids up in another engine's slots.
  g_current = e;
  detail::currentObjects = e ? &internals(*e).objects : nullptr;
}

struct FactoryEntry {
  int order;
  SystemFactory factory;
};
std::vector<FactoryEntry>& factories() {
  // A function-local static is built at the first call, so a factory registered during static
  // initialisation finds the list ready whatever the order of the source files.
  static std::vector<FactoryEntry> list;
  return list;
}
}  // namespace

void registerSystemFactory(int order, SystemFactory factory) { factories().push_back({order, factory}); }

// ---- construction ---------------------------------------------------------------------------

namespace {
// Each engine numbers its slots' generations from its own base, so a handle kept from an earlier
// engine (a static Instance in a test) reads as absent instead of reaching whatever now fills
// the same slot.
std::uint32_t nextGenerationBase() {
  static std::uint32_t serial = 0;
  // The serial has 11 bits and sits above 20 bits of generations: the first engine starts at
  // 1048577, the second at 2097153. The low 1 keeps the base from being 0 when the serial wraps
  // round to 0.
  serial = (serial + 1) & 0x7ff;
  return (serial << 20) | 1u;
}
}  // namespace

EngineState::EngineState(Engine& owner) : engine(owner), firstGeneration(nextGenerationBase()) {
  slots.emplace_back();  // index 0 is never used, so {0, 0} is null
  componentSlots.emplace_back();
}

EngineState::~EngineState() = default;

Engine::Engine(EngineOptions options) : options_(std::move(options)), state_(std::make_unique<EngineState>(*this)) {
  // Engines nest like a stack: each remembers the one it replaced and its destructor makes that
  // one current again, so the inner engine has to go first.
  previous_ = g_current;
  // Comes before the store, scheduler and systems are made, so that their constructors can already
  // reach this engine through Engine::current(). The slot table it publishes exists by then, as
  // state_ is built in the initialiser list.
  makeCurrent(this);
  time_.fixedDeltaTime = options_.fixedDeltaTime;
  EngineState& s = *state_;
  if (options_.dataDir.empty()) s.store = std::make_unique<KvStore>();
  else s.store = std::make_unique<KvStore>(options_.dataDir + "/castlebright.store");
  s.scheduler = std::make_unique<Scheduler>(*this);
  // Sorts a copy, so the registered list stays as it is for later engines. The stable sort keeps
  // systems of equal order in registration order, and this order is the one in which every phase
  // of a frame visits them.
  auto list = factories();
  std::stable_sort(list.begin(), list.end(), [](auto& a, auto& b) { return a.order < b.order; });
  for (auto& f : list) addSystem(f.factory());
}

Engine::~Engine() {
  EngineState& s = *state_;
  // Take the world apart with its callbacks while every system still exists.
  for (ObjectId r : std::vector<ObjectId>(s.roots)) {
    if (auto* d = s.data(r)) d->keep = false;
  }
  // While this is set, detach leaves freed roots in the list; they are swept out in one pass
  // below. The walk itself uses a copy, because callbacks may add roots or free others, and those
  // already gone are skipped.
  s.unloading = true;
  for (ObjectId r : std::vector<ObjectId>(s.roots))
    if (s.data(r)) s.freeObject(r);
  s.unloading = false;
  std::erase_if(s.roots, [&s](ObjectId r) { return s.data(r) == nullptr; });
  // Dormant roots (prefab templates) are not in the roots list; free whatever is left.
  for (std::uint32_t i = 1; i < s.slots.size(); ++i)
    if (s.slots[i].data && s.slots[i].data->parent.isNull()) s.freeObject(s.slots[i].data->id);
  // The scheduler has to outlive the objects: taking components down calls its forget and stopAll.
  // The store is flushed after that too, so values written by the last onDestroy callbacks are
  // included.
  s.scheduler.reset();
  if (s.store) s.store->flush();
  // Systems go in the reverse of the order they were made: one made later may use an earlier one
  // (rendering and physics tell the input their queries) until it is gone.
  while (!s.systems.empty()) {
    System& last = *s.systems.back();
    const std::size_t slot = systemSlotOf(std::type_index(typeid(last)));
    // Clears the lookup slot before the system is destroyed, but only if it points at this one: a
    // second system of the same class would have taken the slot over in addSystem.
    if (slot < systemSlots_.size() && systemSlots_[slot] == &last) systemSlots_[slot] = nullptr;
    s.systems.pop_back();
  }
  makeCurrent(previous_);
}

Engine& Engine::current() {
  if (!g_current) throw EngineError("no engine is running");
  return *g_current;
}
Engine* Engine::currentOrNull() { return g_current; }

void Engine::addSystem(std::unique_ptr<System> system) {
  System& s = *system;
  // Taken through the reference, typeid gives the dynamic class, so a system is filed under its
  // most derived type and not under a base.
  const std::size_t slot = systemSlotOf(std::type_index(typeid(s)));
  if (slot >= systemSlots_.size()) systemSlots_.resize(slot + 1, nullptr);
  systemSlots_[slot] = &s;
  state_->systems.push_back(std::move(system));
}

std::size_t Engine::systemSlotOf(std::type_index type) {
  // Asked once per type and calling place; engines on other threads may ask at the same time.
  static std::mutex mutex;
  static std::unordered_map<std::type_index, std::size_t> slots;
  std::lock_guard<std::mutex> lock(mutex);
  // The size is read before the insertion, so the first type gets 0, the next 1. The numbers are
  // shared by all engines, which is why an engine's own slot vector can have null gaps for types
  // it has not added.
  return slots.try_emplace(type, slots.size()).first->second;
}

KvStore& Engine::store() { return *state_->store; }
Scheduler& Engine::scheduler() { return *state_->scheduler; }

void Engine::reportError(std::string_view what, std::string_view message) {
  std::string line(what);
  line += ": ";
  line += message;
  log::error(line);
}

void Engine::reportComponentError(const TypeInfo& type, ObjectId object, const char* callback, std::string_view message) {
  reportError(type.name + "." + callback + " on " + describeObject(object), message);
}

KvStore& store() { return Engine::current().store(); }

// ---- the frame --------------------------------------------------------------------------------

void Engine::setTimeScale(float scale) { time_.timeScale = std::max(0.0f, scale); }

void Engine::step(double realDeltaSeconds) {
  EngineState& s = *state_;
  realDeltaSeconds = std::max(0.0, realDeltaSeconds);
  // 1. clocks
  time_.frameCount++;
  time_.realDeltaTime = static_cast<float>(realDeltaSeconds);
  time_.realTime += realDeltaSeconds;
  // The cap applies before the scale: a real frame of 0.5 s with a cap of 1/3 s and a time scale
  // of 2 gives about 0.667 s of game time. realTime above still takes the whole 0.5 s.
  double gameDelta = std::min(realDeltaSeconds, static_cast<double>(time_.maxDeltaTime)) * time_.timeScale;
  time_.deltaTime = static_cast<float>(gameDelta);
  time_.gameTime += gameDelta;

  // While set, compactLists does nothing, so the indices used by the walks below stay right;
  // behaviours that stop being live leave null entries until the frame's end.
  s.walkingLive = true;
  // 2. input
  for (auto& sys : s.systems) guarded("input", [&] { sys->onInput(*this); });

  // 3. first frame of behaviours enabled since the last frame, then the physics steps
  s.runFirstFrames();
  // Game time is banked and paid out in whole steps: 0.05 s with a step of 0.02 s runs two steps
  // and leaves 0.01 s for the next frame. The tiny tolerance in the loop condition lets a bank
  // that rounding left just short of a step still count.
  s.physicsBank += gameDelta;
  const double stepSeconds = time_.fixedDeltaTime;
  int steps = 0;
  while (s.physicsBank + stepSeconds * 1e-6 >= stepSeconds && steps < options_.maxPhysicsStepsPerFrame) {
    s.physicsBank -= stepSeconds;
    ++steps;
    // The length is fixed before the walk and entries are read by index, since a callback may
    // append to the list and move its storage. Behaviours listed meanwhile wait for the next step.
    const std::size_t n = s.physicsList.size();
    for (std::size_t i = 0; i < n; ++i) {
      Behaviour* b = s.physicsList[i];
      // Null is a hole left by a behaviour no longer live; one that has not started yet was
      // enabled during these steps and must get onFirstFrame before any other frame callback.
      if (!b || !b->started_) continue;
      guarded(*b, "onPhysicsStep", [b] { b->onPhysicsStep(); });
    }
    for (auto& sys : s.systems)
      guarded("physics step", [&] { sys->onPhysicsStep(*this, static_cast<float>(stepSeconds)); });
  }
  // At the step limit the backlog is dropped to at most one step: with a step of 0.02 s, 0.09 s
  // still banked becomes 0.02 s. Otherwise one long frame would burden the following ones with
  // catching up.
  if (steps == options_.maxPhysicsStepsPerFrame) s.physicsBank = std::min(s.physicsBank, stepSeconds);

  // 4. first frame (for those enabled during the physics steps), then every frame
  s.runFirstFrames();
  {
    // A behaviour enabled by an onFrame is listed beyond this length, so its turn comes next
    // frame, after its onFirstFrame. One disabled and enabled again before its turn moves to the
    // end and misses this frame.
    const std::size_t n = s.frameList.size();
    for (std::size_t i = 0; i < n; ++i) {
      Behaviour* b = s.frameList[i];
      if (!b || !b->started_) continue;
      guarded(*b, "onFrame", [b] { b->onFrame(); });
    }
  }

  // 5. delayed calls and sequences
  s.scheduler->runDue();

  // 6. tweens, then late systems
  for (auto& sys : s.systems) guarded("tweens", [&] { sys->onTweens(*this); });
  // A separate loop, so every system's tweens are done before the first late system reads their
  // results.
  for (auto& sys : s.systems) guarded("late frame", [&] { sys->onLateFrame(*this); });
  s.store->tick(time_.realTime);

  // 7. destroyed objects and removed components
  s.walkingLive = false;
  // Freeing goes before compacting because each freed behaviour leaves a hole in the lists.
  // walkingLive must be off by now, or compactLists would return at once.
  s.flushDestroyed();
  s.compactLists();

  // 8. scene load
  if (s.hasPendingScene) {
    // The request is cleared and its name moved out before loading, so a loadScene made by a
    // callback of the new scene is kept for the next frame instead of being wiped.
    s.hasPendingScene = false;
    std::string name = std::move(s.pendingScene);
    s.performLoad(name);
  }

  // 9. rendering
  if (options_.rendering)
    for (auto& sys : s.systems) guarded("render", [&] { sys->onRender(*this); });
}

// Swaps the queue into a local batch and repeats until no more arrive, so behaviours enabled by an
// onFirstFrame get theirs in the same pass and may be queued without disturbing the loop.
void EngineState::runFirstFrames() {
  while (!startQueue.empty()) {
    std::vector<ComponentId> starting;
    starting.swap(startQueue);
    for (ComponentId id : starting) {
      // A behaviour disabled or destroyed since it was queued is skipped (queued again on enable).
      auto* b = static_cast<Behaviour*>(component(id));
      if (!b || !b->live_ || b->started_) continue;
      // Set before the callback: a behaviour that disables and enables itself in onFirstFrame is
      // then not queued again. It also turns away the second entry of one that was enabled twice
      // before this pass.
      b->started_ = true;
      if (b->callbacks_ & callback::kFirstFrame) engine.guarded(*b, "onFirstFrame", [b] { b->onFirstFrame(); });
    }
  }
}

// ---- object storage ---------------------------------------------------------------------------

ObjectData::ObjectData() = default;
ObjectData::~ObjectData() = default;

namespace detail {
ObjectTable* currentObjects = nullptr;

void throwMissingObject(ObjectId id) {
  throw EngineError(id.isNull() ? "use of an empty object reference" : "use of a destroyed object");
}

void markChildrenChanged(ObjectTable& table, ObjectData& d) {
  for (ObjectId c : d.children)
    if (ObjectData* cd = lookupObject(table.slots, c)) markTransformChanged(table, *cd);
}
}  // namespace detail

ObjectData& EngineState::checked(ObjectId id) const {
  ObjectData* d = data(id);
  if (!d) detail::throwMissingObject(id);
  return *d;
}

Component* resolveComponent(ComponentId id) {
  // With no engine running every id reads as gone, so a Ref that outlives the last engine tests as
  // absent.
  Engine* e = Engine::currentOrNull();
  return e ? internals(*e).component(id) : nullptr;
}

void throwDeadComponent() { throw EngineError("use of a missing or destroyed component"); }

Component* Engine::component(ComponentId id) const { return state_->component(id); }


std::size_t Engine::objectCount() const { return state_->liveObjects; }

ObjectId EngineState::allocate(std::string name, ObjectId parent, bool dormant) {
  std::uint32_t index;
  if (!freeSlots.empty()) {
    // A reused slot keeps the generation that freeObject raised; only a new slot starts from the
    // engine's base.
    index = freeSlots.back();
    freeSlots.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots.size());
    slots.emplace_back();
    slots.back().generation = firstGeneration;
  }
  Slot& s = slots[index];
  s.data = std::make_unique<ObjectData>();
  ObjectId id{index, s.generation};
  s.data->id = id;
  s.data->name = std::move(name);
  s.data->dormant = dormant;
  ++liveObjects;
  // A null parent and one that no longer exists are treated alike: the object becomes a root.
  // Under a dormant parent it turns dormant itself, so a template stays dormant as a whole.
  if (ObjectData* p = data(parent)) {
    attach(*s.data, parent, -1);
    if (p->dormant) s.data->dormant = true;
  } else if (!s.data->dormant) {
    roots.push_back(id);
  }
  return id;
}

SceneObject Engine::createObject(std::string name, SceneObject parent) {
  EngineState& s = *state_;
  ObjectId id = s.allocate(std::move(name), parent.id(), false);
  ObjectData& d = *s.data(id);
  if (d.dormant) return SceneObject(id);
  bool parentActive = true;
  if (ObjectData* p = s.data(d.parent)) parentActive = p->activeInScene;
  // Set directly, without propagateActive: a new object has no components or children that would
  // need callbacks.
  d.activeInScene = parentActive && d.activeFlag;
  return SceneObject(id);
}

SceneObject Engine::createDormant(std::string name, SceneObject parent) {
  return SceneObject(state_->allocate(std::move(name), parent.id(), true));
}

void Engine::wake(SceneObject root) {
  EngineState& s = *state_;
  ObjectData& d = s.checked(root.id());
  if (!d.dormant) return;
  std::vector<ObjectId> tree;
  s.collectTree(d.id, tree);
  // The whole tree loses its dormant mark before anything is activated, because propagateActive
  // stops at dormant objects and would leave those branches asleep.
  for (ObjectId id : tree) s.data(id)->dormant = false;
  if (d.parent.isNull()) s.roots.push_back(d.id);
  bool parentActive = true;
  if (ObjectData* p = s.data(d.parent)) parentActive = p->activeInScene;
  s.propagateActive(d.id, parentActive);
}

void EngineState::collectTree(ObjectId id, std::vector<ObjectId>& out) const {
  ObjectData* d = data(id);
  if (!d) return;
  // Parents are listed before their children; freeObject walks the result backwards to get
  // children first.
  out.push_back(id);
  for (ObjectId c : d->children) collectTree(c, out);
}

void EngineState::detach(ObjectData& d) {
  if (ObjectData* p = data(d.parent)) {
    auto& ch = p->children;
    ch.erase(std::remove(ch.begin(), ch.end(), d.id), ch.end());
  } else if (!unloading) {
    roots.erase(std::remove(roots.begin(), roots.end(), d.id), roots.end());
  }
  d.parent = {};
}

// Only adds to a list: the object must already be out of its old one, or it would be listed twice.
// A negative index, or one past the end, appends.
void EngineState::attach(ObjectData& d, ObjectId parent, int index) {
  ++hierarchyChanges;
  d.parent = parent;
  std::vector<ObjectId>* list = &roots;
  if (ObjectData* p = data(parent)) list = &p->children;
  else d.parent = {};
  if (d.parent.isNull() && d.dormant) return;  // dormant roots are listed when woken
  if (index < 0 || index > static_cast<int>(list->size())) list->push_back(d.id);
  else list->insert(list->begin() + index, d.id);
}

// ---- activation and the component lifecycle --------------------------------------------------

void EngineState::setActive(ObjectId id, bool active) {
  ObjectData& d = checked(id);
  if (d.activeFlag == active) return;
  d.activeFlag = active;
  // On a dormant object only the flag is recorded; wake applies it later.
  if (d.dormant) return;
  bool parentActive = true;
  if (ObjectData* p = data(d.parent)) parentActive = p->activeInScene;
  propagateActive(id, parentActive);
}

// An object is active in the scene when its parent is, its own flag is set and it is not being
// destroyed. A change reaches the object's own components first, then the children.
void EngineState::propagateActive(ObjectId id, bool parentActive) {
  ObjectData* d = data(id);
  if (!d || d->dormant) return;
  bool now = parentActive && d->activeFlag && !d->destroyed;
  if (now != d->activeInScene) {
    d->activeInScene = now;
    // Components are walked from a snapshot of ids: a callback may add or remove components.
    std::vector<ComponentId> comps;
    comps.reserve(d->components.size());
    for (auto& c : d->components) comps.push_back(c->id());
    for (ComponentId cid : comps) {
      Component* c = component(cid);
      if (!c) continue;
      if (now) activateComponent(*c);
      else deactivateComponent(*c);
      // The callback may have freed the object, so the old pointer cannot be trusted and the id is
      // looked up again.
      d = data(id);
      if (!d) return;
      if (d->activeInScene != now) return;  // a callback flipped it again; that call finished the job
    }
  }
  std::vector<ObjectId> kids = d->children;
  for (ObjectId k : kids) {
    ObjectData* cur = data(id);
    if (!cur) return;
    // Passes the state read just now rather than the one computed above, since a callback of an
    // earlier child may have switched this object.
    propagateActive(k, cur->activeInScene);
  }
}

void EngineState::activateComponent(Component& c) {
  ComponentId cid = c.id();
  if (!c.created_) {
    // Marked before the callback, so a nested activation from within onCreate cannot run it twice.
    c.created_ = true;
    engine.guarded(c, "onCreate", [&] { c.onCreate(); });
    // The id was saved up front because onCreate may remove the component, after which `c` must
    // not be touched.
    if (!component(cid)) return;
  }
  ObjectData* d = data(c.objectId());
  // onCreate may have disabled the component, deactivated the object, or already brought the
  // component live through a nested call; in each case there is nothing left to do.
  if (!d || !d->activeInScene || !c.enabled_ || c.live_) return;
  // Live and listed before onEnable runs, so an onEnable that disables its own component finds it
  // live and deactivateComponent undoes all of it.
  c.live_ = true;
  if (c.isBehaviour_) {
    d->liveCallbacks |= c.callbacks_;
    listBehaviour(static_cast<Behaviour&>(c));
  }
  engine.guarded(c, "onEnable", [&] { c.onEnable(); });
}

void EngineState::deactivateComponent(Component& c) {
  if (!c.live_) return;
  c.live_ = false;
  ObjectData* d = data(c.objectId());
  if (c.isBehaviour_) {
    unlistBehaviour(static_cast<Behaviour&>(c));
    if (d) {
      // Rebuilt from the behaviours still live instead of clearing this one's bits, because
      // another behaviour on the object may need the same callback.
      d->liveCallbacks = 0;
      for (const auto& other : d->components)
        if (other->isBehaviour_ && other->live_) d->liveCallbacks |= other->callbacks_;
    }
  }
  // Deactivating or destroying the object ends its behaviours' sequences; disabling does not.
  if (c.isBehaviour_ && d && (!d->activeInScene || d->destroyed)) scheduler->forget(c.id());
  engine.guarded(c, "onDisable", [&] { c.onDisable(); });
}

namespace {
// Appends to a frame list; `index` remembers the slot so unlisting needs no search.
void listIn(std::vector<Behaviour*>& list, Behaviour& b, int& index) {
  if (index >= 0) return;
  index = static_cast<int>(list.size());
  list.push_back(&b);
}
// Leaves a hole, so a walk over the list by index stays right; compactLists closes it.
bool unlistFrom(std::vector<Behaviour*>& list, int& index) {
  // The result tells whether a hole was made, so a behaviour that was not in this list does not
  // ask for a compaction.
  if (index < 0) return false;
  list[static_cast<std::size_t>(index)] = nullptr;
  index = -1;
  return true;
}
// Closes the holes, keeping the order.
template <class IndexOf>
void compact(std::vector<Behaviour*>& list, IndexOf indexOf) {
  // The write position never passes the read position, so this works in place: [A, null, B]
  // becomes [A, B] and B's remembered index goes from 2 to 1. `indexOf` picks which of a
  // behaviour's two indices belongs to this list.
  std::size_t w = 0;
  for (std::size_t r = 0; r < list.size(); ++r) {
    if (!list[r]) continue;
    list[w] = list[r];
    indexOf(*list[w]) = static_cast<int>(w);
    ++w;
  }
  list.resize(w);
}
}  // namespace

void EngineState::listBehaviour(Behaviour& b) {
  for (int k = 0; k < callback::kKinds; ++k)
    if (b.callbacks_ & (1u << k)) ++liveCount[k];
  if (b.callbacks_ & callback::kFrame) listIn(frameList, b, b.frameIndex_);
  if (b.callbacks_ & callback::kPhysicsStep) listIn(physicsList, b, b.physicsIndex_);
  if (!b.started_) startQueue.push_back(b.id());
}

void EngineState::unlistBehaviour(Behaviour& b) {
  for (int k = 0; k < callback::kKinds; ++k)
    if (b.callbacks_ & (1u << k)) --liveCount[k];
  if (unlistFrom(frameList, b.frameIndex_)) liveHoles = true;
  if (unlistFrom(physicsList, b.physicsIndex_)) liveHoles = true;
}

void EngineState::compactLists() {
  // A scene loaded directly from a callback gets here in the middle of a walk; its holes then stay
  // until the frame's end.
  if (!liveHoles || walkingLive) return;
  compact(frameList, [](Behaviour& b) -> int& { return b.frameIndex_; });
  compact(physicsList, [](Behaviour& b) -> int& { return b.physicsIndex_; });
  liveHoles = false;
}

void Component::setEnabled(bool enabled) {
  Engine* e = Engine::currentOrNull();
  if (!e) {
    enabled_ = enabled;
    return;
  }
  internals(*e).setComponentEnabled(*this, enabled);
}

void EngineState::setComponentEnabled(Component& c, bool enabled) {
  if (c.enabled_ == enabled) return;
  c.enabled_ = enabled;
  ObjectData* d = data(c.objectId());
  // In these states only the flag changes; activation reads it when the object next becomes
  // active.
  if (!d || d->dormant || !d->activeInScene || c.destroying_) return;
  if (enabled) activateComponent(c);
  else deactivateComponent(c);
}

Component* Engine::addComponent(ObjectId object, std::unique_ptr<Component> comp) {
  EngineState& s = *state_;
  ObjectData& d = s.checked(object);
  std::uint32_t index;
  if (!s.freeComponentSlots.empty()) {
    index = s.freeComponentSlots.back();
    s.freeComponentSlots.pop_back();
  } else {
    index = static_cast<std::uint32_t>(s.componentSlots.size());
    s.componentSlots.emplace_back();
    s.componentSlots.back().generation = s.firstGeneration;
  }
  Component* c = comp.get();
  s.componentSlots[index].component = c;
  // Id, owner, type and callbacks must be filled in before activation, since onCreate and onEnable
  // may ask for them and the behaviour lists depend on the callback bits.
  c->id_ = ComponentId{index, s.componentSlots[index].generation};
  c->owner_ = object;
  c->typeInfo_ = &c->type();
  // A class below a registered type that has no entry of its own may override anything.
  c->callbacks_ = c->typeInfo_->cppType && *c->typeInfo_->cppType == typeid(*c) ? c->typeInfo_->callbacks
                                                                               : callback::kAll;
  d.components.push_back(std::move(comp));
  if (!d.dormant && d.activeInScene) s.activateComponent(*c);
  return s.component(ComponentId{index, s.componentSlots[index].generation});
}

void Engine::removeComponent(Component& c) {
  EngineState& s = *state_;
  ObjectData* d = s.data(c.objectId());
  if (!d || c.destroying_) return;
  // Turns away a nested removal of the same component from its own onDisable or onDestroy, and
  // keeps setEnabled from bringing it back to life.
  c.destroying_ = true;
  ComponentId cid = c.id();
  if (c.live_) s.deactivateComponent(c);
  // Its sequences end now (their frames may point at it); its delayed calls need no walk over
  // every listed call: they are skipped and swept once their owner's id reads as gone.
  if (c.isBehaviour_) s.scheduler->stopAll(cid);
  if (c.created_) guarded(c, "onDestroy", [&] { c.onDestroy(); });
  d = s.data(c.objectId());
  if (!d) return;
  s.componentSlots[cid.index].component = nullptr;
  // Raising the generation makes every id kept for this component read as gone. Zero is skipped on
  // wrap-around, so a generation in use is never 0.
  if (++s.componentSlots[cid.index].generation == 0) s.componentSlots[cid.index].generation = 1;
  s.freeComponentSlots.push_back(cid.index);
  auto it = std::find_if(d->components.begin(), d->components.end(), [&](auto& p) { return p.get() == &c; });
  if (it != d->components.end()) {
    // Moved out of the list first: the component is destroyed at the end of this block, when the
    // list no longer contains it.
    std::unique_ptr<Component> owned = std::move(*it);
    d->components.erase(it);
  }
}

// ---- destruction ------------------------------------------------------------------------------

void Engine::destroy(SceneObject object, float delaySeconds) {
  EngineState& s = *state_;
  ObjectData* d = s.data(object.id());
  if (!d) return;
  // A delay of zero or less takes the path below and ends with this frame.
  if (delaySeconds > 0) {
    s.scheduler->destroyLater(object.id(), delaySeconds);
    return;
  }
  if (d->destroyed) return;
  // From now on find and the tag searches pass over the object and its children, but its
  // components keep their callbacks until flushDestroyed. A repeated call returns above, so the
  // queue holds it once.
  d->destroyed = true;
  s.destroyQueue.push_back(object.id());
}

void Engine::destroyNow(SceneObject object) {
  if (state_->data(object.id())) state_->freeObject(object.id());
}

void EngineState::flushDestroyed() {
  // Destroying may destroy more (onDestroy callbacks); loop until quiet.
  while (!destroyQueue.empty()) {
    std::vector<ObjectId> batch;
    batch.swap(destroyQueue);
    // An object may have gone already with its parent, earlier in the batch; its id then reads as
    // absent and is skipped.
    for (ObjectId id : batch)
      if (data(id)) freeObject(id);
  }
}

void EngineState::freeObject(ObjectId id) {
  ObjectData* d = data(id);
  if (!d) return;
  // Marked before any callback, so nothing called from here can activate the object again.
  d->destroyed = true;
  // Deactivate the tree first (onDisable everywhere), then onDestroy, children before parents.
  if (d->activeInScene) {
    propagateActive(id, false);
    d = data(id);
    if (!d) return;
  }
  std::vector<ObjectId> tree;
  collectTree(id, tree);
  // For a root A with children B and C the tree reads A, B, C, so components go in the order C, B,
  // A, and within an object the last added goes first.
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    ObjectData* od = data(*it);
    if (!od) continue;
    od->destroyed = true;
    std::vector<ComponentId> comps;
    for (auto& c : od->components) comps.push_back(c->id());
    for (auto cit = comps.rbegin(); cit != comps.rend(); ++cit)
      if (Component* c = component(*cit)) engine.removeComponent(*c);
  }
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    ObjectData* od = data(*it);
    if (!od) continue;
    // Systems hear of the object while its data still exists and its id still resolves.
    for (auto& s : systems) s->onObjectFreed(engine, *it);
    od = data(*it);
    if (!od) continue;
    // Only the top of the tree leaves a list that stays; the rest go with their parents (which
    // keeps freeing a parent of many children linear).
    ObjectData* parent = data(od->parent);
    if (*it == id || !parent || !parent->destroyed) detach(*od);
    Slot& slot = slots[it->index];
    slot.data.reset();
    // As with components, the new generation makes old ids read as absent before the slot goes to
    // its next tenant.
    if (++slot.generation == 0) slot.generation = 1;
    freeSlots.push_back(it->index);
    --liveObjects;
  }
}

void Engine::keepAcrossLoads(SceneObject object) {
  EngineState& s = *state_;
  ObjectData& d = s.checked(object.id());
  // The mark belongs on the topmost object, because unloadScene looks only at roots; keeping any
  // part therefore keeps the whole tree.
  ObjectData* top = &d;
  while (ObjectData* p = s.data(top->parent)) top = p;
  top->keep = true;
}

bool Engine::isKeptAcrossLoads(SceneObject object) const {
  const EngineState& s = *state_;
  ObjectData* d = s.data(object.id());
  while (d && !d->parent.isNull()) d = s.data(d->parent);
  return d && d->keep;
}

// ---- copying ------------------------------------------------------------------------------------

SceneObject EngineState::copyTree(ObjectId original, ObjectId parent, RemapTable& table, std::vector<ObjectId>& made) {
  // The references to source and copy stay valid while new slots are added: each ObjectData is its
  // own allocation, and only the pointers to it move.
  ObjectData& src = checked(original);
  // The copy is made dormant so that no callback runs on a half-copied tree; instantiate wakes it
  // once its references are right.
  SceneObject copy = engine.createDormant(src.name, SceneObject(parent));
  ObjectData& dst = *data(copy.id());
  dst.tag = src.tag;
  dst.activeFlag = src.activeFlag;
  dst.localPosition = src.localPosition;
  dst.localRotation = src.localRotation;
  dst.localEuler = src.localEuler;
  dst.localScale = src.localScale;
  table.objects[original] = copy.id();
  made.push_back(copy.id());
  for (auto& c : src.components) {
    const TypeInfo& t = c->type();
    if (!t.create) continue;
    auto fresh = t.create();
    fresh->enabled_ = c->enabled_;
    // Only described fields are carried over; anything else in the copy keeps its constructor's
    // value.
    for (auto& f : t.fields) f.copy(*c, *fresh);
    ComponentId old = c->id();
    Component* added = engine.addComponent(copy.id(), std::move(fresh));
    table.components[old] = added->id();
  }
  std::vector<ObjectId> kids = checked(original).children;
  for (ObjectId k : kids) copyTree(k, copy.id(), table, made);
  return copy;
}

SceneObject Engine::instantiate(SceneObject original, SceneObject parent) {
  EngineState& s = *state_;
  s.checked(original.id());
  RemapTable table;
  std::vector<ObjectId> made;
  Vec3 worldPos = original.position();
  Quat worldRot = original.rotation();
  Vec3 worldScale = original.worldScale();
  SceneObject copy = s.copyTree(original.id(), {}, table, made);
  // Needs the complete table, so it runs after the whole tree is copied: a field of the first
  // child may point at the second, whose copy did not exist while the first was being made.
  for (ObjectId id : made)
    for (auto& c : s.data(id)->components)
      for (auto& f : c->type().fields) f.remap(*c, table);
  ObjectData& d = *s.data(copy.id());
  // Under a parent the copy keeps the original's local pose, relative to its new parent. At the
  // root, local and world are the same, so it takes the world pose and appears where the original
  // is.
  if (parent) {
    s.attach(d, parent.id(), -1);
  } else {
    d.localPosition = worldPos;
    d.localRotation = worldRot;
    d.localEuler = worldRot.toEuler();
    d.localScale = worldScale;
  }
  // A copy of a dormant template (a prefab) under a live parent, or at the root, wakes now.
  ObjectData* p = s.data(d.parent);
  if (!p || !p->dormant) wake(copy);
  return copy;
}

// ---- finding ------------------------------------------------------------------------------------

namespace {
void splitPath(std::string_view path, std::vector<std::string_view>& parts) {
  std::size_t start = 0;
  // Empty parts are dropped, so "/A//B/" gives A and B just as "A/B" does. The parts are views
  // into `path` and last only as long as its text.
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    if (slash > start) parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
}

// Depth first in scene order; `visit` returns true to stop.
template <class Visit>
void walk(const EngineState& s, bool activeOnly, Visit&& visit) {
  // Pushed in reverse, so the first root is popped first; children are pushed the same way, which
  // gives scene order. Skipping an inactive object skips everything below it.
  std::vector<ObjectId> stack(s.roots.rbegin(), s.roots.rend());
  while (!stack.empty()) {
    ObjectId id = stack.back();
    stack.pop_back();
    ObjectData* d = s.data(id);
    if (!d || (activeOnly && (!d->activeInScene || d->destroyed))) continue;
    if (visit(*d)) return;
    for (auto it = d->children.rbegin(); it != d->children.rend(); ++it) stack.push_back(*it);
  }
}
}  // namespace

SceneObject Engine::find(std::string_view nameOrPath) const {
  const EngineState& s = *state_;
  SceneObject found;
  // A plain name matches at any depth; with a slash the first part must name a root and each
  // further part a direct child.
  if (nameOrPath.find('/') == std::string_view::npos) {
    walk(s, true, [&](const ObjectData& d) {
      if (d.name != nameOrPath) return false;
      found = SceneObject(d.id);
      return true;
    });
    return found;
  }
  std::vector<std::string_view> parts;
  splitPath(nameOrPath, parts);
  if (parts.empty()) return {};
  for (ObjectId r : s.roots) {
    ObjectData* d = s.data(r);
    if (!d || d->name != parts[0] || !d->activeInScene || d->destroyed) continue;
    ObjectData* cur = d;
    bool ok = true;
    for (std::size_t i = 1; i < parts.size() && ok; ++i) {
      ok = false;
      for (ObjectId c : cur->children) {
        ObjectData* cd = s.data(c);
        if (cd && cd->name == parts[i] && cd->activeInScene && !cd->destroyed) {
          cur = cd;
          ok = true;
          break;
        }
      }
    }
    if (ok) return SceneObject(cur->id);
  }
  return {};
}

std::vector<SceneObject> Engine::findAllWithTag(std::string_view tag) const {
  std::vector<SceneObject> out;
  walk(*state_, true, [&](const ObjectData& d) {
    if (d.tag == tag) out.push_back(SceneObject(d.id));
    return false;
  });
  return out;
}

SceneObject Engine::findWithTag(std::string_view tag) const {
  SceneObject found;
  walk(*state_, true, [&](const ObjectData& d) {
    if (d.tag != tag) return false;
    found = SceneObject(d.id);
    return true;
  });
  return found;
}

std::vector<SceneObject> Engine::roots() const {
  std::vector<SceneObject> out;
  // During an unload freed roots are still listed, so each one is checked.
  for (ObjectId r : state_->roots)
    if (state_->data(r)) out.push_back(SceneObject(r));
  return out;
}

std::vector<SceneObject> Engine::allObjects() const {
  std::vector<SceneObject> out;
  // Inactive objects are included; dormant roots are not, as they are not in the roots list.
  walk(*state_, false, [&](const ObjectData& d) {
    out.push_back(SceneObject(d.id));
    return false;
  });
  return out;
}

std::string Engine::describeObject(ObjectId id) const {
  ObjectData* d = state_->data(id);
  if (!d) return "(destroyed object)";
  return SceneObject(id).path();
}

// ---- scenes ---------------------------------------------------------------------------------------

void Engine::setSceneSource(std::unique_ptr<SceneSource> source) { state_->sceneSource = std::move(source); }
SceneSource* Engine::sceneSource() const { return state_->sceneSource.get(); }

void Engine::loadScene(std::string name) {
  // Only noted here and carried out near the end of the step; a second request before then
  // replaces the first.
  state_->pendingScene = std::move(name);
  state_->hasPendingScene = true;
}

bool Engine::loadSceneNow(std::string_view name) { return state_->performLoad(name); }

const std::string& Engine::sceneName() const { return state_->sceneName; }
void Engine::setSceneName(std::string name) { state_->sceneName = std::move(name); }

void EngineState::unloadScene() {
  // Freed roots stay listed until the pass ends (each erase would make this quadratic).
  unloading = true;
  for (ObjectId r : std::vector<ObjectId>(roots)) {
    ObjectData* d = data(r);
    if (d && !d->keep) freeObject(r);
  }
  unloading = false;
  std::erase_if(roots, [this](ObjectId r) { return data(r) == nullptr; });
  // Also frees objects inside kept trees that were waiting to be destroyed, so none of them
  // carries over into the new scene.
  flushDestroyed();
  compactLists();
}

bool EngineState::performLoad(std::string_view name) {
  if (!sceneSource) {
    log::error("scene " + std::string(name) + ": no scene source");
    return false;
  }
  std::string error;
  std::unique_ptr<PreparedScene> prepared;
  // The new scene is prepared before the old one is unloaded, so a missing or broken scene leaves
  // the current one running.
  try {
    prepared = sceneSource->prepare(name, error);
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (!prepared) {
    log::error("scene " + std::string(name) + " not loaded: " + error);
    return false;
  }
  unloadScene();
  // Name and load time are set first, so callbacks of the new objects already read the new scene's
  // values. An error while instantiating is logged by the guard; the systems are still told and
  // the load counts as done.
  sceneName = std::string(name);
  engine.time_.sceneLoadGameTime = engine.time_.gameTime;
  engine.guarded("scene " + sceneName, [&] { prepared->instantiate(engine); });
  for (auto& s : systems) engine.guarded("scene loaded", [&] { s->onSceneLoaded(engine); });
  return true;
}

// ---- transforms -----------------------------------------------------------------------------------

bool EngineState::takeTransformChanged(ObjectId id, std::uint32_t bit) {
  ObjectData* d = data(id);
  if (!d) return false;
  bool was = (d->changedBits & bit) != 0;
  // Clears only the bit asked for, so whoever reads another bit still sees the change: with bits
  // 3, taking 1 returns true and leaves 2.
  d->changedBits &= ~bit;
  return was;
}

void EngineState::setParent(ObjectId id, ObjectId parent, bool keepWorld) {
  ObjectData& d = checked(id);
  if (!parent.isNull()) {
    checked(parent);
    // A parent may not be the object itself or one of its descendants.
    for (ObjectId p = parent; !p.isNull(); p = data(p)->parent)
      if (p == id) throw EngineError("an object cannot become a child of itself or of its own child");
  }
  if (d.parent == parent) return;
  SceneObject g(id);
  // The world pose has to be read before the move; afterwards it would be worked out through the
  // new parent.
  Vec3 wp = g.position();
  Quat wr = g.rotation();
  Vec3 ws = g.worldScale();
  bool wasKept = d.keep;
  detach(d);
  attach(d, parent, -1);
  // Only a root carries the mark, so it is lost under a parent, whose own root then decides. A
  // child taken out of a kept tree becomes a root that is not kept.
  d.keep = parent.isNull() ? wasKept : false;
  if (keepWorld) {
    g.setPosition(wp);
    g.setRotation(wr);
    Vec3 ps = Vec3::one();
    if (ObjectData* p = data(parent)) ps = SceneObject(p->id).worldScale();
    // World scale divided by the parent's, axis by axis: 3 under a parent of 2 gives a local 1.5.
    // An axis on which the parent's scale is 0 takes the world value unchanged.
    auto safeDiv = [](float a, float b) { return b == 0 ? a : a / b; };
    d.localScale = {safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)};
  }
  markTransformChanged(d);
  if (d.dormant) return;
  bool parentActive = true;
  if (ObjectData* p = data(d.parent)) parentActive = p->activeInScene;
  // The new parent may be active where the old one was not, or the reverse, so the tree's state is
  // worked out again.
  propagateActive(id, parentActive);
}

}  // namespace engine
