#pragma once
// Prefabs at run time: a prefab file (<contentDir>/prefabs/<Name>.json, see FORMAT.md) read once
// per engine into a dormant template, and copies of it made with Engine::instantiate. Templates
// are never active, never found by find(), and live as long as their engine.
#include <string>
#include <string_view>

#include "engine/core/engine.h"

namespace engine {

// The engine's dormant template of a prefab, read and built on first use and cached after.
// An empty handle and one log line when the prefab is missing or broken. Inside a template only
// paths starting with "./" resolve: it belongs to no scene. Main thread.
SceneObject loadPrefabTemplate(Engine& engine, std::string_view prefabName, std::string contentDir);

// A live copy of a prefab on the current engine, from its content folder (contentDirOf); under
// `parent` at the prefab root's local pose, else a root at its pose. Callbacks of the copy run
// before this returns. An empty handle and one log line when the prefab cannot be loaded.
SceneObject instantiatePrefab(std::string_view name, SceneObject parent = {});

}  // namespace engine
