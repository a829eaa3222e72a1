#pragma once
// Scrollbar ("Scrollbar"): a handle that slides along a track; value 0..1 is the handle's place
// (0 = at the start of the direction), size 0..1 the handle's length as a fraction of the track.
// Dragging the handle moves it with the finger; pressing on the track puts the handle's centre
// there and then follows the drag. The track is the rect of the handle's parent, else the
// scrollbar's own rect.
//
// When the value changes, by a drag or by code through setValue, the onValueChanged bindings are
// called with the new value (a float), then listeners.
//
// Scene fields: those of Selectable, "handleRect", "direction" ("leftToRight", "rightToLeft",
// "bottomToTop", "topToBottom" or 0..3), "value", "size", "onValueChanged".
#include <functional>
#include <vector>

#include "engine/ui/ui_rect.h"
#include "engine/ui/listeners.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"

namespace engine {

class Scrollbar : public Selectable {
  ENGINE_COMPONENT(Scrollbar)
  Ref<UiRect> handleRect;
  SliderDirection direction = SliderDirection::LeftToRight;
  std::vector<Binding> onValueChanged;

  float value() const { return value_; }
  void setValue(float v);  // clamped to 0..1; a change notifies
  void setValueWithoutNotify(float v);
  float size() const { return size_; }
  void setSize(float s);   // clamped to 0..1

  int addListener(std::function<void(float)> listener) { return listeners_.add(std::move(listener)); }
  void removeAllListeners() { listeners_.clear(); }

  void updateParts();

  void refreshParts() override { updateParts(); }
  void pointerPressed(const PointerEvent& e) override;
  void pointerDragged(const PointerEvent& e) override;
  void onEnable() override;

 private:
  void set(float v, bool notify);
  UiRect* track() const;
  float valueAt(const PointerEvent& e) const;
  float value_ = 0;
  float size_ = 0.2f;
  float grabOffset_ = 0;  // fraction of the track between the pointer and the handle's centre
  Listeners<float> listeners_;
};

}  // namespace engine
