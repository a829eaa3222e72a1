#pragma once
// GameObject: the handle game code keeps for a scene object. It is an id, not a pointer: a handle
// to a destroyed object reads as absent (alive() is false, it compares false as a bool) and any
// other use raises EngineError. All calls go to the current Engine (main thread only).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {

class Component;
class Engine;
template <class T>
class Ref;

class GameObject {
 public:
  constexpr GameObject() = default;
  constexpr explicit GameObject(ObjectId id) : id_(id) {}

  ObjectId id() const { return id_; }
  // The liveness test: false for a default handle and once the object is destroyed.
  bool alive() const;
  explicit operator bool() const { return alive(); }
  bool operator==(const GameObject& o) const { return id_ == o.id_; }

  const std::string& name() const;
  void setName(std::string name);
  const std::string& tag() const;
  void setTag(std::string tag);
  bool compareTag(std::string_view tag) const { return this->tag() == tag; }

  // Own flag, and the effective one (own flag of this object and every ancestor).
  bool activeSelf() const;
  bool activeInHierarchy() const;
  void setActive(bool active);

  // Hierarchy. child(i) raises EngineError when i is out of range.
  GameObject parent() const;
  // Re-parents; with keepWorld the world position, rotation and scale are kept.
  void setParent(GameObject parent, bool keepWorld = true);
  int childCount() const;
  GameObject child(int index) const;
  int siblingIndex() const;
  void setSiblingIndex(int index);
  void setAsLastSibling();
  void setAsFirstSibling();
  // A child by name, or a path "A/B" below this object; inactive children are included.
  GameObject findChild(std::string_view path) const;
  // The path from the scene root, "Root/Child/Leaf".
  std::string path() const;
  GameObject root() const;
  bool isChildOf(GameObject ancestor) const;

  // Transform. World values go through every ancestor.
  Vec3 position() const;
  void setPosition(Vec3 world);
  Vec3 localPosition() const;
  void setLocalPosition(Vec3 local);
  Vec3 eulerAngles() const;  // world rotation, degrees
  void setEulerAngles(Vec3 worldDegrees);
  Vec3 localEulerAngles() const;
  void setLocalEulerAngles(Vec3 degrees);
  Quat rotation() const;
  void setRotation(const Quat& world);
  Quat localRotation() const;
  Vec3 localScale() const;
  void setLocalScale(Vec3 scale);
  Vec3 lossyScale() const;  // world scale, ignoring skew
  Affine localToWorld() const;
  Affine worldToLocal() const;
  void translate(Vec3 worldDelta);

  // Components.
  template <class T>
  Ref<T> add();
  template <class T>
  Ref<T> get() const;  // first component of type T (or derived), or an empty Ref
  template <class T>
  std::vector<Ref<T>> getAll() const;
  template <class T>
  Ref<T> getInChildren(bool includeInactive = false) const;  // this object first, then depth-first
  template <class T>
  std::vector<Ref<T>> getAllInChildren(bool includeInactive = false) const;
  template <class T>
  bool remove();  // removes the first T; false if none
  // Transient: the components as they stand now (do not store the pointers).
  std::vector<Component*> components() const;

  // Calls the method by name on every behaviour of this object that declares it.
  // Returns how many were called.
  int sendMessage(std::string_view method) const;
  int sendMessage(std::string_view method, int arg) const;

 private:
  ObjectId id_{};
};

}  // namespace engine
