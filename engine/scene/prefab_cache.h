#pragma once
// Internal to engine/scene: the dormant prefab templates of one Engine, kept for its lifetime so
// each prefab file is read and built once. Templates are dormant roots: no callbacks, never found
// by find(), untouched by scene loads; the engine frees them when it goes.
#include <string>
#include <unordered_map>

#include "engine/core/engine.h"

namespace engine::scene_detail {

class PrefabCache : public System {
 public:
  // The live template cached under `key` (the prefab file's path), or an empty handle.
  SceneObject find(const Engine& engine, const std::string& key) const;
  void put(const std::string& key, ObjectId root) { templates_[key] = root; }

 private:
  std::unordered_map<std::string, ObjectId> templates_;
};

// The engine's cache; every Engine gets one at construction.
PrefabCache& prefabCache(Engine& engine);

}  // namespace engine::scene_detail
