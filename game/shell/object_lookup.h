#pragma once
// Finding objects and behaviours of other parts of the game that a library cannot name:
// behaviours by their registered type name (then called by method name, as bindings do), and
// objects by name anywhere below a root. Handles come back; an empty one when nothing matches.
// Header only, so every game library can use it whatever it links. Main thread only.
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/registry.h"

namespace game {

// The first component registered as `typeName` on an active object, in scene order; empty when
// there is none. Cost: one walk over the world's objects.
inline engine::Ref<engine::Component> findFirstOfTypeName(std::string_view typeName) {
  for (engine::SceneObject g : engine::Engine::current().allObjects()) {
    if (!g.activeInScene()) continue;
    for (engine::Component* c : g.components())
      if (c->type().name == typeName) return engine::Ref<engine::Component>(c);
  }
  return {};
}

// The first object named `name` in root's tree (root included), depth first, inactive ones too;
// an empty handle when there is none or root is gone.
inline engine::SceneObject findInTree(engine::SceneObject root, std::string_view name) {
  if (!root.alive()) return {};
  if (root.name() == name) return root;
  for (int i = 0; i < root.childCount(); ++i)
    if (engine::SceneObject found = findInTree(root.child(i), name)) return found;
  return {};
}

}  // namespace game
