#pragma once
// Engine: the object world, the clocks, the frame loop and the scene in play. One Engine is
// current at a time (the one constructed last and not yet destroyed); handles and the free
// functions at the end of this file go to it. Main thread only.
//
// The frame, Engine::step(realSeconds), in this fixed order:
//   1. clocks: real time += real seconds; game delta = min(real, maxDeltaTime) * timeScale
//   2. input: systems' onInput. The input module (engine/input, the first system) dispatches
//      the queued pointer and key events: a press goes to the UI toolkit first, then to the
//      collider under the pointer, whose behaviours get the pointer callbacks. Then the UI's
//      own input work (layout, the pressed control's look).
//   3. onFirstFrame of behaviours enabled since the last frame; then physics steps: while a whole
//      fixedDeltaTime of game time is banked (at most 8 a frame): onPhysicsStep of every live
//      behaviour, then systems' onPhysicsStep (the Box2D step and its trigger-begin,
//      trigger-stay and trigger-end callbacks, in that order)
//   4. onFirstFrame of behaviours enabled during the physics steps, then onFrame of every live one
//   5. due delayed calls, then due timed sequences, in the order they were scheduled
//   6. systems' onTweens (the tween system), then onLateFrame (animation, particles, audio, store)
//   7. objects destroyed during the frame (and components removed) are taken apart
//   8. a scene load asked for during the frame happens
//   9. systems' onRender (skipped when nothing renders)
// Walks over behaviours use the list as it stood at the start of the walk and skip what was
// disabled or destroyed during it; what is enabled during a walk joins at the next frame. Each
// walk lists only the behaviours whose class overrides its callback (onFrame, onPhysicsStep),
// in the order they were enabled; trigger callbacks go only to behaviours that override them.
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/core/math.h"
#include "engine/core/clock.h"

namespace engine {

class KvStore;
class Scheduler;
struct EngineState;

// A module that takes part in the frame (physics, tweens, rendering, audio ...).
class System {
 public:
  virtual ~System() = default;
  virtual void onInput(Engine&) {}
  virtual void onPhysicsStep(Engine&, float stepSeconds) { (void)stepSeconds; }
  virtual void onTweens(Engine&) {}
  virtual void onLateFrame(Engine&) {}
  virtual void onRender(Engine&) {}
  // An object is about to be freed (after its components' onDestroy).
  virtual void onObjectFreed(Engine&, ObjectId) {}
  virtual void onSceneLoaded(Engine&) {}
};

// Scene data prepared for loading: parsed and checked, not yet in the world.
class PreparedScene {
 public:
  virtual ~PreparedScene() = default;
  // Builds the scene's objects in the engine (all dormant), then wakes them.
  virtual void instantiate(Engine& engine) = 0;
};

// Where scenes come from (the JSON scene loader).
class SceneSource {
 public:
  virtual ~SceneSource() = default;
  // Returns nullptr and sets `error` (one line) when the scene cannot be loaded.
  virtual std::unique_ptr<PreparedScene> prepare(std::string_view sceneName, std::string& error) = 0;
};

struct EngineOptions {
  double fixedDeltaTime = 0.02;
  int maxPhysicsStepsPerFrame = 8;
  std::string contentDir;  // scenes, prefabs and art; empty = the built-in default
  std::string dataDir;     // where the store file lives; empty = in-memory store
  bool rendering = true;   // false: systems' onRender is not called
};

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& current();  // raises EngineError when there is none
  static Engine* currentOrNull();

  const EngineOptions& options() const { return options_; }

  // ---- Frame ------------------------------------------------------------------------------
  void step(double realDeltaSeconds);
  const Time& time() const { return time_; }
  void setTimeScale(float scale);
  // Set by any system that asks the application to quit (application services).
  bool quitRequested() const { return quitRequested_; }
  void requestQuit() { quitRequested_ = true; }

  // ---- Objects ----------------------------------------------------------------------------
  SceneObject createObject(std::string name = "Object", SceneObject parent = {});
  // A dormant object takes no part in the frame and gets no callbacks until wake(root); used to
  // build whole trees (scenes, copies) before any behaviour sees them.
  SceneObject createDormant(std::string name, SceneObject parent = {});
  void wake(SceneObject root);
  // Copies an object tree with the described fields of its components. References inside the
  // tree point into the copy. Without a parent the copy is a root at the original's world pose;
  // with one it keeps the original's local pose under the new parent.
  SceneObject instantiate(SceneObject original, SceneObject parent = {});
  // Destroys at the end of this frame, or after `delaySeconds` of game time.
  void destroy(SceneObject object, float delaySeconds = 0);
  // Destroys now: callbacks run and the handle reads as absent on return.
  void destroyNow(SceneObject object);
  // Keeps a root object (and its tree) across scene loads.
  void keepAcrossLoads(SceneObject object);
  bool isKeptAcrossLoads(SceneObject object) const;

  // Finding active objects. find("Name") matches any active object by name, in scene order;
  // find("A/B/C") walks from a root named A; a leading '/' is allowed.
  SceneObject find(std::string_view nameOrPath) const;
  SceneObject findWithTag(std::string_view tag) const;
  std::vector<SceneObject> findAllWithTag(std::string_view tag) const;
  std::vector<SceneObject> roots() const;
  // Every object in scene order (depth first), active or not, dormant excluded.
  std::vector<SceneObject> allObjects() const;
  std::size_t objectCount() const;

