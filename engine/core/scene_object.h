#pragma once
// SceneObject: the handle game code keeps for a scene object. It is an id, not a pointer: a handle
// to a destroyed object reads as absent (alive() is false, it compares false as a bool) and any
// other use raises EngineError. All calls go to the current Engine (main thread only).
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/object_data.h"

namespace engine {

class Component;
class Engine;
template <class T>
class Ref;

class SceneObject {
 public:
  constexpr SceneObject() = default;
  constexpr explicit SceneObject(ObjectId id) : id_(id) {}

  ObjectId id() const { return id_; }
  // The liveness test: false for a default handle and once the object is destroyed.
  bool alive() const;
  explicit operator bool() const { return alive(); }
  bool operator==(const SceneObject& o) const { return id_ == o.id_; }

  const std::string& name() const;
  void setName(std::string name);
  const std::string& tag() const;
  void setTag(std::string tag);
  // hasTag: the object carries exactly this tag.
  bool hasTag(std::string_view tag) const { return this->tag() == tag; }

  // activeFlag: the object's own on/off switch, whatever its parents say.
  bool activeFlag() const;
  // activeInScene: on itself and every ancestor on, so it takes part in frames, drawing and input.
  bool activeInScene() const;
  void setActive(bool active);

  // Hierarchy. child(i) raises EngineError when i is out of range.
  SceneObject parent() const;
  // Re-parents; with keepWorld the world position, rotation and scale are kept.
  void setParent(SceneObject parent, bool keepWorld = true);
  int childCount() const;
  SceneObject child(int index) const;
  int siblingIndex() const;
  void setSiblingIndex(int index);
  void setAsLastSibling();
  void setAsFirstSibling();
  // A child by name, or a path "A/B" below this object; inactive children are included.
  SceneObject findChild(std::string_view path) const;
  // The path from the scene root, "Root/Child/Leaf".
  std::string path() const;
  SceneObject root() const;
  bool isChildOf(SceneObject ancestor) const;

  // Transform. World values go through every ancestor.
  Vec3 position() const;
  void setPosition(Vec3 world);
  Vec3 localPosition() const;
  void setLocalPosition(Vec3 local);
  // rotationDegrees: the rotation as turns about x, y and z in degrees (applied z, x, then y).
  Vec3 rotationDegrees() const;  // world rotation
  void setRotationDegrees(Vec3 worldDegrees);
  Vec3 localRotationDegrees() const;
  void setLocalRotationDegrees(Vec3 degrees);
  Quat rotation() const;
  void setRotation(const Quat& world);
  Quat localRotation() const;
  Vec3 localScale() const;
  void setLocalScale(Vec3 scale);
  // worldScale: the product of the scales of this object and its ancestors, ignoring skew.
  Vec3 worldScale() const;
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
  // callByName: calls the described method of that name on every live behaviour of the object;
  // returns how many took it.
  int callByName(std::string_view method) const;
  int callByName(std::string_view method, int arg) const;

 private:
  // Transient views for the component templates above (scene_object_impl.h): the object's
  // components and children as they stand now. Raise EngineError when the object is gone.
  std::span<const std::unique_ptr<Component>> componentList() const;
  std::span<const ObjectId> childList() const;
  // position() and setPosition() of an object with a parent.
  Vec3 positionBelowParent(const ObjectData& d) const;
  void setPositionBelowParent(ObjectData& d, Vec3 world);

  ObjectId id_{};
};

// The small accessors are inline: a check of the handle and a read or write of the record.
inline bool SceneObject::alive() const { return currentObject(id_) != nullptr; }
inline const std::string& SceneObject::name() const { return currentObjectChecked(id_).name; }
inline const std::string& SceneObject::tag() const { return currentObjectChecked(id_).tag; }
inline bool SceneObject::activeFlag() const { return currentObjectChecked(id_).activeFlag; }
inline bool SceneObject::activeInScene() const { return currentObjectChecked(id_).activeInScene; }
inline SceneObject SceneObject::parent() const { return SceneObject(currentObjectChecked(id_).parent); }
inline int SceneObject::childCount() const { return static_cast<int>(currentObjectChecked(id_).children.size()); }
inline Vec3 SceneObject::localPosition() const { return currentObjectChecked(id_).localPosition; }
inline void SceneObject::setLocalPosition(Vec3 local) {
  ObjectData& d = currentObjectChecked(id_);
  d.localPosition = local;
  markTransformChanged(*detail::currentObjects, d);
}
inline Vec3 SceneObject::position() const {
  const ObjectData& d = currentObjectChecked(id_);
  return d.parent.isNull() ? d.localPosition : positionBelowParent(d);
}
inline void SceneObject::setPosition(Vec3 world) {
  ObjectData& d = currentObjectChecked(id_);
  if (!d.parent.isNull()) return setPositionBelowParent(d, world);
  d.localPosition = world;
  markTransformChanged(*detail::currentObjects, d);
}
inline Quat SceneObject::localRotation() const { return currentObjectChecked(id_).localRotation; }
inline Vec3 SceneObject::localRotationDegrees() const { return currentObjectChecked(id_).localEuler; }
inline Vec3 SceneObject::localScale() const { return currentObjectChecked(id_).localScale; }
inline void SceneObject::setLocalScale(Vec3 scale) {
  ObjectData& d = currentObjectChecked(id_);
  d.localScale = scale;
  markTransformChanged(*detail::currentObjects, d);
}

}  // namespace engine
