/*
 * Turns a prefab name into a dormant template and copies that template into the running engine.
 * The cache is asked before the file is read, and buildPlans stores a new template for the next
 * call.
 */
#include "engine/scene/prefab.h"

#include "engine/platform/log.h"
#include "engine/scene/prefab_cache.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_plan.h"
#include "engine/scene/scene_reader.h"

namespace engine {

SceneObject loadPrefabTemplate(Engine& engine, std::string_view prefabName, std::string contentDir) {
  scene_detail::SceneReader reader(std::move(contentDir));
  if (SceneObject cached = scene_detail::prefabCache(engine).find(engine, reader.prefabFile(prefabName))) return cached;
  if (!reader.readTemplate(prefabName)) {
    log::error("prefab " + std::string(prefabName) + " not loaded: " + reader.errorLine());
    return {};
  }
  // False keeps the new template dormant: its objects are built and linked but not woken.
  return scene_detail::buildPlans(engine, reader.result(), false);
}

SceneObject instantiatePrefab(std::string_view name, SceneObject parent) {
  Engine& engine = Engine::current();
  SceneObject original = loadPrefabTemplate(engine, name, contentDirOf(engine));
  if (!original) return {};
  return engine.instantiate(original, parent);
}

}  // namespace engine
