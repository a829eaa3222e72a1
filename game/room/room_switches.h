#pragma once
// Small switches the room code flips on the objects it is wired to: a collider, a renderer, an
// auxiliary behaviour, a child. Each one is a no-op on an absent object or a missing part, because
// the scene decides which objects carry what. Main thread only.
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/physics/box_collider.h"
#include "engine/render/sprite_renderer.h"

namespace game {

inline void setCollider(engine::SceneObject object, bool on) {
  if (!object) return;
  if (engine::Ref<engine::BoxCollider> box = object.get<engine::BoxCollider>()) box->setEnabled(on);
}

inline void setRenderer(engine::SceneObject object, bool on) {
  if (!object) return;
  if (engine::Ref<engine::SpriteRenderer> sprite = object.get<engine::SpriteRenderer>()) sprite->setEnabled(on);
}

// The presentation helpers (ScaleHelper2, MoveHelperGen, ...) live in another library; they are
// reached by their registered type names.
inline void setHelper(engine::SceneObject object, std::string_view type, bool on) {
  if (!object) return;
  for (engine::Component* c : object.components())
    if (c->type().name == type) c->setEnabled(on);
}

// True when `object` carries a behaviour of the registered type `type`.
inline bool hasHelper(engine::SceneObject object, std::string_view type) {
  if (!object) return false;
  for (engine::Component* c : object.components())
    if (c->type().name == type) return true;
  return false;
}

inline void setChildActive(engine::SceneObject object, int index, bool on) {
  if (object && object.childCount() > index) object.child(index).setActive(on);
}

}  // namespace game
