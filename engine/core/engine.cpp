#include "engine/core/engine.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object_data.h"
#include "engine/core/registry.h"
#include "engine/platform/log.h"
#include "engine/store/kv_store.h"
#include "engine/core/scheduler.h"

namespace engine {

namespace {
Engine* g_current = nullptr;

struct FactoryEntry {
  int order;
  SystemFactory factory;
};
std::vector<FactoryEntry>& factories() {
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
  serial = (serial + 1) & 0x7ff;
  return (serial << 20) | 1u;
}
}  // namespace

Engine::Engine(EngineOptions options) : options_(std::move(options)), firstGeneration_(nextGenerationBase()) {
  previous_ = g_current;
  g_current = this;
  time_.fixedDeltaTime = options_.fixedDeltaTime;
  slots_.emplace_back();            // index 0 is never used, so {0, 0} is null
  componentSlots_.emplace_back();
  if (options_.dataDir.empty()) store_ = std::make_unique<KvStore>();
  else store_ = std::make_unique<KvStore>(options_.dataDir + "/castlebright.store");
  scheduler_ = std::make_unique<Scheduler>(*this);
  auto list = factories();
  std::stable_sort(list.begin(), list.end(), [](auto& a, auto& b) { return a.order < b.order; });
  for (auto& f : list) addSystem(f.factory());
}

Engine::~Engine() {
  // Take the world apart with its callbacks while every system still exists.
  for (ObjectId r : std::vector<ObjectId>(roots_)) {
    if (auto* d = data(r)) d->keep = false;
  }
  unloading_ = true;
  for (ObjectId r : std::vector<ObjectId>(roots_))
    if (data(r)) freeObject(r);
  unloading_ = false;
  std::erase_if(roots_, [this](ObjectId r) { return data(r) == nullptr; });
  // Dormant roots (prefab templates) are not in roots_; free whatever is left.
  for (std::uint32_t i = 1; i < slots_.size(); ++i)
    if (slots_[i].data && slots_[i].data->parent.isNull()) freeObject(slots_[i].data->id);
  scheduler_.reset();
  if (store_) store_->flush();
  // Systems go in the reverse of the order they were made: one made later may use an earlier one
  // (rendering and physics tell the input their queries) until it is gone.
  while (!systems_.empty()) {
    System& last = *systems_.back();
    auto it = systemsByType_.find(std::type_index(typeid(last)));
    if (it != systemsByType_.end() && it->second == &last) systemsByType_.erase(it);
    systems_.pop_back();
  }
  g_current = previous_;
}

Engine& Engine::current() {
  if (!g_current) throw EngineError("no engine is running");
  return *g_current;
}
Engine* Engine::currentOrNull() { return g_current; }

void Engine::addSystem(std::unique_ptr<System> system) {
  System& s = *system;
  systemsByType_[std::type_index(typeid(s))] = &s;
  systems_.push_back(std::move(system));
}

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
  realDeltaSeconds = std::max(0.0, realDeltaSeconds);
  // 1. clocks
  time_.frameCount++;
  time_.realDeltaTime = static_cast<float>(realDeltaSeconds);
  time_.realTime += realDeltaSeconds;
  double gameDelta = std::min(realDeltaSeconds, static_cast<double>(time_.maxDeltaTime)) * time_.timeScale;
  time_.deltaTime = static_cast<float>(gameDelta);
  time_.gameTime += gameDelta;

  walkingLive_ = true;
  // 2. input
  for (auto& s : systems_) guarded("input", [&] { s->onInput(*this); });

  // 3. first frame of behaviours enabled since the last frame, then the physics steps
  runFirstFrames();
  physicsBank_ += gameDelta;
  const double stepSeconds = time_.fixedDeltaTime;
  int steps = 0;
  while (physicsBank_ + stepSeconds * 1e-6 >= stepSeconds && steps < options_.maxPhysicsStepsPerFrame) {
    physicsBank_ -= stepSeconds;
    ++steps;
    const std::size_t n = live_.size();
    for (std::size_t i = 0; i < n; ++i) {
      Behaviour* b = live_[i];
      if (!b || !b->started_ || !b->live_) continue;
      guarded(*b, "onPhysicsStep", [b] { b->onPhysicsStep(); });
    }
    for (auto& s : systems_) guarded("physics step", [&] { s->onPhysicsStep(*this, static_cast<float>(stepSeconds)); });
  }
  if (steps == options_.maxPhysicsStepsPerFrame) physicsBank_ = std::min(physicsBank_, stepSeconds);

