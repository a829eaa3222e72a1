/*
 * Keeps one table from component type name to GraphicAccess, filled by registration and searched
 * by both lookups, whose results point into the table instead of copying the entry.
 */
#include "engine/anim/animation_target.h"

#include <unordered_map>

#include "engine/core/registry.h"

namespace engine {

namespace {
// Built on the first call, so registrations made during static initialisation work whatever order
// the source files are initialised in.
std::unordered_map<std::string, GraphicAccess>& targets() {
  static std::unordered_map<std::string, GraphicAccess> map;
  return map;
}
}  // namespace

void registerGraphicTarget(std::string componentType, GraphicAccess access) {
  targets()[std::move(componentType)] = std::move(access);
}

GraphicTarget graphicTargetOf(SceneObject object) {
  if (!object.alive()) return {};
  const auto& map = targets();
  for (Component* c : object.components()) {
    auto it = map.find(c->type().name);
    if (it != map.end()) return {c, &it->second};
  }
  return {};
}

GraphicTarget graphicTargetOf(Component* component) {
  if (!component) return {};
  const auto& map = targets();
  auto it = map.find(component->type().name);
  return it == map.end() ? GraphicTarget{} : GraphicTarget{component, &it->second};
}

}  // namespace engine
