/*
 * Searches by type name walk the engine's object list and skip inactive objects, while searches by
 * object name recurse down the tree and accept inactive ones; callFirstOfType builds on the
 * former, findEvenInactive on findInTree.
 */
#include "game/common/object_lookup.h"

#include <string>

#include "engine/core/registry.h"

namespace game {

engine::Ref<engine::Component> findFirstOfTypeName(std::string_view typeName) {
  for (engine::SceneObject g : engine::Engine::current().allObjects()) {
    if (!g.activeInScene()) continue;
    // Only the component's own registered name counts, so a base type's name does not find a
    // derived type.
    for (engine::Component* c : g.components())
      if (c->type().name == typeName) return engine::Ref<engine::Component>(c);
  }
  return {};
}

bool callFirstOfType(std::string_view typeName, std::string_view method) {
  engine::Ref<engine::Component> target = findFirstOfTypeName(typeName);
  if (!target.alive()) return false;
  engine::Engine::current().guarded(std::string(typeName) + "." + std::string(method),
                                    [target, method] { engine::callMethod(*target, method); });
  // True means a component was found, even when the guarded call failed.
  return true;
}

engine::SceneObject findInTree(engine::SceneObject root, std::string_view name) {
  if (!root.alive()) return {};
  if (root.name() == name) return root;
  // Each child's whole subtree comes before the next child: a match deep under child 0 wins over
  // child 1 itself.
  for (int i = 0; i < root.childCount(); ++i)
    if (engine::SceneObject found = findInTree(root.child(i), name)) return found;
  return {};
}

engine::SceneObject findEvenInactive(std::string_view name) {
  for (engine::SceneObject root : engine::Engine::current().roots())
    if (engine::SceneObject found = findInTree(root, name)) return found;
  return {};
}

}  // namespace game