  // 4. first frame (for those enabled during the physics steps), then every frame
  runFirstFrames();
  {
    const std::size_t n = live_.size();
    for (std::size_t i = 0; i < n; ++i) {
      Behaviour* b = live_[i];
      if (!b || !b->started_ || !b->live_) continue;
      guarded(*b, "onFrame", [b] { b->onFrame(); });
    }
  }

  // 5. delayed calls and sequences
  scheduler_->runDue();

  // 6. tweens, then late systems
  for (auto& s : systems_) guarded("tweens", [&] { s->onTweens(*this); });
  for (auto& s : systems_) guarded("late frame", [&] { s->onLateFrame(*this); });
  store_->tick(time_.realTime);

  // 7. destroyed objects and removed components
  walkingLive_ = false;
  flushDestroyed();
  compactLists();

  // 8. scene load
  if (hasPendingScene_) {
    hasPendingScene_ = false;
    std::string name = std::move(pendingScene_);
    performLoad(name);
  }

  // 9. rendering
  if (options_.rendering)
    for (auto& s : systems_) guarded("render", [&] { s->onRender(*this); });
}

void Engine::runFirstFrames() {
  while (!startQueue_.empty()) {
    std::vector<ComponentId> starting;
    starting.swap(startQueue_);
    for (ComponentId id : starting) {
      // A behaviour disabled or destroyed since it was queued is skipped (queued again on enable).
      auto* b = static_cast<Behaviour*>(component(id));
      if (!b || !b->live_ || b->started_) continue;
      b->started_ = true;
      guarded(*b, "onFirstFrame", [b] { b->onFirstFrame(); });
    }
  }
}

// ---- object storage ---------------------------------------------------------------------------

Engine::ObjectData* Engine::data(ObjectId id) const {
  if (id.index == 0 || id.index >= slots_.size()) return nullptr;
  const Slot& s = slots_[id.index];
  if (s.generation != id.generation || !s.data) return nullptr;
  return s.data.get();
}

Engine::ObjectData& Engine::checked(ObjectId id) const {
  ObjectData* d = data(id);
  if (!d) throw EngineError(id.isNull() ? "use of an empty object reference" : "use of a destroyed object");
  return *d;
}

Component* resolveComponent(ComponentId id) {
  Engine* e = Engine::currentOrNull();
  return e ? e->component(id) : nullptr;
}

void throwDeadComponent() { throw EngineError("use of a missing or destroyed component"); }

Component* Engine::component(ComponentId id) const {
  if (id.index == 0 || id.index >= componentSlots_.size()) return nullptr;
  const ComponentSlot& s = componentSlots_[id.index];
  if (s.generation != id.generation || !s.component) return nullptr;
  return s.component;
}

ObjectId Engine::allocate(std::string name, ObjectId parent, bool dormant) {
  std::uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
    slots_.back().generation = firstGeneration_;
  }
  Slot& s = slots_[index];
  s.data = std::make_unique<ObjectData>();
  ObjectId id{index, s.generation};
  s.data->id = id;
  s.data->name = std::move(name);
  s.data->dormant = dormant;
  ++liveObjects_;
  if (ObjectData* p = data(parent)) {
    attach(*s.data, parent, -1);
    if (p->dormant) s.data->dormant = true;
  } else if (!s.data->dormant) {
    roots_.push_back(id);
  }
  return id;
}

SceneObject Engine::createObject(std::string name, SceneObject parent) {
  ObjectId id = allocate(std::move(name), parent.id(), false);
  ObjectData& d = *data(id);
  if (d.dormant) return SceneObject(id);
  bool parentActive = true;
  if (ObjectData* p = data(d.parent)) parentActive = p->activeInScene;
  d.activeInScene = parentActive && d.activeFlag;
  return SceneObject(id);
}

SceneObject Engine::createDormant(std::string name, SceneObject parent) {
  return SceneObject(allocate(std::move(name), parent.id(), true));
}

