/*
 * Places a root canvas at its camera, works out its size and draws the graphics under it. Enabling
 * places the canvas first, then registers it for drawing and with the current event system, if
 * there is one; disabling undoes both registrations. The camera from renderCamera() decides
 * placement, size and drawing alike. A canvas below another enabled canvas is neither placed nor
 * drawn by itself.
 */
#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/engine_internal.h"
#include "engine/core/registry_impl.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_walk.h"

namespace engine {

void Canvas::describe(TypeBuilder<Canvas>& t) {
  t.field("camera", &Canvas::camera).field("sortOrder", &Canvas::sortOrder);
}
ENGINE_REGISTER(Canvas)

Canvas* rootCanvasOf(SceneObject object) {
  Canvas* found = nullptr;
  Engine& e = Engine::current();
  for (ObjectId id = object.id(); !id.isNull();) {
    ObjectData* d = internals(e).data(id);
    if (!d) break;
    // The walk goes on after a hit, so a canvas higher up replaces a lower one and the topmost
    // enabled canvas wins.
    if (auto* c = ui_detail::enabledComponentOn<Canvas>(id)) found = c;
    id = d->parent;
  }
  return found;
}

Camera* Canvas::renderCamera() const {
  // A camera that is gone or not live falls back to the main one, which can be null too.
  if (Camera* c = camera.get(); c && c->isLive()) return c;
  return Camera::main();
}

bool Canvas::isRootCanvas() const {
  Engine& e = Engine::current();
  ObjectData* d = internals(e).data(objectId());
  if (!d) return false;
  for (ObjectId id = d->parent; !id.isNull();) {
    ObjectData* p = internals(e).data(id);
    if (!p) break;
    if (ui_detail::enabledComponentOn<Canvas>(id)) return false;
    id = p->parent;
  }
  return true;
}

Vec2 Canvas::size() const {
  Engine& e = Engine::current();
  const Vec2 screen = Input::of(e).screenSize();
  // Dividing by kUnitScale undoes the scale place() sets, giving the size in canvas units.
  if (Camera* cam = renderCamera()) return cam->viewSize(screen) * (1.0f / kUnitScale);
  return screen;
}

Rect Canvas::rect() const {
  const Vec2 s = size();
  return {-s.x / 2, -s.y / 2, s.x, s.y};
}

namespace {
bool near(Vec3 a, Vec3 b) { return std::fabs(a.x - b.x) < 1e-6f && std::fabs(a.y - b.y) < 1e-6f && std::fabs(a.z - b.z) < 1e-6f; }
}  // namespace

void Canvas::place() {
  if (!isLive() || !isRootCanvas()) return;
  SceneObject g = object();
  // Nothing to do while neither the canvas (nor anything above it) nor its camera has moved.
  ObjectData* d = internals(Engine::current()).data(objectId());
  Camera* cam = renderCamera();
  const ComponentId camId = cam ? cam->id() : ComponentId{};
  const Vec3 camAt = cam ? cam->object().position() : Vec3{};
  // The camera's id is compared as well, so switching cameras places the canvas again.
  if (d && !(d->changedBits & kTransformChangedUi) && camId == placedOn_ && camAt == placedAt_) return;
  // Only write what differs: every write marks the transform changed, and physics then rebuilds
  // the colliders of the whole canvas.
  SceneObject parent = g.parent();
  Vec3 ps = parent.alive() ? parent.worldScale() : Vec3::one();
  auto safe = [](float v) { return std::fabs(v) < 1e-12f ? 1.0f : v; };
  // Cancels the parent's world scale: under a parent scaled by 2, x becomes kUnitScale / 2. A
  // parent axis of nearly zero counts as 1 to avoid dividing by zero.
  const Vec3 scale{kUnitScale / safe(ps.x), kUnitScale / safe(ps.y), 1.0f / safe(ps.z)};
  if (!near(g.localScale(), scale)) g.setLocalScale(scale);
  // An unturned canvas, the usual case, is told from its rotation without working out angles.
  if (const Quat q = g.rotation(); q.x != 0 || q.y != 0 || q.z != 0)
    if (!near(g.rotationDegrees(), Vec3{})) g.setRotation(Quat{});
  if (cam && !near(g.position(), camAt)) g.setPosition(camAt);
  // Cleared after the writes above, which mark the canvas changed again.
  if (d) d->changedBits &= ~kTransformChangedUi;
  placedOn_ = camId;
  placedAt_ = camAt;
}

void Canvas::onEnable() {
  place();
  addDrawable(this);
  if (EventSystem* es = EventSystem::current()) es->addCanvas(this);
}

void Canvas::onDisable() {
  removeDrawable(this);
  if (EventSystem* es = EventSystem::current()) es->removeCanvas(this);
}

void Canvas::draw(DrawList& list) {
  // Without the null check, a canvas with no camera would match a list with no camera.
  if (!isRootCanvas() || list.camera() == nullptr || list.camera() != renderCamera()) return;
  const DrawKey key{DrawGroup::Overlay, sortOrder, 0, 0};
  // One mesh serves every graphic in the walk.
  UiMesh scratch;
  ui_detail::walkCanvas(*this, [&](SceneObject, Graphic* graphic, const GroupState& state) {
    if (!graphic || state.alpha <= 0) return;
    Engine::current().guarded(*graphic, "draw", [&] { graphic->drawInto(list, key, state.alpha, scratch); });
  });
}

}  // namespace engine
