/*
 * Places a UI element inside its parent's rect from anchors, pivot, sizeDelta and an anchored
 * position. Sizes are worked out on demand by walking up the parents, while the position lives in
 * the object's local position. layout() moves that position whenever the parent's reference point
 * has moved since the last placement. A position set before the object can be placed waits in
 * pendingPosition_ until a layout applies it.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/engine.h"
#include "engine/core/registry_impl.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_walk.h"

namespace engine {

// anchoredPosition goes through its setter, which stores the value as pending while the component
// has no object yet.
void RectTransform::describe(TypeBuilder<RectTransform>& t) {
  t.field("anchorMin", &RectTransform::anchorMin)
      .field("anchorMax", &RectTransform::anchorMax)
      .field("pivot", &RectTransform::pivot)
      .field("sizeDelta", &RectTransform::sizeDelta)
      .property<Vec2>("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::setAnchoredPosition);
}
ENGINE_REGISTER(RectTransform)

namespace {
// The canvas on the object itself when it is a top-level one: its rect overrides any
// RectTransform there, because the canvas sizes itself from its camera.
Canvas* ownRootCanvas(GameObject g) {
  Canvas* canvas = ui_detail::enabledComponentOn<Canvas>(g.id());
  return canvas && canvas->isRootCanvas() ? canvas : nullptr;
}
}  // namespace

// An object without a rect counts as a zero-size parent, so its children are sized by sizeDelta
// alone and placed from its origin.
Rect uiRectOf(GameObject object) {
  if (!object.alive()) return {0, 0, 0, 0};
  if (Canvas* c = ownRootCanvas(object)) return c->rect();
  if (auto* rt = ui_detail::componentOn<RectTransform>(object.id())) return rt->rect();
  return {0, 0, 0, 0};
}

Vec2 RectTransform::size() const {
  GameObject g = gameObject();
  if (g.alive()) {
    if (Canvas* c = ownRootCanvas(g)) return c->size();
  }
  const Rect r = rectIn(g.alive() ? uiRectOf(g.parent()) : Rect{0, 0, 0, 0});
  return {r.width, r.height};
}

// The result is relative to the element's own pivot. Anchors 0 to 1 in a parent 400 wide with
// sizeDelta -20 give a width of 380, and pivot 0.5 puts the left edge at -190.
Rect RectTransform::rectIn(const Rect& parent) const {
  const Vec2 s{(anchorMax.x - anchorMin.x) * parent.width + sizeDelta.x,
               (anchorMax.y - anchorMin.y) * parent.height + sizeDelta.y};
  return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

// Only sizeDelta changes, so the anchored share stays. Going from 380 to 300 in a 400 wide parent
// turns -20 into -100.
void RectTransform::setSize(Vec2 s) {
  const Vec2 now = size();
  sizeDelta = sizeDelta + (s - now);
}

Rect RectTransform::rect() const {
  GameObject g = gameObject();
  if (g.alive()) {
    if (Canvas* c = ownRootCanvas(g)) return c->rect();
  }
  const Vec2 s = size();
  return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

// `out` must hold four points. They run round the rect from its lower left corner: lower right,
// upper right, upper left, as seen in local space.
void RectTransform::worldCorners(Vec3 out[4]) const {
  const Rect r = rect();
  const Affine m = gameObject().localToWorld();
  out[0] = m.apply({r.x, r.y, 0});
  out[1] = m.apply({r.x + r.width, r.y, 0});
  out[2] = m.apply({r.x + r.width, r.y + r.height, 0});
  out[3] = m.apply({r.x, r.y + r.height, 0});
}

// Tested in local space, so a rotated or scaled element works too. Edges count as inside, so a
// point on a shared border is in both neighbours.
bool RectTransform::containsWorldPoint(Vec3 world) const {
  Vec2 p;
  if (!ui_detail::toLocalPoint(gameObject(), world, p)) return false;
  const Rect r = rect();
  return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

Vec2 RectTransform::referencePoint() const { return referencePointIn(uiRectOf(gameObject().parent())); }

// The point between the anchors at the pivot's fraction. In a parent spanning -200 to 200, anchors
// 0 and 1 with pivot 0.5 give 0; with both anchors at 1 the pivot no longer matters and it is 200.
Vec2 RectTransform::referencePointIn(const Rect& parent) const {
  const Vec2 lo{parent.x + anchorMin.x * parent.width, parent.y + anchorMin.y * parent.height};
  const Vec2 hi{parent.x + anchorMax.x * parent.width, parent.y + anchorMax.y * parent.height};
  return {lo.x + (hi.x - lo.x) * pivot.x, lo.y + (hi.y - lo.y) * pivot.y};
}

bool RectTransform::canPlaceNow() const {
  if (objectId().isNull()) return false;  // still being read from scene data
  Engine::ObjectData* d = Engine::current().data(objectId());
  return d && !d->dormant;
}

// Placed from 200 at local x 150, this reads -50. If the parent widens and the point moves to 250,
// it still reads -50, and layout then moves the element to 200.
Vec2 RectTransform::anchoredPosition() const {
  if (pending_ || !canPlaceNow()) return pendingPosition_;
  GameObject g = gameObject();
  const Vec2 local = g.localPosition().xy();
  // Between a change of the parent's rect and the next layout the element has not moved yet;
  // measured from the point it was placed from, the value is the one the layout will keep.
  if (hasReference_ && referenceParent_ == g.parent().id()) return local - reference_;
  return local - referencePoint();
}

void RectTransform::setAnchoredPosition(Vec2 p) {
  if (!canPlaceNow()) {
    pending_ = true;
    pendingPosition_ = p;
    return;
  }
  GameObject g = gameObject();
  const Vec2 ref = referencePoint();
  const Vec3 local = g.localPosition();
  g.setLocalPosition({ref.x + p.x, ref.y + p.y, local.z});
  pending_ = false;
  hasReference_ = true;
  // Remembering the point used here keeps the next layout from shifting the element again unless
  // the parent's rect changes.
  reference_ = ref;
  referenceParent_ = g.parent().id();
}

void RectTransform::layout() {
  if (!canPlaceNow()) return;
  GameObject g = gameObject();
  if (ownRootCanvas(g)) return;  // the canvas places itself
  GameObject parent = g.parent();
  layoutIn(uiRectOf(parent), parent.id());
}

void RectTransform::layoutIn(const Rect& parentRect, ObjectId parent) {
  GameObject g = gameObject();
  const Vec2 ref = referencePointIn(parentRect);
  // A waiting position is applied once and takes the place of any shift, as it is already measured
  // from the new point.
  if (pending_) {
    const Vec3 local = g.localPosition();
    g.setLocalPosition({ref.x + pendingPosition_.x, ref.y + pendingPosition_.y, local.z});
    pending_ = false;
  } else if (hasReference_ && referenceParent_ == parent && !(ref == reference_)) {
    // Moving by the difference keeps an offset that code gave the object directly through its
    // local position.
    const Vec3 local = g.localPosition();
    g.setLocalPosition({local.x + ref.x - reference_.x, local.y + ref.y - reference_.y, local.z});
  }
  // A new parent (re-parenting keeps the world pose) starts from where the element now is.
  hasReference_ = true;
  reference_ = ref;
  referenceParent_ = parent;
}

// The event system receives a raw pointer, so onDisable has to take it back.
void RectTransform::onEnable() {
  layout();
  if (EventSystem* es = EventSystem::current()) es->addRect(this);
}

void RectTransform::onDisable() {
  if (EventSystem* es = EventSystem::current()) es->removeRect(this);
}

}  // namespace engine