void Engine::wake(SceneObject root) {
  ObjectData& d = checked(root.id());
  if (!d.dormant) return;
  std::vector<ObjectId> tree;
  collectTree(d.id, tree);
  for (ObjectId id : tree) data(id)->dormant = false;
  if (d.parent.isNull()) roots_.push_back(d.id);
  bool parentActive = true;
  if (ObjectData* p = data(d.parent)) parentActive = p->activeInScene;
  propagateActive(d.id, parentActive);
}

void Engine::collectTree(ObjectId id, std::vector<ObjectId>& out) const {
  ObjectData* d = data(id);
  if (!d) return;
  out.push_back(id);
  for (ObjectId c : d->children) collectTree(c, out);
}

void Engine::detach(ObjectData& d) {
  if (ObjectData* p = data(d.parent)) {
    auto& ch = p->children;
    ch.erase(std::remove(ch.begin(), ch.end(), d.id), ch.end());
  } else if (!unloading_) {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), d.id), roots_.end());
  }
  d.parent = {};
}

void Engine::attach(ObjectData& d, ObjectId parent, int index) {
  d.parent = parent;
  std::vector<ObjectId>* list = &roots_;
  if (ObjectData* p = data(parent)) list = &p->children;
  else d.parent = {};
  if (d.parent.isNull() && d.dormant) return;  // dormant roots are listed when woken
  if (index < 0 || index > static_cast<int>(list->size())) list->push_back(d.id);
  else list->insert(list->begin() + index, d.id);
}

// ---- activation and the component lifecycle --------------------------------------------------

void Engine::setActive(ObjectId id, bool active) {
  ObjectData& d = checked(id);
  if (d.activeFlag == active) return;
  d.activeFlag = active;
  if (d.dormant) return;
  bool parentActive = true;
  if (ObjectData* p = data(d.parent)) parentActive = p->activeInScene;
  propagateActive(id, parentActive);
}

void Engine::propagateActive(ObjectId id, bool parentActive) {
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
      d = data(id);
      if (!d) return;
      if (d->activeInScene != now) return;  // a callback flipped it again; that call finished the job
    }
  }
  std::vector<ObjectId> kids = d->children;
  for (ObjectId k : kids) {
    ObjectData* cur = data(id);
    if (!cur) return;
    propagateActive(k, cur->activeInScene);
  }
}

void Engine::activateComponent(Component& c) {
  ComponentId cid = c.id();
  if (!c.created_) {
    c.created_ = true;
    guarded(c, "onCreate", [&] { c.onCreate(); });
    if (!component(cid)) return;
  }
  ObjectData* d = data(c.objectId());
  if (!d || !d->activeInScene || !c.enabled_ || c.live_) return;
  c.live_ = true;
  if (c.isBehaviour_) listBehaviour(static_cast<Behaviour&>(c));
  guarded(c, "onEnable", [&] { c.onEnable(); });
}

void Engine::deactivateComponent(Component& c) {
  if (!c.live_) return;
  c.live_ = false;
  if (c.isBehaviour_) unlistBehaviour(static_cast<Behaviour&>(c));
  ObjectData* d = data(c.objectId());
  // Deactivating or destroying the object ends its behaviours' sequences; disabling does not.
  if (c.isBehaviour_ && d && (!d->activeInScene || d->destroyed)) scheduler_->forget(c.id());
  guarded(c, "onDisable", [&] { c.onDisable(); });
}

void Engine::listBehaviour(Behaviour& b) {
  if (b.updateIndex_ < 0) {
    b.updateIndex_ = static_cast<int>(live_.size());
    live_.push_back(&b);
  }
  if (!b.started_) startQueue_.push_back(b.id());
}

void Engine::unlistBehaviour(Behaviour& b) {
  if (b.updateIndex_ >= 0) {
    live_[static_cast<std::size_t>(b.updateIndex_)] = nullptr;
    b.updateIndex_ = -1;
    liveHoles_ = true;
  }
}

void Engine::compactLists() {
  if (!liveHoles_ || walkingLive_) return;
  std::size_t w = 0;
  for (std::size_t r = 0; r < live_.size(); ++r) {
    if (!live_[r]) continue;
    live_[w] = live_[r];
    live_[w]->updateIndex_ = static_cast<int>(w);
    ++w;
  }
  live_.resize(w);
  liveHoles_ = false;
}

