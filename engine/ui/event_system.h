#pragma once
// EventSystem: the UI toolkit's engine system. Every Engine linked with cb_ui has one; game code
// reaches it with EventSystem::current(). It
//   - keeps the currently selected object: the control (button, toggle, slider, scrollbar) last
//     pressed; a press anywhere else clears it. Click handlers read it to learn which button was
//     clicked: EventSystem::current()->currentSelected();
//   - routes the pointer to the UI ahead of world colliders (an Input PointerHandler of priority
//     kPriority), and runs the layout of canvases and rects.
//
// Where a press goes:
//   1. The UI looks for the top-most pointer target under the pointer: graphics with
//      takesPointer on, on active objects, whose canvas groups block input, on every live
//      top-level canvas; canvases in increasing sortOrder (then hierarchy order), and inside a
//      canvas in draw order (the last child on top).
//   2. None: the press is not the UI's; it goes to world colliders.
//   3. A collider on a canvas object (a draggable piece on a panel) that the world picker would
//      choose, drawn at or above that pointer target (the same object, or later in draw order):
//      the press is left to the picker, so the piece's behaviour gets onPointerPressed and the
//      drags. To make such pieces reachable through pictures drawn on top of them, turn
//      takesPointer off on those pictures. For the picker, objects on canvases sort above world
//      sprites (layer kCanvasPickLayer), in draw order.
//   4. Otherwise the UI takes the press, whether or not a control is there: a panel blocks what
//      is behind it. The control is the first enabled Selectable on the hit object or above it;
//      when it is interactable (its own flag, its canvas groups) it is pressed and selected.
//   A click is a press and a release over the same control while it is interactable. Sliders
//   and scrollbars follow the pointer's drags instead.
//
// Layout passes: when the pointer is pressed, after input each frame, after tweens (before
// drawing) and after a scene load: canvases move onto their cameras, then every live
// UiRect keeps its anchored position.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/input/input.h"

namespace engine {

class Canvas;
class UiRect;
class Selectable;

class EventSystem : public System, public PointerHandler {
 public:
  static constexpr int kPriority = 100;
  static constexpr int kCanvasPickLayer = 1000;

  EventSystem();
  ~EventSystem() override;

  // The current engine's event system; nullptr without an engine or cb_ui. Transient.
  static EventSystem* current();

  // The selected control's object; reads as absent when nothing is selected or it is gone.
  SceneObject currentSelected() const { return selected_; }
  void setSelected(SceneObject object) { selected_ = object; }

  // The top-most pointer target under the screen point (pixels, bottom-left origin), or an empty
  // handle when the point is over no UI that takes the pointer. Runs a layout pass first.
  SceneObject pointerTargetAt(Vec2 screen);
  bool isPointerOverUi(Vec2 screen) { return pointerTargetAt(screen).alive(); }

  // A layout pass now (see above). It does nothing when nothing it depends on has changed since
  // the last one: no rect's anchors, pivot or size (set through UiRect's setters), no rect
  // enabled or disabled, no object re-parented, no canvas's rect.
  void layoutAll();
  // Called by UiRect when one of its layout fields changes.
  void layoutChanged() { layoutChanged_ = true; }

  // ---- System --------------------------------------------------------------------------------
  void onInput(Engine& engine) override;
  void onLateFrame(Engine& engine) override;
  void onSceneLoaded(Engine& engine) override;

  // ---- PointerHandler ------------------------------------------------------------------------
  int priority() const override { return kPriority; }
  bool pointerDown(Vec2 screen) override;
  void pointerMove(Vec2 screen) override;
  void pointerUp(Vec2 screen) override;

  // ---- Registration by the toolkit's components (onEnable / onDisable) -----------------------
  void addCanvas(Canvas* canvas);
  void removeCanvas(Canvas* canvas);
  void addRect(UiRect* rect);
  void removeRect(UiRect* rect);
  void addSelectable(Selectable* selectable);
  void removeSelectable(Selectable* selectable);

 private:
  struct Hit {
    SceneObject object;
    ComponentId canvas;
    int order = -1;  // place in the pick order
  };
  // Walks every live top-level canvas, top-most last; refreshes pickOrder_ and returns the
  // top-most pointer target under the point.
  Hit hitTest(Vec2 screen);
  std::vector<Canvas*> sortedCanvases();
  Selectable* controlAt(SceneObject hit) const;
  void sendToPressed(Vec2 screen, int phase);
  void layoutBelow(ObjectId parent, const Rect& parentRect);
  // True when some input of the layout differs from the last full pass (see layoutAll).
  bool layoutInputsChanged();

  Engine* engine_ = nullptr;
  std::vector<ComponentId> canvases_;
  std::vector<ComponentId> rects_;
  std::vector<ComponentId> selectables_;
  SceneObject selected_;
  ComponentId pressed_{};
  ComponentId pressedCanvas_{};
  std::unordered_map<ObjectId, int> pickOrder_;  // canvas objects in draw order, at the last press
  // Where the pointer last moved while a control was held; whether it is still over the control
  // is worked out once per frame in onInput (a fast mouse sends many moves a frame, and each
  // hit test walks every canvas).
  bool pointerMoved_ = false;
  Vec2 movedTo_{};
  std::uint32_t layoutPass_ = 0;
  // What the last full layout pass was worked out from, besides the rects' own fields.
  bool layoutChanged_ = true;
  std::uint64_t laidOutAtHierarchy_ = 0;
  std::vector<Rect> canvasRects_;  // every registered canvas's rect (zero when not a live root)
};

}  // namespace engine
