#include "engine/scene/prefab_cache.h"

#include <memory>

#include "engine/core/engine_internal.h"

namespace engine::scene_detail {

// Registered with every engine at construction rather than added on first use: a prefab may be
// asked for from inside a system's callback, while the engine walks its list of systems.
ENGINE_SYSTEM(PrefabCache, 1000)

SceneObject PrefabCache::find(const Engine& engine, const std::string& key) const {
  auto it = templates_.find(key);
  if (it == templates_.end() || !internals(engine).data(it->second)) return {};
  return SceneObject(it->second);
}

PrefabCache& prefabCache(Engine& engine) {
  if (auto* cache = engine.system<PrefabCache>()) return *cache;
  // Only an engine made before this library was loaded lacks one.
  engine.addSystem(std::make_unique<PrefabCache>());
  return *engine.system<PrefabCache>();
}

}  // namespace engine::scene_detail
