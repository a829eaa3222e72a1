/*
 * Turns pointer positions into a value within a range, and that value into anchors for a fill and
 * a handle. Presses and drags become a fraction along the track, then a value through
 * setNormalizedValue; these, setValue and the scene's "value" property all end in set(), which
 * stores the result, moves the parts and notifies. A press must come before its drags, because it
 * fixes the grab offset they subtract. Before the object is live, set() just stores the number,
 * and onEnable sends it through again to apply the range.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/engine_internal.h"
#include "engine/core/registry_impl.h"
#include "engine/ui/named_enum.h"
#include "engine/ui/ui_walk.h"

namespace engine {

void FieldCodec<SliderDirection, void>::load(SliderDirection& out, const nlohmann::json& j, LoadContext& ctx) {
  static constexpr std::array<ui_detail::EnumName<SliderDirection>, 4> kNames{{
      {"leftToRight", SliderDirection::LeftToRight},
      {"rightToLeft", SliderDirection::RightToLeft},
      {"bottomToTop", SliderDirection::BottomToTop},
      {"topToBottom", SliderDirection::TopToBottom}}};
  ui_detail::loadNamedEnum<SliderDirection>(out, j, ctx, kNames);
}

void Slider::describe(TypeBuilder<Slider>& t) {
  describeSelectable(t);
  t.field("fillRect", &Slider::fillRect)
      .field("handleRect", &Slider::handleRect)
      .field("direction", &Slider::direction)
      .field("minValue", &Slider::minValue)
      .field("maxValue", &Slider::maxValue)
      .field("wholeNumbers", &Slider::wholeNumbers)
      .property<float>("value", &Slider::value, &Slider::setValue)
      .field("onValueChanged", &Slider::onValueChanged);
}
ENGINE_REGISTER(Slider)

namespace {
bool isInWorld(const Component& c) {
  if (c.objectId().isNull()) return false;
  ObjectData* d = internals(Engine::current()).data(c.objectId());
  return d && !d->dormant;
}
// Returns a reference, so updateParts can overwrite the coordinate along the slider and leave the
// cross-axis anchors as the scene set them.
float& axis(Vec2& v, bool vertical) { return vertical ? v.y : v.x; }
}  // namespace

bool isVertical(SliderDirection d) { return d == SliderDirection::BottomToTop || d == SliderDirection::TopToBottom; }
bool isReversed(SliderDirection d) { return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom; }

// Works in the track's local space, so the track's own position, rotation and scale drop out. With
// a track rect at x -100 and width 200, a local x of -40 gives 60 / 200 = 0.3, or 0.7 reversed.
// Points beyond the ends give results below 0 or above 1. A failed conversion or a track of nearly
// no length gives 0, whichever way the slider runs.
float fractionAlong(const UiRect& track, Vec3 world, bool vertical, bool reverse) {
  Vec2 p;
  if (!ui_detail::toLocalPoint(track.object(), world, p)) return 0;
  const Rect r = track.rect();
  const float length = vertical ? r.height : r.width;
  if (std::fabs(length) < 1e-6f) return 0;
  const float f = vertical ? (p.y - r.y) / r.height : (p.x - r.x) / r.width;
  return reverse ? 1 - f : f;
}

void Slider::setValue(float v) { set(v, true); }
void Slider::setValueWithoutNotify(float v) { set(v, false); }

float Slider::normalizedValue() const {
  // An empty range would divide by zero below. A range written backwards still works: from 10 to
  // 0, value 3 gives -7 / -10 = 0.7.
  if (std::fabs(maxValue - minValue) < 1e-9f) return 0;
  return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float t) { setValue(minValue + std::clamp(t, 0.0f, 1.0f) * (maxValue - minValue)); }

void Slider::set(float v, bool notify) {
  // While the scene is read the range may not be in yet: keep the value as written, and clamp
  // it when the slider goes live.
  if (!isInWorld(*this)) {
    value_ = v;
    return;
  }
  // std::clamp needs its bounds in order, so a minValue above maxValue is swapped here first.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  // Setting the same value again notifies nobody, but the parts are still placed, since the
  // direction, range or part references may have changed meanwhile.
  if (v == value_) {
    updateParts();
    return;
  }
  // Stored and shown before the actions run, so a callback that reads value() or the parts sees
  // the new state.
  value_ = v;
  updateParts();
  if (!notify) return;
  runActions(onValueChanged, v, listeners_.boundTo(v));
}

void Slider::updateParts() {
  const bool vertical = isVertical(direction), reverse = isReversed(direction);
  const float t = normalizedValue();
  if (UiRect* fill = fillRect.get()) {
    Vec2 min = fill->anchorMin(), max = fill->anchorMax();
    // A reversed fill is pinned to the far end: at t 0.3 it spans 0.7..1 instead of 0..0.3, and
    // the handle sits at 0.7.
    axis(min, vertical) = reverse ? 1 - t : 0;
    axis(max, vertical) = reverse ? 1 : t;
    fill->setAnchors(min, max);
    // setAnchors changes the numbers and notes work for the next pass; layout() moves the element
    // now.
    fill->layout();
  }
  if (UiRect* handle = handleRect.get()) {
    Vec2 min = handle->anchorMin(), max = handle->anchorMax();
    axis(min, vertical) = reverse ? 1 - t : t;
    axis(max, vertical) = reverse ? 1 - t : t;
    handle->setAnchors(min, max);
    handle->layout();
  }
}

UiRect* Slider::track() const {
  for (const Ref<UiRect>* part : {&handleRect, &fillRect})
    if (UiRect* p = part->get())
      if (auto* t = ui_detail::componentOn<UiRect>(p->object().parent().id())) return t;
  return ui_detail::componentOn<UiRect>(objectId());
}

float Slider::fractionAt(const PointerEvent& e) const {
  UiRect* t = track();
  // With no track to measure against, the current fraction is returned, so a press or drag leaves
  // the slider where it is.
  if (!t) return normalizedValue();
  return fractionAlong(*t, e.world, isVertical(direction), isReversed(direction)) - grabOffset_;
}

void Slider::pointerPressed(const PointerEvent& e) {
  // Cleared first because fractionAt subtracts it: an offset left from an earlier grab would shift
  // a press on the bare track.
  grabOffset_ = 0;
  UiRect* handle = handleRect.get();
  if (handle && handle->containsWorldPoint(e.world)) {
    // Grabbing the handle off its centre keeps it under the finger where it was taken.
    UiRect* t = track();
    if (t) {
      Vec3 corners[4];
      handle->worldCorners(corners);
      // Opposite corners average to the middle of the rect wherever the pivot is. If that middle
      // is at 0.50 and the press at 0.52, the offset is 0.02, and a drag to 0.72 then gives 0.70.
      const Vec3 centre = (corners[0] + corners[2]) * 0.5f;
      const bool vertical = isVertical(direction), reverse = isReversed(direction);
      grabOffset_ = fractionAlong(*t, e.world, vertical, reverse) - fractionAlong(*t, centre, vertical, reverse);
    }
  }
  setNormalizedValue(fractionAt(e));
}

void Slider::pointerDragged(const PointerEvent& e) { setNormalizedValue(fractionAt(e)); }

// Applies the range to a value stored before the slider was live, without notifying: 15 written
// for a 0..10 slider becomes 10.
void Slider::onEnable() {
  Selectable::onEnable();
  const float written = value_;
  value_ = std::nan("");  // so the clamped value always counts as set, and the parts move
  set(written, false);
}

}  // namespace engine
