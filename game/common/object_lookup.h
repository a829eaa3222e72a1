#pragma once
// Finding objects and behaviours: behaviours by type, or by their registered type name where they
// belong to a part of the game above the caller (then called by method name, as bindings do), and
// objects by name anywhere below a root. Handles come back; an empty one when nothing matches.
// Main thread only.
#include <string_view>
#include <vector>

#include "engine/core/engine.h"

namespace game {

// The first component of type T on an active object, in scene order; empty when there is none.
// Cost: one walk over the world's objects.
template <class T>
engine::Ref<T> findFirstOfType() {
  std::vector<engine::Ref<T>> all = engine::findAllOfType<T>();
  return all.empty() ? engine::Ref<T>{} : all.front();
}

// The first component registered as `typeName` on an active object, in scene order; empty when
// there is none. Cost: one walk over the world's objects.
engine::Ref<engine::Component> findFirstOfTypeName(std::string_view typeName);

// Calls `method` (no argument) on findFirstOfTypeName(typeName). A failure inside, a missing
// method among them, is logged as one line ("<typeName>.<method>: <error>") and the caller goes
// on. Returns false, and does nothing, when there is no such component.
bool callFirstOfType(std::string_view typeName, std::string_view method);

// The first object named `name` in root's tree (root included), depth first, inactive ones too;
// an empty handle when there is none or root is gone.
engine::SceneObject findInTree(engine::SceneObject root, std::string_view name);

// The first object named `name` in the world, depth first from the roots, inactive ones too; an
// empty handle when there is none. Cost: a walk over the world's objects.
engine::SceneObject findEvenInactive(std::string_view name);

// The first component of type T on that object; empty when there is no such object or it has none.
template <class T>
engine::Ref<T> findInTree(engine::SceneObject root, std::string_view name) {
  engine::SceneObject found = findInTree(root, name);
  return found ? found.get<T>() : engine::Ref<T>{};
}

}  // namespace game
