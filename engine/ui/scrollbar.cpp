/*
 * Turns value and size into the anchors of a handle on its track, and pointer positions back into
 * a value. Press and drag both go through valueAt and setValue; set() clamps, moves the handle and
 * then notifies. The press records grabOffset_, which the drags after it rely on.
 */
#include "engine/ui/scrollbar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine_internal.h"
#include "engine/core/registry_impl.h"
#include "engine/ui/ui_walk.h"

namespace engine {

void Scrollbar::describe(TypeBuilder<Scrollbar>& t) {
  describeSelectable(t);
  t.field("handleRect", &Scrollbar::handleRect)
      .field("direction", &Scrollbar::direction)
      .property<float>("size", &Scrollbar::size, &Scrollbar::setSize)
      .property<float>("value", &Scrollbar::value, &Scrollbar::setValue)
      .field("onValueChanged", &Scrollbar::onValueChanged);
}
ENGINE_REGISTER(Scrollbar)

namespace {
// While this is false the setters only store their values; onEnable places the handle later.
bool isInWorld(const Component& c) {
  if (c.objectId().isNull()) return false;
  ObjectData* d = internals(Engine::current()).data(c.objectId());
  return d && !d->dormant;
}
float& axis(Vec2& v, bool vertical) { return vertical ? v.y : v.x; }
}  // namespace

void Scrollbar::setValue(float v) { set(v, true); }
void Scrollbar::setValueWithoutNotify(float v) { set(v, false); }

void Scrollbar::setSize(float s) {
  size_ = std::clamp(s, 0.0f, 1.0f);
  if (isInWorld(*this)) updateParts();
}

void Scrollbar::set(float v, bool notify) {
  v = std::clamp(v, 0.0f, 1.0f);
  // An unchanged value, or one set while loading, notifies nobody.
  if (v == value_ || !isInWorld(*this)) {
    value_ = v;
    if (isInWorld(*this)) updateParts();
    return;
  }
  value_ = v;
  updateParts();
  if (!notify) return;
  // Kept last because an action may destroy this scrollbar; no member may be touched after it.
  runActions(onValueChanged, v, listeners_.boundTo(v));
}

void Scrollbar::updateParts() {
  UiRect* handle = handleRect.get();
  if (!handle) return;
  const bool vertical = isVertical(direction), reverse = isReversed(direction);
  // Value 0.5 with size 0.2 starts at 0.4, so the anchors are 0.4 and 0.6. Reversed, value 0.25
  // starts at 0.2 and gives 0.6 and 0.8.
  const float start = value_ * (1 - size_);
  Vec2 min = handle->anchorMin(), max = handle->anchorMax();
  axis(min, vertical) = reverse ? 1 - start - size_ : start;
  axis(max, vertical) = reverse ? 1 - start : start + size_;
  handle->setAnchors(min, max);
  handle->layout();
}

UiRect* Scrollbar::track() const {
  if (UiRect* h = handleRect.get())
    if (auto* t = ui_detail::componentOn<UiRect>(h->object().parent().id())) return t;
  return ui_detail::componentOn<UiRect>(objectId());
}

float Scrollbar::valueAt(const PointerEvent& e) const {
  UiRect* t = track();
  // A handle as long as the track has nowhere to go, and 1 - size_ would divide by zero.
  if (!t || size_ >= 1) return value_;
  // Where the handle's centre should be, as a fraction of the track, to its start's value.
  const float centre = fractionAlong(*t, e.world, isVertical(direction), isReversed(direction)) - grabOffset_;
  return (centre - size_ / 2) / (1 - size_);
}

void Scrollbar::pointerPressed(const PointerEvent& e) {
  // Zero makes a press on the bare track bring the handle's centre to the pointer. On the handle,
  // pressing at 0.55 with the centre at 0.5 stores 0.05, so the value does not jump.
  grabOffset_ = 0;
  UiRect* handle = handleRect.get();
  UiRect* t = track();
  if (handle && t && handle->containsWorldPoint(e.world)) {
    const float handleCentre = value_ * (1 - size_) + size_ / 2;
    grabOffset_ = fractionAlong(*t, e.world, isVertical(direction), isReversed(direction)) - handleCentre;
  }
  setValue(valueAt(e));
}

void Scrollbar::pointerDragged(const PointerEvent& e) { setValue(valueAt(e)); }

void Scrollbar::onEnable() {
  Selectable::onEnable();
  updateParts();
}

}  // namespace engine
