#pragma once
// Internal to engine/ui: component lookups without allocation and the walk over a canvas in
// draw order (a parent before its children, earlier siblings first), carrying the canvas-group
// state down. Drawing, pointer hits and the pick order all use this one walk, so what is drawn on
// top is what the pointer lands on.
#include <cmath>
#include <type_traits>

#include "engine/core/engine.h"
#include "engine/core/engine_internal.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

namespace engine::ui_detail {

// Tells components of type T apart. These lookups run over every UI object's components each
// frame, so a final class is told by its registered type (looked up once) and a behaviour is
// passed over before any dynamic cast (no UI component is a behaviour).
template <class T>
struct Match {
  T* operator()(Component* c) const {
    if constexpr (std::is_final_v<T>) {
      static const TypeInfo* const type = &T::staticType();
      return &c->type() == type ? static_cast<T*>(c) : nullptr;
    } else {
      if constexpr (!std::is_base_of_v<Behaviour, T>)
        if (c->isBehaviour()) return nullptr;
      return dynamic_cast<T*>(c);
    }
  }
};

// The first component of type T on the object (enabled or not); nullptr when none. Transient.
template <class T>
T* componentOn(ObjectId id) {
  ObjectData* d = internals(Engine::current()).data(id);
  if (!d) return nullptr;
  const Match<T> match;
  for (auto& c : d->components)
    if (auto* t = match(c.get())) return t;
  return nullptr;
}

// The first enabled component of type T on the object; nullptr when none. Transient.
template <class T>
T* enabledComponentOn(ObjectId id) {
  ObjectData* d = internals(Engine::current()).data(id);
  if (!d) return nullptr;
  const Match<T> match;
  for (auto& c : d->components)
    if (auto* t = match(c.get()); t && t->enabled()) return t;
  return nullptr;
}

// The world point (its x, y, at the object's depth) in the object's local units; false when the
// object is flattened (a scale of 0 on x or y, as while a popup scales in), which nothing hits.
inline bool toLocalPoint(SceneObject g, Vec3 world, Vec2& out) {
  const Affine m = g.localToWorld();
  const float det = m.m[0][0] * m.m[1][1] - m.m[0][1] * m.m[1][0];
  if (std::fabs(det) < 1e-12f) return false;
  world.z = m.m[2][3];
  out = m.inverse().apply(world).xy();
  return true;
}

template <class F>
void walkFrom(Engine& e, ObjectId id, GroupState state, F& visit) {
  ObjectData* d = internals(e).data(id);
  if (!d || !d->activeInScene || d->destroyed) return;
  Graphic* graphic = nullptr;
  bool grouped = false;
  for (auto& c : d->components) {
    if (!c->enabled()) continue;
    if (!grouped)
      if (auto* g = dynamic_cast<CanvasGroup*>(c.get())) {
        state = applyGroup(state, *g);
        grouped = true;
        continue;
      }
    if (!graphic) graphic = dynamic_cast<Graphic*>(c.get());
  }
  visit(SceneObject(id), graphic, state);
  for (ObjectId child : d->children) walkFrom(e, child, state, visit);
}

// Calls visit(SceneObject, Graphic* or null, const GroupState&) for every active object of the
// canvas's tree in draw order, the canvas object first.
template <class F>
void walkCanvas(const Canvas& canvas, F&& visit) {
  Engine& e = Engine::current();
  SceneObject root = canvas.object();
  SceneObject parent = root.parent();
  const GroupState above = parent.alive() ? groupStateOf(parent) : GroupState{};
  walkFrom(e, root.id(), above, visit);
}

}  // namespace engine::ui_detail
