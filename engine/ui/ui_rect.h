#pragma once
// UiRect ("UiRect"): the layout rectangle of a user-interface element, placed inside its
// parent's rectangle. Every value is in canvas units (one canvas unit = one design pixel = 0.01 world
// units on a camera canvas, see canvas.h).
//
//   anchorMin, anchorMax  corners of the anchor box, as fractions (0..1) of the parent's rect
//   pivot                 the element's origin, as a fraction of its own rect
//   sizeBeyondAnchors     size minus the anchor box's size (equal anchors: it is the size)
//   anchoredPosition      the pivot's offset from the anchor box's reference point (the point of
//                         the anchor box at `pivot`)
//
// The parent's rect is its UiRect's, or the canvas's for the canvas object; an element
// under a plain object sees a zero-size rect at that object's origin.
//
// The object's local position IS the element's position: anchoredPosition is read from and
// written to it, so tweens, drags and setPosition move UI elements like any object. What the
// layout adds is this: when the parent's rect or the anchors change (a narrower camera viewport,
// a slider moving its fill's anchors), the local position moves with the reference point so that
// anchoredPosition stays what it was. Scale and rotation come from the object's transform.
//
// Layout runs when the component is enabled, when anchoredPosition is set on a live object, and
// in the UI system's passes (start of the frame after input, after tweens, after a scene load).
// A value set before the object is live (scene loading) is kept and placed at the first layout.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/render/camera.h"

namespace engine {

class UiRect final : public Component {
  ENGINE_COMPONENT(UiRect)
  // Read and written through these, so that a change is noted for the next layout pass (passes
  // with nothing changed are skipped).
  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 sizeBeyondAnchors() const { return sizeBeyondAnchors_; }
  void setAnchorMin(Vec2 v) { change(anchorMin_, v); }
  void setAnchorMax(Vec2 v) { change(anchorMax_, v); }
  void setAnchors(Vec2 min, Vec2 max) {
    change(anchorMin_, min);
    change(anchorMax_, max);
  }
  void setPivot(Vec2 v) { change(pivot_, v); }
  void setSizeBeyondAnchors(Vec2 v) { change(sizeBeyondAnchors_, v); }

  Vec2 anchoredPosition() const;
  void setAnchoredPosition(Vec2 position);
  // Size of the rect in canvas units: the anchor box in the parent's rect plus sizeBeyondAnchors.
  Vec2 size() const;
  // Sets sizeBeyondAnchors so that size() becomes `size` with the anchors as they are.
  void setSize(Vec2 size);
  // The rect in the object's local units: x, y of the bottom-left corner relative to the pivot.
  Rect rect() const;
  // World corners of the rect: bottom-left, bottom-right, top-right, top-left.
  void worldCorners(Vec3 out[4]) const;
  // True when the world point (its x, y) falls inside the rect or on its edge.
  bool containsWorldPoint(Vec3 world) const;

  // The layout step for this element (see above). The UI system calls it; so may code that has
  // just changed a parent's size and needs positions now.
  void layout();

  void onEnable() override;
  void onDisable() override;

 private:
  friend class EventSystem;
  // The same with the parent's rect already known (the layout pass walks canvases top down).
  void layoutIn(const Rect& parentRect, ObjectId parent);
  Rect rectIn(const Rect& parentRect) const;
  Vec2 referencePoint() const;  // in the parent's local units
  Vec2 referencePointIn(const Rect& parentRect) const;
  bool canPlaceNow() const;
  void change(Vec2& field, Vec2 value) {
    if (field == value) return;
    field = value;
    layoutChanged();
  }
  void layoutChanged();  // tells the UI system that its next pass has work to do
  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 sizeBeyondAnchors_{100, 100};
  std::uint32_t laidOutInPass_ = 0;
  bool pending_ = false;        // anchoredPosition set before the object was live
  Vec2 pendingPosition_{};
  bool hasReference_ = false;   // reference_ holds the point the position was last placed from
  Vec2 reference_{};
  ObjectId referenceParent_{};
};

// The rect an element under `object` sees as its parent's: the object's UiRect's, its
// canvas's when it carries a top-level canvas, else a zero-size rect at its origin. Canvas units.
Rect uiRectOf(SceneObject object);

}  // namespace engine
