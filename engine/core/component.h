#pragma once
// Component: a piece of state or behaviour attached to a SceneObject, and Ref<T>, the handle game
// code keeps for one. Like SceneObject, a Ref reads as absent once its component (or object) is
// gone, and using it then raises EngineError.
//
// Lifecycle of every component (see engine.h for the frame order):
//   onCreate   once, when its object is first active in the scene (even if disabled)
//   onEnable   each time it becomes enabled while its object is active in the scene
//   onDisable  each time that stops being true (disable, deactivation, destruction)
//   onDestroy  once, when the component or its object goes, if onCreate ran
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/handle.h"

namespace engine {

struct TypeInfo;

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  virtual const TypeInfo& type() const = 0;

  // object: the scene object this component is attached to.
  SceneObject object() const { return SceneObject(owner_); }
  ObjectId objectId() const { return owner_; }
  ComponentId id() const { return id_; }
  const std::string& name() const { return object().name(); }
  const std::string& tag() const { return object().tag(); }
  bool hasTag(std::string_view t) const { return tag() == t; }

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // isLive: enabled and its object active in the scene, the state in which it takes part in frames.
  bool isLive() const { return live_; }
  bool isBehaviour() const { return isBehaviour_; }

  virtual void onCreate() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}

 protected:
  explicit Component(bool isBehaviour) : isBehaviour_(isBehaviour) {}

 private:
  friend class Engine;
  friend struct EngineState;  // the lifecycle bookkeeping (engine_internal.h)
  ObjectId owner_{};
  ComponentId id_{};
  const TypeInfo* typeInfo_ = nullptr;  // type(), kept when added so hot paths need no virtual call
  std::uint16_t callbacks_ = 0x7F;      // the behaviour callbacks its class overrides (callback::k...)
  bool enabled_ = true;
  bool created_ = false;    // onCreate has run
  bool live_ = false;       // enabled and active in the scene (onEnable ran, onDisable not yet)
  bool destroying_ = false;
  bool isBehaviour_ = false;
};

// Looks a component up by id; nullptr when it is gone. Transient: do not store the pointer.
Component* resolveComponent(ComponentId id);

template <class T>
class Ref {
 public:
  Ref() = default;
  explicit Ref(const T* c) : id_(c ? c->id() : ComponentId{}) {}
  explicit Ref(ComponentId id) : id_(id) {}
  template <class U>
    requires std::is_base_of_v<T, U>
  Ref(const Ref<U>& o) : id_(o.id()) {}  // NOLINT: derived to base is implicit

  ComponentId id() const { return id_; }
  bool alive() const { return resolveComponent(id_) != nullptr; }
  explicit operator bool() const { return alive(); }
  bool operator==(const Ref& o) const { return id_ == o.id_; }

  // Transient pointer; nullptr when gone.
  T* get() const { return static_cast<T*>(resolveComponent(id_)); }
  // Raises EngineError when gone.
  T* operator->() const { return &checked(); }
  T& operator*() const { return checked(); }
  SceneObject object() const { return checked().object(); }

 private:
  T& checked() const;
  ComponentId id_{};
};

[[noreturn]] void throwDeadComponent();

template <class T>
T& Ref<T>::checked() const {
  T* p = get();
  if (!p) throwDeadComponent();
  return *p;
}

}  // namespace engine
