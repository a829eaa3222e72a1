#pragma once
// Canvas ("Canvas"): a user-interface surface drawn above the world of one camera.
//
// Setting one up in a scene: put a Canvas on an object (it needs no position or scale of its own)
// and build the interface as its children, each with a UiRect (ui_rect.h) and
// usually a graphic (Image, Text). Every frame the canvas moves its object onto its camera
// (x, y and z of the camera, no rotation) and gives it a world scale of 0.01, so 100 canvas units
// make one world unit and one canvas unit is one design pixel. Positions, sizes and collider
// offsets of everything inside are therefore in canvas pixels: an anchored position of
// (-370, -180) is 3.7 units left of and 1.8 units below the camera's centre. The canvas's own
// rect is the camera's view in canvas units (1280 x 720 with orthographic size 3.6 on the design
// screen; narrower when the viewport is narrowed), centred on the camera, so anchors at the
// edges follow the visible area.
//
//   {"name": "HUD", "components": [{"type": "Canvas", "sortOrder": 5}], "children": [
//     {"name": "Coins", "components": [
//       {"type": "UiRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
//        "anchoredPosition": [-20, -20], "sizeBeyondAnchors": [200, 60]},
//       {"type": "Image", "sprite": "CoinPanel"}]}]}
//
// Fields: "camera" (a Camera reference; null or a camera that is gone = the main camera) and
// "sortOrder" (canvases draw, and take the pointer, in increasing sortOrder; equal orders go by
// hierarchy order). Inside a canvas, elements draw in hierarchy order: a parent before its
// children, earlier siblings first, so the last child is on top. A canvas under another canvas
// is only a grouping: it stays where its transform puts it and draws with its parent canvas.
//
// Sprites (SpriteRenderer) on canvas objects are world drawables, not part of the canvas: they
// draw with the world, under the canvas. Use Image for pictures on a canvas.
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/render/camera.h"
#include "engine/render/draw.h"

namespace engine {

class Canvas final : public Component, public Drawable {
  ENGINE_COMPONENT(Canvas)
  // World units per canvas unit on a camera canvas.
  static constexpr float kUnitScale = 0.01f;

  Ref<Camera> camera;  // null = the main camera
  int sortOrder = 0;

  void setCamera(Ref<Camera> c) { camera = c; }
  // The camera this canvas shows on now (transient): `camera`, else the main camera, else null.
  Camera* renderCamera() const;
  // A canvas with no Canvas above it; only these place themselves and draw.
  bool isRootCanvas() const;
  // Size of the canvas in canvas units (the camera's view * 100; the design screen without one).
  Vec2 size() const;
  // The rect children see, in the canvas object's local units (centred on its origin).
  Rect rect() const;
  // Moves the object onto its camera with the canvas scale. The UI system calls it each pass.
  void place();

  void onEnable() override;
  void onDisable() override;
  ObjectId drawableObject() const override { return objectId(); }
  void draw(DrawList& list) override;

 private:
  ComponentId placedOn_{};  // the camera the canvas was last placed on, and where it stood
  Vec3 placedAt_{};
};

// The top-level canvas `object` is drawn on (its outermost enabled Canvas, the object's own
// included), or nullptr when it is not on a canvas. Transient.
Canvas* rootCanvasOf(SceneObject object);

}  // namespace engine
