#pragma once
// The engine's record of one object. Internal to engine/: game code goes through SceneObject.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace engine {

struct Engine::ObjectData {
  ObjectId id;
  std::string name;
  std::string tag = "Untagged";
  bool activeFlag = true;
  bool activeInScene = false;
  bool dormant = false;     // built but not woken: no callbacks, not found
  bool destroyed = false;   // destroy() called; freed at the end of the frame
  bool keep = false;        // kept across scene loads (roots only)
  ObjectId parent;
  std::vector<ObjectId> children;
  Vec3 localPosition{};
  Quat localRotation{};
  Vec3 localEuler{};        // as last set, so 360 reads back as set rather than 0
  Vec3 localScale{1, 1, 1};
  std::uint32_t changedBits = ~0u;
  std::vector<std::unique_ptr<Component>> components;
};

}  // namespace engine