void Component::setEnabled(bool enabled) {
  Engine* e = Engine::currentOrNull();
  if (!e) {
    enabled_ = enabled;
    return;
  }
  e->setComponentEnabled(*this, enabled);
}

void Engine::setComponentEnabled(Component& c, bool enabled) {
  if (c.enabled_ == enabled) return;
  c.enabled_ = enabled;
  ObjectData* d = data(c.objectId());
  if (!d || d->dormant || !d->activeInScene || c.destroying_) return;
  if (enabled) activateComponent(c);
  else deactivateComponent(c);
}

Component* Engine::addComponent(ObjectId object, std::unique_ptr<Component> comp) {
  ObjectData& d = checked(object);
  std::uint32_t index;
  if (!freeComponentSlots_.empty()) {
    index = freeComponentSlots_.back();
    freeComponentSlots_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(componentSlots_.size());
    componentSlots_.emplace_back();
    componentSlots_.back().generation = firstGeneration_;
  }
  Component* c = comp.get();
  componentSlots_[index].component = c;
  c->id_ = ComponentId{index, componentSlots_[index].generation};
  c->owner_ = object;
  c->typeInfo_ = &c->type();
  d.components.push_back(std::move(comp));
  if (!d.dormant && d.activeInScene) activateComponent(*c);
  return component(ComponentId{index, componentSlots_[index].generation});
}

void Engine::removeComponent(Component& c) {
  ObjectData* d = data(c.objectId());
  if (!d || c.destroying_) return;
  c.destroying_ = true;
  ComponentId cid = c.id();
  if (c.live_) deactivateComponent(c);
  // Its sequences end now (their frames may point at it); its delayed calls need no walk over
  // every listed call: they are skipped and swept once their owner's id reads as gone.
  if (c.isBehaviour_) scheduler_->stopAll(cid);
  if (c.created_) guarded(c, "onDestroy", [&] { c.onDestroy(); });
  d = data(c.objectId());
  if (!d) return;
  componentSlots_[cid.index].component = nullptr;
  if (++componentSlots_[cid.index].generation == 0) componentSlots_[cid.index].generation = 1;
  freeComponentSlots_.push_back(cid.index);
  auto it = std::find_if(d->components.begin(), d->components.end(), [&](auto& p) { return p.get() == &c; });
  if (it != d->components.end()) {
    std::unique_ptr<Component> owned = std::move(*it);
    d->components.erase(it);
  }
}

// ---- destruction ------------------------------------------------------------------------------

void Engine::destroy(SceneObject object, float delaySeconds) {
  ObjectData* d = data(object.id());
  if (!d) return;
  if (delaySeconds > 0) {
    scheduler_->destroyLater(object.id(), delaySeconds);
    return;
  }
  if (d->destroyed) return;
  d->destroyed = true;
  destroyQueue_.push_back(object.id());
}

void Engine::destroyNow(SceneObject object) {
  if (data(object.id())) freeObject(object.id());
}

void Engine::flushDestroyed() {
  // Destroying may destroy more (onDestroy callbacks); loop until quiet.
  while (!destroyQueue_.empty()) {
    std::vector<ObjectId> batch;
    batch.swap(destroyQueue_);
    for (ObjectId id : batch)
      if (data(id)) freeObject(id);
  }
}

void Engine::freeObject(ObjectId id) {
  ObjectData* d = data(id);
  if (!d) return;
  d->destroyed = true;
  // Deactivate the tree first (onDisable everywhere), then onDestroy, children before parents.
  if (d->activeInScene) {
    propagateActive(id, false);
    d = data(id);
    if (!d) return;
  }
  std::vector<ObjectId> tree;
  collectTree(id, tree);
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    ObjectData* od = data(*it);
    if (!od) continue;
    od->destroyed = true;
    std::vector<ComponentId> comps;
    for (auto& c : od->components) comps.push_back(c->id());
    for (auto cit = comps.rbegin(); cit != comps.rend(); ++cit)
      if (Component* c = component(*cit)) removeComponent(*c);
  }
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    ObjectData* od = data(*it);
    if (!od) continue;
    for (auto& s : systems_) s->onObjectFreed(*this, *it);
    od = data(*it);
    if (!od) continue;
    // Only the top of the tree leaves a list that stays; the rest go with their parents (which
    // keeps freeing a parent of many children linear).
    ObjectData* parent = data(od->parent);
    if (*it == id || !parent || !parent->destroyed) detach(*od);
    Slot& slot = slots_[it->index];
    slot.data.reset();
    if (++slot.generation == 0) slot.generation = 1;
    freeSlots_.push_back(it->index);
    --liveObjects_;
  }
}