  // ---- Components (SceneObject::add and friends end here) ----------------------------------
  Component* addComponent(ObjectId object, std::unique_ptr<Component> component);
  void removeComponent(Component& component);  // now
  Component* component(ComponentId id) const;

  // ---- Scenes -----------------------------------------------------------------------------
  void setSceneSource(std::unique_ptr<SceneSource> source);
  SceneSource* sceneSource() const;
  // Loads at the end of this frame; a scene that fails to load logs one line and the current one
  // stays.
  void loadScene(std::string name);
  // Loads now (between frames): false and one log line on failure.
  bool loadSceneNow(std::string_view name);
  const std::string& sceneName() const;
  // Names the scene in play without loading one (tests that build objects by hand).
  void setSceneName(std::string name);

  // ---- Systems, store, scheduler ----------------------------------------------------------
  void addSystem(std::unique_ptr<System> system);
  // The engine's system of type S; nullptr when it has none. Transient.
  // Each system type has a small number of its own, handed out once per process, so finding
  // one is an index into a list rather than a hash of the type's name.
  template <class S>
  S* system() const {
    static const std::size_t slot = systemSlotOf(std::type_index(typeid(S)));
    return slot < systemSlots_.size() ? static_cast<S*>(systemSlots_[slot]) : nullptr;
  }
  KvStore& store();
  // The timed sequences and delayed calls (engine/core/scheduler.h).
  Scheduler& scheduler();

  // Runs f, logging one line ("<what>: <error>") if it throws. Returns false when it threw.
  template <class F>
  bool guarded(std::string_view what, F&& f) {
    try {
      f();
      return true;
    } catch (const std::exception& e) {
      reportError(what, e.what());
    } catch (...) {
      reportError(what, "unknown error");
    }
    return false;
  }
  // The same for a component's callback: logs "<Type>.<callback> on <path>: <error>". The text is
  // only built when something went wrong, so this is cheap on the hot paths.
  // The callback may destroy the component before it throws, so what the message needs is
  // taken first.
  template <class F>
  bool guarded(const Component& c, const char* callback, F&& f) {
    const TypeInfo* type = c.typeInfo_ ? c.typeInfo_ : &c.type();
    const ObjectId object = c.objectId();
    try {
      f();
      return true;
    } catch (const std::exception& e) {
      reportComponentError(*type, object, callback, e.what());
    } catch (...) {
      reportComponentError(*type, object, callback, "unknown error");
    }
    return false;
  }
  void reportError(std::string_view what, std::string_view message);
  void reportComponentError(const TypeInfo& type, ObjectId object, const char* callback, std::string_view message);
  std::string describeObject(ObjectId id) const;  // the object's path, for log lines

 private:
  // The object storage, the lists the frame walks, the scene in play and the systems live in
  // EngineState (engine/core/engine_internal.h), which engine modules reach with internals().
  friend struct EngineState;
  static std::size_t systemSlotOf(std::type_index type);

  EngineOptions options_;
  Time time_;
  bool quitRequested_ = false;
  std::unique_ptr<EngineState> state_;
  Engine* previous_ = nullptr;
  std::vector<System*> systemSlots_;  // by the types' numbers; null where the engine has none
};

// Registers a System type that every Engine creates at construction. `order` sorts the systems
// (lower first): they are made in that order, run in it within each frame phase, and are
// destroyed in the reverse order.
using SystemFactory = std::unique_ptr<System> (*)();
void registerSystemFactory(int order, SystemFactory factory);
struct SystemAutoRegister {
  SystemAutoRegister(int order, SystemFactory factory) { registerSystemFactory(order, factory); }
};
#define ENGINE_SYSTEM(T, order)                                                                 \
  namespace {                                                                                   \
  const ::engine::SystemAutoRegister engineSystem_##T{order, [] { return std::unique_ptr<::engine::System>(std::make_unique<T>()); }}; \
  }

// ---- The calls game code makes, on the current engine --------------------------------------
inline const Time& time() { return Engine::current().time(); }
inline void setTimeScale(float scale) { Engine::current().setTimeScale(scale); }
inline SceneObject createObject(std::string name = "Object", SceneObject parent = {}) {
  return Engine::current().createObject(std::move(name), parent);
}
inline SceneObject instantiate(SceneObject original, SceneObject parent = {}) {
  return Engine::current().instantiate(original, parent);
}
inline void destroy(SceneObject object, float delaySeconds = 0) { Engine::current().destroy(object, delaySeconds); }
inline void destroyNow(SceneObject object) { Engine::current().destroyNow(object); }
inline void keepAcrossLoads(SceneObject object) { Engine::current().keepAcrossLoads(object); }
inline SceneObject find(std::string_view nameOrPath) { return Engine::current().find(nameOrPath); }
inline SceneObject findWithTag(std::string_view tag) { return Engine::current().findWithTag(tag); }
inline std::vector<SceneObject> findAllWithTag(std::string_view tag) { return Engine::current().findAllWithTag(tag); }
inline void loadScene(std::string name) { Engine::current().loadScene(std::move(name)); }
inline const std::string& activeSceneName() { return Engine::current().sceneName(); }
KvStore& store();

// Every live component of type T in the world (active objects only unless includeInactive).
template <class T>
std::vector<Ref<T>> findAllOfType(bool includeInactive = false);

}  // namespace engine

#include "engine/core/scene_object_impl.h"
