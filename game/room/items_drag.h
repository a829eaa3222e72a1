#pragma once
// ItemsDrag: everything in a room the child drags with a finger: the cleaning tools ("Bin",
// "CleanBrush", "wiper", "DustingCloth"), the trash items (tag "BinItem"), the garden tools (tag
// "GardenTool") and the garden props. The object follows the finger while held, glides back to
// where it was picked up at 7 units per second when let go, and reports what it touches to the
// room controller (Level1Manager::Instance, only while it exists), which counts and opens stages.
// An object named "Black Strip" is the screen border: a held object touching it is dropped and
// cannot be dragged for 0.4 s. Needs a BoxCollider (trigger) and a Body2D on one side of each
// contact. Main thread only.
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/sequence.h"

namespace game {

class ItemsDrag : public engine::Behaviour {
  ENGINE_COMPONENT(ItemsDrag)
  bool isStop = false;       // while set, dragging does not move the object
  bool isDone = false;       // while set, the object glides back to startPos every frame
  int order = 0;             // the sprite's sorting order, saved while a prop is held
  engine::Vec3 startPos{};   // world position it returns to after release
  bool stopHere = false;     // hit a stop or was placed: the release must not send it back

  // World units per second of the glide back.
  static constexpr float kGlideSpeed = 7.0f;

  void onFrame() override;
  void onPointerPressed() override;
  void onPointerDragged() override;
  void onPointerReleased() override;
  void onTriggerBegin(engine::BoxCollider& other) override;
  // While a cleaning tool touches its kind of spot, every physics step wipes it once more (the
  // cloth's spot stops pulsing while it is wiped).
  void onTriggerStay(engine::BoxCollider& other) override;

  // Timed sequence, started at the border: after 0.4 s (game time) the object may be dragged
  // again, its collider on, gliding home.
  engine::Sequence ReActive();

 private:
  void place(engine::SceneObject outline);
  void arrived();
  void wipe(engine::SceneObject target, bool lasting);
  // The finger holds this object now. The border only stops an object being carried, so a
  // tool riding in with its bar past the border is left alone.
  bool held_ = false;
};

}  // namespace game