void Engine::keepAcrossLoads(SceneObject object) {
  ObjectData& d = checked(object.id());
  ObjectData* top = &d;
  while (ObjectData* p = data(top->parent)) top = p;
  top->keep = true;
}

bool Engine::isKeptAcrossLoads(SceneObject object) const {
  ObjectData* d = data(object.id());
  while (d && !d->parent.isNull()) d = data(d->parent);
  return d && d->keep;
}

// ---- copying ------------------------------------------------------------------------------------

SceneObject Engine::copyTree(ObjectId original, ObjectId parent, RemapTable& table, std::vector<ObjectId>& made) {
  ObjectData& src = checked(original);
  SceneObject copy = createDormant(src.name, SceneObject(parent));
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
    for (auto& f : t.fields) f.copy(*c, *fresh);
    ComponentId old = c->id();
    Component* added = addComponent(copy.id(), std::move(fresh));
    table.components[old] = added->id();
  }
  std::vector<ObjectId> kids = checked(original).children;
  for (ObjectId k : kids) copyTree(k, copy.id(), table, made);
  return copy;
}

SceneObject Engine::instantiate(SceneObject original, SceneObject parent) {
  ObjectData& src = checked(original.id());
  RemapTable table;
  std::vector<ObjectId> made;
  Vec3 worldPos = original.position();
  Quat worldRot = original.rotation();
  Vec3 worldScale = original.worldScale();
  (void)src;
  SceneObject copy = copyTree(original.id(), {}, table, made);
  for (ObjectId id : made)
    for (auto& c : data(id)->components)
      for (auto& f : c->type().fields) f.remap(*c, table);
  ObjectData& d = *data(copy.id());
  if (parent) {
    attach(d, parent.id(), -1);
  } else {
    d.localPosition = worldPos;
    d.localRotation = worldRot;
    d.localEuler = worldRot.toEuler();
    d.localScale = worldScale;
  }
  // A copy of a dormant template (a prefab) under a live parent, or at the root, wakes now.
  ObjectData* p = data(d.parent);
  if (!p || !p->dormant) wake(copy);
  return copy;
}

// ---- finding ------------------------------------------------------------------------------------

namespace {
void splitPath(std::string_view path, std::vector<std::string_view>& parts) {
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    if (slash > start) parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
}
}  // namespace

template <class Visit>
void Engine::walk(bool activeOnly, Visit&& visit) const {
  // Depth first in scene order; `visit` returns true to stop.
  std::vector<ObjectId> stack(roots_.rbegin(), roots_.rend());
  while (!stack.empty()) {
    ObjectId id = stack.back();
    stack.pop_back();
    ObjectData* d = data(id);
    if (!d || (activeOnly && (!d->activeInScene || d->destroyed))) continue;
    if (visit(*d)) return;
    for (auto it = d->children.rbegin(); it != d->children.rend(); ++it) stack.push_back(*it);
  }
}

