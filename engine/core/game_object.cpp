/*
 * Carries out the calls of the scene-object handle by looking its id up in the current engine and
 * working on the record found there. The record stores only the local position, rotation and
 * scale; world values are worked out on demand by climbing the parents, so their cost grows with
 * depth. World setters convert back through the parent, and writes to the transform end by marking
 * it changed for the consumers that watch it. Activation and re-parenting are handed to the
 * engine.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/object_data.h"
#include "engine/core/registry.h"

namespace engine {

namespace {
// The lookup that raises EngineError when the object is gone.
Engine::ObjectData& D(ObjectId id) { return Engine::current().checked(id); }
// Null when the object is a root, which is how the methods below tell roots from children.
Engine::ObjectData* P(const Engine::ObjectData& d) { return Engine::current().data(d.parent); }
}  // namespace

// Uses currentOrNull, so asking without an engine answers false.
bool GameObject::alive() const {
  Engine* e = Engine::currentOrNull();
  return e && e->data(id_) != nullptr;
}

const std::string& GameObject::name() const { return D(id_).name; }
void GameObject::setName(std::string name) { D(id_).name = std::move(name); }
const std::string& GameObject::tag() const { return D(id_).tag; }
void GameObject::setTag(std::string tag) { D(id_).tag = std::move(tag); }
bool GameObject::activeSelf() const { return D(id_).activeSelf; }
bool GameObject::activeInHierarchy() const { return D(id_).activeInHierarchy; }
void GameObject::setActive(bool active) { Engine::current().setActive(id_, active); }

GameObject GameObject::parent() const { return GameObject(D(id_).parent); }
void GameObject::setParent(GameObject parent, bool keepWorld) {
  Engine::current().setParent(id_, parent.id(), keepWorld);
}
int GameObject::childCount() const { return static_cast<int>(D(id_).children.size()); }
GameObject GameObject::child(int index) const {
  auto& d = D(id_);
  if (index < 0 || index >= static_cast<int>(d.children.size()))
    throw EngineError("child index " + std::to_string(index) + " out of range on " + path() + " (it has " +
                      std::to_string(d.children.size()) + ")");
  return GameObject(d.children[static_cast<std::size_t>(index)]);
}

// Searches the parent's children, or the engine's roots for an object with no parent; 0 is also
// the answer when the search finds nothing.
int GameObject::siblingIndex() const {
  auto& d = D(id_);
  if (auto* p = P(d)) {
    for (std::size_t i = 0; i < p->children.size(); ++i)
      if (p->children[i] == id_) return static_cast<int>(i);
    return 0;
  }
  auto roots = Engine::current().roots();
  for (std::size_t i = 0; i < roots.size(); ++i)
    if (roots[i].id() == id_) return static_cast<int>(i);
  return 0;
}

void GameObject::setSiblingIndex(int index) {
  auto& d = D(id_);
  auto* p = P(d);
  if (!p) return;  // roots keep their order
  auto& ch = p->children;
  // Removed before the clamp and the insert, so index counts positions among the other siblings:
  // moving A to 1 in [A, B, C] leaves [B, C], then gives [B, A, C].
  ch.erase(std::remove(ch.begin(), ch.end(), id_), ch.end());
  if (index < 0) index = 0;
  if (index > static_cast<int>(ch.size())) index = static_cast<int>(ch.size());
  ch.insert(ch.begin() + index, id_);
}
// The huge index is clamped to the end of the list.
void GameObject::setAsLastSibling() { setSiblingIndex(1 << 30); }
void GameObject::setAsFirstSibling() { setSiblingIndex(0); }

// Goes down one name at a time, taking the first child that matches and never backing up to a
// later sibling of the same name. Empty parts are skipped, so "A//B" means "A/B" and an empty path
// returns this object itself.
GameObject GameObject::findChild(std::string_view path) const {
  ObjectId cur = id_;
  std::size_t start = 0;
  while (start < path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    std::string_view part = path.substr(start, slash - start);
    start = slash + 1;
    if (part.empty()) continue;
    ObjectId next{};
    for (ObjectId c : D(cur).children) {
      auto* cd = Engine::current().data(c);
      if (cd && cd->name == part) {
        next = c;
        break;
      }
    }
    if (next.isNull()) return {};
    cur = next;
  }
  return GameObject(cur);
}

std::string GameObject::path() const {
  auto& d = D(id_);
  if (auto* p = P(d)) return GameObject(p->id).path() + "/" + d.name;
  return d.name;
}

GameObject GameObject::root() const {
  auto* d = &D(id_);
  while (auto* p = P(*d)) d = p;
  return GameObject(d->id);
}

// The climb starts at the parent, so an object is not its own child.
bool GameObject::isChildOf(GameObject ancestor) const {
  auto* d = &D(id_);
  while (auto* p = P(*d)) {
    if (p->id == ancestor.id()) return true;
    d = p;
  }
  return false;
}

// ---- transform ----------------------------------------------------------------------------------

Affine GameObject::localToWorld() const {
  // The parent's matrix stands on the left, so a point goes through the local transform first and
  // then outwards.
  auto& d = D(id_);
  Affine local = Affine::trs(d.localPosition, d.localRotation, d.localScale);
  if (auto* p = P(d)) return GameObject(p->id).localToWorld() * local;
  return local;
}
Affine GameObject::worldToLocal() const { return localToWorld().inverse(); }

Vec3 GameObject::position() const {
  auto& d = D(id_);
  // Only the ancestors count, not the object's own rotation or scale: under an unrotated root at x
  // 10 with scale 2, local x 3 gives 10 + 2 * 3 = 16.
  if (auto* p = P(d)) return GameObject(p->id).localToWorld().apply(d.localPosition);
  return d.localPosition;
}

void GameObject::setPosition(Vec3 world) {
  auto& d = D(id_);
  // Undoes what position() does. If the parent's matrix is singular, as with a zero scale,
  // inverse() is the identity and the world value is stored as it is.
  if (auto* p = P(d)) d.localPosition = GameObject(p->id).worldToLocal().apply(world);
  else d.localPosition = world;
  Engine::current().markTransformChanged(d);
}

Vec3 GameObject::localPosition() const { return D(id_).localPosition; }
void GameObject::setLocalPosition(Vec3 local) {
  auto& d = D(id_);
  d.localPosition = local;
  Engine::current().markTransformChanged(d);
}

void GameObject::translate(Vec3 worldDelta) { setPosition(position() + worldDelta); }

Quat GameObject::rotation() const {
  auto& d = D(id_);
  if (auto* p = P(d)) return GameObject(p->id).rotation() * d.localRotation;
  return d.localRotation;
}

void GameObject::setRotation(const Quat& world) {
  auto& d = D(id_);
  // World is parent * local, so local is the parent's inverse * world; the order of the factors
  // matters.
  if (auto* p = P(d)) d.localRotation = GameObject(p->id).rotation().inverse() * world;
  else d.localRotation = world;
  // Keeps the stored angles in step with the quaternion; they come back wrapped to [0, 360).
  d.localEuler = d.localRotation.toEuler();
  Engine::current().markTransformChanged(d);
}

Vec3 GameObject::eulerAngles() const {
  auto& d = D(id_);
  // A root returns the angles as last stored, while a child's are derived from the quaternion.
  // After setting z to -90, a root reads -90 and a child of an unrotated parent reads 270.
  if (!P(d)) return d.localEuler;
  return rotation().toEuler();
}

void GameObject::setEulerAngles(Vec3 worldDegrees) {
  auto& d = D(id_);
  // A root takes the local route so that the given numbers are kept rather than rederived.
  if (!P(d)) {
    setLocalEulerAngles(worldDegrees);
    return;
  }
  setRotation(Quat::fromEuler(worldDegrees));
}

Quat GameObject::localRotation() const { return D(id_).localRotation; }
Vec3 GameObject::localEulerAngles() const { return D(id_).localEuler; }
void GameObject::setLocalEulerAngles(Vec3 degrees) {
  auto& d = D(id_);
  // Both forms are written together: the degrees for reading back unchanged, the quaternion for
  // the transform maths.
  d.localEuler = degrees;
  d.localRotation = Quat::fromEuler(degrees);
  Engine::current().markTransformChanged(d);
}

Vec3 GameObject::localScale() const { return D(id_).localScale; }
void GameObject::setLocalScale(Vec3 scale) {
  auto& d = D(id_);
  d.localScale = scale;
  Engine::current().markTransformChanged(d);
}

// Multiplies the scales axis by axis and leaves rotations out.
Vec3 GameObject::lossyScale() const {
  auto& d = D(id_);
  if (auto* p = P(d)) return scaleBy(GameObject(p->id).lossyScale(), d.localScale);
  return d.localScale;
}

std::vector<Component*> GameObject::components() const {
  std::vector<Component*> out;
  for (auto& c : D(id_).components) out.push_back(c.get());
  return out;
}

// The engine:: prefix is needed, since the plain name would find this member instead of the free
// function.
int GameObject::sendMessage(std::string_view method) const { return engine::sendMessage(*this, method, MethodArg{}); }
int GameObject::sendMessage(std::string_view method, int arg) const {
  return engine::sendMessage(*this, method, MethodArg{arg});
}

}  // namespace engine
