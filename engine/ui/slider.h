#pragma once
// Slider ("Slider"): a value from minValue to maxValue (0..1 by default) set by dragging its
// handle or by pressing anywhere on its track (the value jumps there, then follows the drag; a
// press on the handle itself keeps the handle's offset from the finger, so it does not jump).
//
// Parts: `fillRect` stretches from the track's start to the value (its anchors are set along the
// slider's direction), `handleRect` sits at the value (its anchors too). The track is the rect of
// the handle's parent, else the fill's parent, else the slider's own rect.
//
// When the value changes, by a drag or by code through setValue, the onValueChanged bindings are
// called with the new value (a float, unless a binding gives its own argument), then listeners.
//
// Scene fields: those of Selectable, "fillRect", "handleRect", "direction" ("leftToRight",
// "rightToLeft", "bottomToTop", "topToBottom" or 0..3), "minValue", "maxValue", "wholeNumbers",
// "value", "onValueChanged".
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/ui/ui_rect.h"
#include "engine/ui/listeners.h"
#include "engine/ui/selectable.h"

namespace engine {

enum class SliderDirection : int { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

class Slider : public Selectable {
  ENGINE_COMPONENT(Slider)
  Ref<UiRect> fillRect;
  Ref<UiRect> handleRect;
  SliderDirection direction = SliderDirection::LeftToRight;
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  std::vector<Binding> onValueChanged;

  float value() const { return value_; }
  // Clamps to minValue..maxValue (and rounds with wholeNumbers); a change notifies.
  void setValue(float v);
  void setValueWithoutNotify(float v);
  // The value as a fraction 0..1 of the range.
  float normalizedValue() const;
  void setNormalizedValue(float t);

  int addListener(std::function<void(float)> listener) { return listeners_.add(std::move(listener)); }
  void removeAllListeners() { listeners_.clear(); }

  // Places the fill and the handle for the current value (on every change and each frame).
  void updateParts();

  void refreshParts() override { updateParts(); }
  void pointerPressed(const PointerEvent& e) override;
  void pointerDragged(const PointerEvent& e) override;
  void onEnable() override;

 private:
  void set(float v, bool notify);
  UiRect* track() const;
  // The pointer as a fraction along the track, less the grab offset.
  float fractionAt(const PointerEvent& e) const;
  float value_ = 0;
  float grabOffset_ = 0;  // fraction between the pointer and the handle's centre at the press
  Listeners<float> listeners_;
};

// Direction in scene data: "leftToRight", "rightToLeft", "bottomToTop", "topToBottom" or 0..3.
template <class F, class Enable>
struct FieldCodec;
template <>
struct FieldCodec<SliderDirection, void> {
  static constexpr bool supported = true;
  static const char* typeName() { return "direction"; }
  static void load(SliderDirection& out, const nlohmann::json& j, LoadContext& ctx);
  static void remap(SliderDirection&, const RemapTable&) {}
};

// Internal to engine/ui: the fraction (0..1, not clamped) of `world` along `track`'s rect in a
// direction; `reverse` counts from the right or top.
float fractionAlong(const UiRect& track, Vec3 world, bool vertical, bool reverse);
bool isVertical(SliderDirection d);
bool isReversed(SliderDirection d);  // right to left, top to bottom

}  // namespace engine
