#pragma once
// The engine's internals, for engine/ only: its .cpp files and the engine modules include this;
// game code and tests go through engine.h, SceneObject and Ref. Here live the object and component
// storage with its allocation (an object's record is in object_data.h), the lists the frame walks,
// the destroy queue, the scene in play and the systems. An Engine keeps one EngineState;
// internals(engine) reaches it (transient: do not store the reference past the engine).
#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/object_data.h"
#include "engine/core/registry.h"

namespace engine {

struct EngineState {
  explicit EngineState(Engine& owner);
  ~EngineState();
  static EngineState& of(const Engine& e) { return *e.state_; }
  Engine& engine;

  // ---- Object and component storage -------------------------------------------------------
  // Slot 0 is never used, so {0, 0} is null. A freed slot's generation moves on, so a handle
  // to what it held reads as absent.
  ObjectData* data(ObjectId id) const { return lookupObject(slots, id); }  // nullptr when gone
  ObjectData& checked(ObjectId id) const;  // raises EngineError when gone
  Component* component(ComponentId id) const {  // nullptr when gone
    if (id.index == 0 || id.index >= componentSlots.size()) return nullptr;
    const ComponentSlot& s = componentSlots[id.index];
    return s.generation == id.generation ? s.component : nullptr;
  }
  ObjectId allocate(std::string name, ObjectId parent, bool dormant);
  void detach(ObjectData& d);
  void attach(ObjectData& d, ObjectId parent, int index);
  void collectTree(ObjectId id, std::vector<ObjectId>& out) const;
  SceneObject copyTree(ObjectId original, ObjectId parent, RemapTable& table, std::vector<ObjectId>& made);

  using Slot = ObjectSlot;
  struct ComponentSlot {
    std::uint32_t generation = 1;
    Component* component = nullptr;
  };
  std::uint32_t firstGeneration;  // generation of a fresh slot (see nextGenerationBase)
  ObjectTable objects;
  std::vector<Slot>& slots = objects.slots;
  std::vector<std::uint32_t> freeSlots;
  std::vector<ComponentSlot> componentSlots;
  std::vector<std::uint32_t> freeComponentSlots;
  std::vector<ObjectId> roots;
  std::size_t liveObjects = 0;
  // Moves on whenever an object is put under a parent (or at the top): systems that cache
  // something worked out from the hierarchy compare it.
  std::uint64_t hierarchyChanges = 0;

  // ---- Activation and the component lifecycle ---------------------------------------------
  void setActive(ObjectId id, bool active);
  void propagateActive(ObjectId id, bool parentActive);
  void setComponentEnabled(Component& c, bool enabled);
  void activateComponent(Component& c);
  void deactivateComponent(Component& c);
  void listBehaviour(Behaviour& b);
  void unlistBehaviour(Behaviour& b);
  void compactLists();
  void runFirstFrames();
  // Live behaviours that override `bit` (one callback::k... bit), over the whole world.
  std::uint32_t liveWith(std::uint16_t bit) const { return liveCount[std::countr_zero(bit)]; }
  // The callbacks the component's class overrides (callback::k...).
  static std::uint16_t callbacksOf(const Component& c) { return c.callbacks_; }

  // The live behaviours that override onFrame, and those that override onPhysicsStep, each in
  // the order they were enabled (null = removed during a walk, compacted at the end of the frame).
  std::vector<Behaviour*> frameList;
  std::vector<Behaviour*> physicsList;
  std::uint32_t liveCount[callback::kKinds] = {};
  // Enabled, onFirstFrame not yet run. Ids, so one destroyed before its first frame needs no
  // search of the queue: it reads as gone.
  std::vector<ComponentId> startQueue;
  bool liveHoles = false;
  // Set while step() walks the lists by index: a scene loaded now from a callback leaves holes that
  // the end of the frame compacts, so the walk's indices stay right.
  bool walkingLive = false;

  // ---- Destruction ------------------------------------------------------------------------
  void freeObject(ObjectId id);  // callbacks, then frees the tree
  void flushDestroyed();
  std::vector<ObjectId> destroyQueue;

  // ---- Transforms -------------------------------------------------------------------------
  // Bit per consumer that wants to know a transform changed (object_data.h).
  static constexpr std::uint32_t kTransformChangedPhysics = engine::kTransformChangedPhysics;
  static constexpr std::uint32_t kTransformChangedRender = engine::kTransformChangedRender;
  bool takeTransformChanged(ObjectId id, std::uint32_t bit);
  void markTransformChanged(ObjectData& d) { engine::markTransformChanged(objects, d); }
  void setParent(ObjectId id, ObjectId parent, bool keepWorld);

  // ---- Scenes -----------------------------------------------------------------------------
  void unloadScene();
  bool performLoad(std::string_view name);
  std::unique_ptr<SceneSource> sceneSource;
  std::string sceneName;
  std::string pendingScene;
  bool hasPendingScene = false;
  bool unloading = false;  // roots are dropped from `roots` in one pass after a bulk unload

  // ---- The frame's helpers ----------------------------------------------------------------
  double physicsBank = 0;
  std::vector<std::unique_ptr<System>> systems;
  std::unique_ptr<KvStore> store;
  std::unique_ptr<Scheduler> scheduler;
};

inline EngineState& internals(const Engine& engine) { return EngineState::of(engine); }

}  // namespace engine
