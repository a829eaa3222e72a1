#pragma once
// DragBox: a box the player drags around the demo scene. While pressed it follows the pointer
// (world coordinates, its own depth kept); let go over its target it settles on the target's
// centre and tells the target about the drop; let go anywhere else it glides back to where it
// rested. Needs a BoxCollider on the same object (and a kinematic Body2D, so its trigger meets
// the target's).
#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace demo {

class DragBox : public engine::Behaviour {
  ENGINE_COMPONENT(DragBox)
  engine::SceneObject target;  // the drop target; its behaviours get "BoxDropped" on a drop
  float returnSpeed = 7;      // world units per second while gliding

  void onCreate() override;
  void onPointerPressed() override;
  void onPointerDragged() override;
  void onPointerReleased() override;
  void onFrame() override;
  void onTriggerBegin(engine::BoxCollider& other) override;
  void onTriggerEnd(engine::BoxCollider& other) override;

  // Held by the pointer now; over the target's trigger now.
  bool isDragging() const { return dragging_; }
  bool isOverTarget() const { return overTarget_; }

 private:
  bool dragging_ = false;
  bool overTarget_ = false;
  bool gliding_ = false;
  engine::Vec3 rest_{};       // where the box lies when nobody holds it
};

}  // namespace demo
