/*
 * Implements typed component access by testing each component of an object with dynamic_cast, so a
 * search for a base type also finds derived ones. The subtree searches build on the single-object
 * ones, going depth-first through the child ids, and results are handed out as Ref values while
 * the engine takes ownership of added components.
 */
#pragma once
// Template parts of SceneObject; included at the end of engine.h.

namespace engine {

template <class T>
Ref<T> SceneObject::add() {
  static_assert(std::is_base_of_v<Component, T>);
  auto c = std::make_unique<T>();
  // Taken before the move, since c gives up the component when it is passed to the engine.
  T* raw = c.get();
  Engine::current().addComponent(id_, std::move(c));
  return Ref<T>(raw);
}

template <class T>
Ref<T> SceneObject::get() const {
  for (auto& c : componentList())
    if (auto* t = dynamic_cast<T*>(c.get())) return Ref<T>(t);
  return Ref<T>{};
}

template <class T>
std::vector<Ref<T>> SceneObject::getAll() const {
  std::vector<Ref<T>> out;
  for (auto& c : componentList())
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(Ref<T>(t));
  return out;
}

template <class T>
Ref<T> SceneObject::getInChildren(bool includeInactive) const {
  // An inactive object ends the search for its whole subtree, as nothing below it can be active in
  // the scene.
  if (!includeInactive && !activeInScene()) return {};
  if (auto r = get<T>()) return r;
  // Each child's subtree is finished before the next child, so a deep match under the first child
  // beats the second child itself.
  for (ObjectId c : childList())
    if (auto r = SceneObject(c).getInChildren<T>(includeInactive)) return r;
  return {};
}

template <class T>
std::vector<Ref<T>> SceneObject::getAllInChildren(bool includeInactive) const {
  std::vector<Ref<T>> out;
  if (!includeInactive && !activeInScene()) return out;
  for (auto& r : getAll<T>()) out.push_back(r);
  for (ObjectId c : childList())
    for (auto& r : SceneObject(c).getAllInChildren<T>(includeInactive)) out.push_back(r);
  return out;
}

template <class T>
bool SceneObject::remove() {
  auto r = get<T>();
  if (!r) return false;
  Engine::current().removeComponent(*r.get());
  return true;
}

template <class T>
std::vector<Ref<T>> findAllOfType(bool includeInactive) {
  std::vector<Ref<T>> out;
  for (SceneObject g : Engine::current().allObjects()) {
    if (!includeInactive && !g.activeInScene()) continue;
    for (auto& r : g.getAll<T>()) out.push_back(r);
  }
  return out;
}

}  // namespace engine
