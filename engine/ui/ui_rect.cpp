/*
 * Computes an element's rectangle from its parent's and keeps its local position in step as that
 * parent changes. Sizes are not stored: rect() and size() climb through uiRectOf until they meet a
 * top-level canvas or an object without a UiRect. Position lives in the object's transform, and
 * anchoredPosition is derived from it by subtracting a reference point. The layout step remembers
 * the reference point it last used, so that it can later shift the element by just the difference.
 * Until the object is live, a position that is set waits in pendingPosition_.
 */
#include "engine/ui/ui_rect.h"

#include "engine/core/engine.h"
#include "engine/core/engine_internal.h"
#include "engine/core/registry_impl.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_walk.h"

namespace engine {

void UiRect::describe(TypeBuilder<UiRect>& t) {
  t.property<Vec2>("anchorMin", &UiRect::anchorMin, &UiRect::setAnchorMin)
      .property<Vec2>("anchorMax", &UiRect::anchorMax, &UiRect::setAnchorMax)
      .property<Vec2>("pivot", &UiRect::pivot, &UiRect::setPivot)
      .property<Vec2>("sizeBeyondAnchors", &UiRect::sizeBeyondAnchors, &UiRect::setSizeBeyondAnchors)
      .property<Vec2>("anchoredPosition", &UiRect::anchoredPosition, &UiRect::setAnchoredPosition);
}
ENGINE_REGISTER(UiRect)

namespace {
// The canvas on the object itself when it is a top-level one: its rect overrides any
// UiRect there, because the canvas sizes itself from its camera.
Canvas* ownRootCanvas(SceneObject g) {
  Canvas* canvas = ui_detail::enabledComponentOn<Canvas>(g.id());
  return canvas && canvas->isRootCanvas() ? canvas : nullptr;
}
}  // namespace

Rect uiRectOf(SceneObject object) {
  if (!object.alive()) return {0, 0, 0, 0};
  if (Canvas* c = ownRootCanvas(object)) return c->rect();
  if (auto* rt = ui_detail::componentOn<UiRect>(object.id())) return rt->rect();
  return {0, 0, 0, 0};
}

Vec2 UiRect::size() const {
  SceneObject g = object();
  if (g.alive()) {
    if (Canvas* c = ownRootCanvas(g)) return c->size();
  }
  // A dead object has no parent to ask, so its size falls back to sizeBeyondAnchors alone.
  const Rect r = rectIn(g.alive() ? uiRectOf(g.parent()) : Rect{0, 0, 0, 0});
  return {r.width, r.height};
}

Rect UiRect::rectIn(const Rect& parent) const {
  // Anchors 0 and 1 in a parent 200 wide with -20 beyond them give 200 - 20 = 180; a pivot of 0.5
  // then puts the left edge at -90.
  const Vec2 s{(anchorMax_.x - anchorMin_.x) * parent.width + sizeBeyondAnchors_.x,
               (anchorMax_.y - anchorMin_.y) * parent.height + sizeBeyondAnchors_.y};
  return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

// The anchor box's share stays the same, so the wanted change goes wholly into sizeBeyondAnchors.
// If 80 of a width of 100 comes from the anchors and 20 from beyond them, asking for 150 makes
// that 20 + 50 = 70.
void UiRect::setSize(Vec2 s) {
  const Vec2 now = size();
  setSizeBeyondAnchors(sizeBeyondAnchors_ + (s - now));
}

Rect UiRect::rect() const {
  SceneObject g = object();
  if (g.alive()) {
    if (Canvas* c = ownRootCanvas(g)) return c->rect();
  }
  const Vec2 s = size();
  return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

void UiRect::worldCorners(Vec3 out[4]) const {
  const Rect r = rect();
  const Affine m = object().localToWorld();
  out[0] = m.apply({r.x, r.y, 0});
  out[1] = m.apply({r.x + r.width, r.y, 0});
  out[2] = m.apply({r.x + r.width, r.y + r.height, 0});
  out[3] = m.apply({r.x, r.y + r.height, 0});
}

// The point is brought into local space rather than compared with world corners, so rotated and
// scaled elements test correctly. A rect with a negative width or height contains no point.
bool UiRect::containsWorldPoint(Vec3 world) const {
  Vec2 p;
  if (!ui_detail::toLocalPoint(object(), world, p)) return false;
  const Rect r = rect();
  return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

Vec2 UiRect::referencePoint() const { return referencePointIn(uiRectOf(object().parent())); }

// Finds the pivot's place within the anchor box. With a parent at x -100 and width 200, anchors
// 0.5 and 1 span 0..100, and a pivot of 0.25 gives 25.
Vec2 UiRect::referencePointIn(const Rect& parent) const {
  const Vec2 lo{parent.x + anchorMin_.x * parent.width, parent.y + anchorMin_.y * parent.height};
  const Vec2 hi{parent.x + anchorMax_.x * parent.width, parent.y + anchorMax_.y * parent.height};
  return {lo.x + (hi.x - lo.x) * pivot_.x, lo.y + (hi.y - lo.y) * pivot_.y};
}

bool UiRect::canPlaceNow() const {
  if (objectId().isNull()) return false;  // still being read from scene data
  ObjectData* d = internals(Engine::current()).data(objectId());
  return d && !d->dormant;
}

Vec2 UiRect::anchoredPosition() const {
  // A waiting position has not reached the transform yet, so reading the transform here would
  // return an older place.
  if (pending_ || !canPlaceNow()) return pendingPosition_;
  SceneObject g = object();
  const Vec2 local = g.localPosition().xy();
  // Between a change of the parent's rect and the next layout the element has not moved yet;
  // measured from the point it was placed from, the value is the one the layout will keep.
  if (hasReference_ && referenceParent_ == g.parent().id()) return local - reference_;
  return local - referencePoint();
}

void UiRect::setAnchoredPosition(Vec2 p) {
  if (!canPlaceNow()) {
    pending_ = true;
    pendingPosition_ = p;
    layoutChanged();
    return;
  }
  SceneObject g = object();
  const Vec2 ref = referencePoint();
  const Vec3 local = g.localPosition();
  // Only x and y belong to the layout; z is carried over so that the element keeps its depth.
  g.setLocalPosition({ref.x + p.x, ref.y + p.y, local.z});
  pending_ = false;
  hasReference_ = true;
  // Recorded together with the parent, so the next layout sees no difference and does not move the
  // element a second time.
  reference_ = ref;
  referenceParent_ = g.parent().id();
}

void UiRect::layout() {
  if (!canPlaceNow()) return;
  SceneObject g = object();
  if (ownRootCanvas(g)) return;  // the canvas places itself
  SceneObject parent = g.parent();
  layoutIn(uiRectOf(parent), parent.id());
}

// Takes the parent's rect as an argument so that a top-down pass need not climb the hierarchy
// again for each element.
void UiRect::layoutIn(const Rect& parentRect, ObjectId parent) {
  SceneObject g = object();
  const Vec2 ref = referencePointIn(parentRect);
  // A waiting position goes first and is placed outright, since the transform does not reflect it
  // yet.
  if (pending_) {
    const Vec3 local = g.localPosition();
    g.setLocalPosition({ref.x + pendingPosition_.x, ref.y + pendingPosition_.y, local.z});
    pending_ = false;
  } else if (hasReference_ && referenceParent_ == parent && !(ref == reference_)) {
    const Vec3 local = g.localPosition();
    g.setLocalPosition({local.x + ref.x - reference_.x, local.y + ref.y - reference_.y, local.z});
  }
  // A new parent (re-parenting keeps the world pose) starts from where the element now is.
  hasReference_ = true;
  // Updated on every path, even when nothing moved; an old reference would make the next pass
  // apply the same shift again.
  reference_ = ref;
  referenceParent_ = parent;
}

void UiRect::layoutChanged() {
  if (EventSystem* es = EventSystem::current()) es->layoutChanged();
}

void UiRect::onEnable() {
  // Puts a position set during loading into the transform at once, without waiting for a layout
  // pass.
  layout();
  if (EventSystem* es = EventSystem::current()) es->addRect(this);
}

// addRect was handed a plain pointer to this component, so it is withdrawn here before the
// component can go away.
void UiRect::onDisable() {
  if (EventSystem* es = EventSystem::current()) es->removeRect(this);
}

}  // namespace engine
