#pragma once
// Small switches the room code flips on the objects it is wired to: a collider, a renderer, an
// auxiliary behaviour, a child. Each one is a no-op on an absent object or a missing part, because
// the scene decides which objects carry what. Main thread only.
#include "engine/core/component.h"
#include "engine/core/engine.h"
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

// Every presentation helper of type T on the object (ScaleHelper2, MoveHelperGen, ...): on starts
// or resumes it, off holds it.
template <class T>
void setHelper(engine::SceneObject object, bool on) {
  if (!object) return;
  for (engine::Ref<T> helper : object.getAll<T>()) helper->setEnabled(on);
}

inline void setChildActive(engine::SceneObject object, int index, bool on) {
  if (object && object.childCount() > index) object.child(index).setActive(on);
}

}  // namespace game
