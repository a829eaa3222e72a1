/*
 * Carries out the handle's hierarchy and transform calls by looking up the id in the current
 * engine's records on each call, so a handle holds no object state of its own. World values are
 * not stored here: they are worked out by walking up the parent links, so their cost grows with
 * depth. World setters run the other way, converting the value into the parent's space before
 * storing it. The transform setters finish by marking the record as changed.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/engine_internal.h"
#include "engine/core/registry.h"

namespace engine {

namespace {
EngineState& state() { return internals(Engine::current()); }
ObjectData& D(ObjectId id) { return state().checked(id); }
// Gives null when the record has no parent, which is what ends the upward walks and recursions
// below.
ObjectData* P(const ObjectData& d) { return state().data(d.parent); }
}  // namespace


void SceneObject::setName(std::string name) { D(id_).name = std::move(name); }
void SceneObject::setTag(std::string tag) { D(id_).tag = std::move(tag); }
void SceneObject::setActive(bool active) { state().setActive(id_, active); }

void SceneObject::setParent(SceneObject parent, bool keepWorld) {
  state().setParent(id_, parent.id(), keepWorld);
}
SceneObject SceneObject::child(int index) const {
  auto& d = D(id_);
  if (index < 0 || index >= static_cast<int>(d.children.size()))
    throw EngineError("child index " + std::to_string(index) + " out of range on " + path() + " (it has " +
                      std::to_string(d.children.size()) + ")");
  return SceneObject(d.children[static_cast<std::size_t>(index)]);
}

int SceneObject::siblingIndex() const {
  auto& d = D(id_);
  if (auto* p = P(d)) {
    for (std::size_t i = 0; i < p->children.size(); ++i)
      if (p->children[i] == id_) return static_cast<int>(i);
    return 0;
  }
  // A root has no parent list to search, so its index is its place in the engine's list of roots.
  auto roots = Engine::current().roots();
  for (std::size_t i = 0; i < roots.size(); ++i)
    if (roots[i].id() == id_) return static_cast<int>(i);
  return 0;
}

void SceneObject::setSiblingIndex(int index) {
  auto& d = D(id_);
  auto* p = P(d);
  if (!p) return;  // roots keep their order
  auto& ch = p->children;
  // The object is taken out before the index is clamped, so the index counts positions among the
  // other children. With A, B, C, moving A to 1 leaves B, C and then gives B, A, C; any index of 2
  // or more puts it last.
  ch.erase(std::remove(ch.begin(), ch.end(), id_), ch.end());
  if (index < 0) index = 0;
  if (index > static_cast<int>(ch.size())) index = static_cast<int>(ch.size());
  ch.insert(ch.begin() + index, id_);
}
// Relies on the clamp in setSiblingIndex to turn the huge index into the end of the list.
void SceneObject::setAsLastSibling() { setSiblingIndex(1 << 30); }
void SceneObject::setAsFirstSibling() { setSiblingIndex(0); }

SceneObject SceneObject::findChild(std::string_view path) const {
  ObjectId cur = id_;
  std::size_t start = 0;
  while (start < path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    std::string_view part = path.substr(start, slash - start);
    // After the last part slash equals the path size, so start passes the end and the loop stops.
    // Empty parts are skipped: "A//B" works like "A/B", and an empty path returns this object
    // itself.
    start = slash + 1;
    if (part.empty()) continue;
    ObjectId next{};
    // The first child with a matching name wins and there is no going back: if two children are
    // called A, "A/B" looks for B only under the first.
    for (ObjectId c : D(cur).children) {
      auto* cd = state().data(c);
      if (cd && cd->name == part) {
        next = c;
        break;
      }
    }
    if (next.isNull()) return {};
    cur = next;
  }
  return SceneObject(cur);
}

std::string SceneObject::path() const {
  auto& d = D(id_);
  if (auto* p = P(d)) return SceneObject(p->id).path() + "/" + d.name;
  return d.name;
}

SceneObject SceneObject::root() const {
  auto* d = &D(id_);
  while (auto* p = P(*d)) d = p;
  return SceneObject(d->id);
}

// True at any depth, not just for direct children; an object is not a child of itself.
bool SceneObject::isChildOf(SceneObject ancestor) const {
  auto* d = &D(id_);
  while (auto* p = P(*d)) {
    if (p->id == ancestor.id()) return true;
    d = p;
  }
  return false;
}

// ---- transform ----------------------------------------------------------------------------------

Affine SceneObject::localToWorld() const {
  auto& d = D(id_);
  Affine local = Affine::trs(d.localPosition, d.localRotation, d.localScale);
  // The parent's matrix stands on the left, so a point goes through the local transform first and
  // then through each ancestor.
  if (auto* p = P(d)) return SceneObject(p->id).localToWorld() * local;
  return local;
}
Affine SceneObject::worldToLocal() const { return localToWorld().inverse(); }

Vec3 SceneObject::positionBelowParent(const ObjectData& d) const {
  if (auto* p = P(d)) return SceneObject(p->id).localToWorld().apply(d.localPosition);
  return d.localPosition;
}

void SceneObject::setPositionBelowParent(ObjectData& d, Vec3 world) {
  // Undoes the parent's whole transform: under an unrotated, unscaled parent at x = 10, world x =
  // 12 is stored as local x = 2.
  if (auto* p = P(d)) d.localPosition = SceneObject(p->id).worldToLocal().apply(world);
  else d.localPosition = world;
  state().markTransformChanged(d);
}


void SceneObject::translate(Vec3 worldDelta) { setPosition(position() + worldDelta); }

Quat SceneObject::rotation() const {
  auto& d = D(id_);
  if (auto* p = P(d)) return SceneObject(p->id).rotation() * d.localRotation;
  return d.localRotation;
}

void SceneObject::setRotation(const Quat& world) {
  auto& d = D(id_);
  // World rotation is parent * local, so the parent's inverse must be multiplied from the left to
  // recover the local part.
  if (auto* p = P(d)) d.localRotation = SceneObject(p->id).rotation().inverse() * world;
  else d.localRotation = world;
  // The stored degrees are read back directly by other getters, so they must follow each change of
  // the quaternion.
  d.localEuler = d.localRotation.toEuler();
  state().markTransformChanged(d);
}

Vec3 SceneObject::rotationDegrees() const {
  auto& d = D(id_);
  // A root returns its degrees as stored, so 370 set through setRotationDegrees reads back as 370;
  // below a parent the angles are derived from the combined quaternion.
  if (!P(d)) return d.localEuler;
  return rotation().toEuler();
}

void SceneObject::setRotationDegrees(Vec3 worldDegrees) {
  auto& d = D(id_);
  if (!P(d)) {
    setLocalRotationDegrees(worldDegrees);
    return;
  }
  setRotation(Quat::fromEuler(worldDegrees));
}

void SceneObject::setLocalRotationDegrees(Vec3 degrees) {
  auto& d = D(id_);
  d.localEuler = degrees;
  d.localRotation = Quat::fromEuler(degrees);
  state().markTransformChanged(d);
}


Vec3 SceneObject::worldScale() const {
  auto& d = D(id_);
  if (auto* p = P(d)) return scaleBy(SceneObject(p->id).worldScale(), d.localScale);
  return d.localScale;
}

std::vector<Component*> SceneObject::components() const {
  std::vector<Component*> out;
  for (auto& c : D(id_).components) out.push_back(c.get());
  return out;
}

std::span<const std::unique_ptr<Component>> SceneObject::componentList() const { return D(id_).components; }
std::span<const ObjectId> SceneObject::childList() const { return D(id_).children; }

int SceneObject::callByName(std::string_view method) const { return engine::callByName(*this, method, MethodArg{}); }
int SceneObject::callByName(std::string_view method, int arg) const {
  return engine::callByName(*this, method, MethodArg{arg});
}

}  // namespace engine