SceneObject Engine::find(std::string_view nameOrPath) const {
  SceneObject found;
  if (nameOrPath.find('/') == std::string_view::npos) {
    walk(true, [&](const ObjectData& d) {
      if (d.name != nameOrPath) return false;
      found = SceneObject(d.id);
      return true;
    });
    return found;
  }
  std::vector<std::string_view> parts;
  splitPath(nameOrPath, parts);
  if (parts.empty()) return {};
  for (ObjectId r : roots_) {
    ObjectData* d = data(r);
    if (!d || d->name != parts[0] || !d->activeInScene || d->destroyed) continue;
    ObjectData* cur = d;
    bool ok = true;
    for (std::size_t i = 1; i < parts.size() && ok; ++i) {
      ok = false;
      for (ObjectId c : cur->children) {
        ObjectData* cd = data(c);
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
  walk(true, [&](const ObjectData& d) {
    if (d.tag == tag) out.push_back(SceneObject(d.id));
    return false;
  });
  return out;
}

SceneObject Engine::findWithTag(std::string_view tag) const {
  SceneObject found;
  walk(true, [&](const ObjectData& d) {
    if (d.tag != tag) return false;
    found = SceneObject(d.id);
    return true;
  });
  return found;
}

std::vector<SceneObject> Engine::roots() const {
  std::vector<SceneObject> out;
  for (ObjectId r : roots_)
    if (data(r)) out.push_back(SceneObject(r));
  return out;
}

std::vector<SceneObject> Engine::allObjects() const {
  std::vector<SceneObject> out;
  walk(false, [&](const ObjectData& d) {
    out.push_back(SceneObject(d.id));
    return false;
  });
  return out;
}

std::string Engine::describeObject(ObjectId id) const {
  ObjectData* d = data(id);
  if (!d) return "(destroyed object)";
  return SceneObject(id).path();
}

// ---- scenes ---------------------------------------------------------------------------------------

void Engine::setSceneSource(std::unique_ptr<SceneSource> source) { sceneSource_ = std::move(source); }

void Engine::loadScene(std::string name) {
  pendingScene_ = std::move(name);
  hasPendingScene_ = true;
}

bool Engine::loadSceneNow(std::string_view name) { return performLoad(name); }

void Engine::setSceneName(std::string name) { sceneName_ = std::move(name); }

void Engine::unloadScene() {
  // Freed roots stay listed until the pass ends (each erase would make this quadratic).
  unloading_ = true;
  for (ObjectId r : std::vector<ObjectId>(roots_)) {
    ObjectData* d = data(r);
    if (d && !d->keep) freeObject(r);
  }
  unloading_ = false;
  std::erase_if(roots_, [this](ObjectId r) { return data(r) == nullptr; });
  flushDestroyed();
  compactLists();
}

bool Engine::performLoad(std::string_view name) {
  if (!sceneSource_) {
    log::error("scene " + std::string(name) + ": no scene source");
    return false;
  }
  std::string error;
  std::unique_ptr<PreparedScene> prepared;
  try {
    prepared = sceneSource_->prepare(name, error);
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (!prepared) {
    log::error("scene " + std::string(name) + " not loaded: " + error);
    return false;
  }
  unloadScene();
  sceneName_ = std::string(name);
  time_.sceneLoadGameTime = time_.gameTime;
  guarded("scene " + sceneName_, [&] { prepared->instantiate(*this); });
  for (auto& s : systems_) guarded("scene loaded", [&] { s->onSceneLoaded(*this); });
  return true;
}

// ---- transforms -----------------------------------------------------------------------------------

void Engine::markTransformChanged(ObjectData& d) {
  d.changedBits = ~0u;
  for (ObjectId c : d.children)
    if (ObjectData* cd = data(c)) markTransformChanged(*cd);
}

bool Engine::takeTransformChanged(ObjectId id, std::uint32_t bit) {
  ObjectData* d = data(id);
  if (!d) return false;
  bool was = (d->changedBits & bit) != 0;
  d->changedBits &= ~bit;
  return was;
}

void Engine::setParent(ObjectId id, ObjectId parent, bool keepWorld) {
  ObjectData& d = checked(id);
  if (!parent.isNull()) {
    checked(parent);
    // A parent may not be the object itself or one of its descendants.
    for (ObjectId p = parent; !p.isNull(); p = data(p)->parent)
      if (p == id) throw EngineError("an object cannot become a child of itself or of its own child");
  }
  if (d.parent == parent) return;
  SceneObject g(id);
  Vec3 wp = g.position();
  Quat wr = g.rotation();
  Vec3 ws = g.worldScale();
  bool wasKept = d.keep;
  detach(d);
  attach(d, parent, -1);
  d.keep = parent.isNull() ? wasKept : false;
  if (keepWorld) {
    g.setPosition(wp);
    g.setRotation(wr);
    Vec3 ps = Vec3::one();
    if (ObjectData* p = data(parent)) ps = SceneObject(p->id).worldScale();
    auto safeDiv = [](float a, float b) { return b == 0 ? a : a / b; };
    d.localScale = {safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)};
  }
  markTransformChanged(d);
  if (d.dormant) return;
  bool parentActive = true;
  if (ObjectData* p = data(d.parent)) parentActive = p->activeInScene;
  propagateActive(id, parentActive);
}

}  // namespace engine
