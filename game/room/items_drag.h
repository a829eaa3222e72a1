#pragma once
// ItemsDrag: everything in a room the child drags with a finger: the cleaning tools ("Bin",
// "CleanBrush", "wiper", "DustingCloth"), the trash items (tag "BinItem"), the garden tools (tag
// "GardenTool") and the garden props. The finger, the glide home at 7 units per second and the
// "Black Strip" border come from DragFollow; here are what each object shows when picked up and
// let go (the cleaning tools' look is one table row each) and what it reports of its contacts
// to the room controller (Level1Manager::Instance, only while it exists), which counts and
// opens stages. A tool stopped at the border keeps its collider. Needs a BoxCollider (trigger)
// and a Body2D on one side of each contact. Main thread only.
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/sequence.h"
#include "game/room/drag_follow.h"

namespace game {

class ItemsDrag : public DragFollow {
  ENGINE_COMPONENT(ItemsDrag)
  ItemsDrag() : DragFollow({.pauseName = "ReActive", .untouchableWhileReturning = false, .arrivedWithin = 0}) {}

  int order = 0;  // the sprite's sorting order, saved while a prop is held

  void onPointerPressed() override;
  void onPointerReleased() override;
  void onTriggerBegin(engine::BoxCollider& other) override;
  // While a cleaning tool touches its kind of spot, every physics step wipes it once more (the
  // cloth's spot stops pulsing while it is wiped).
  void onTriggerStay(engine::BoxCollider& other) override;

  // Timed sequence, started at the border: after 0.4 s (game time) the object may be dragged
  // again, its collider on, gliding home.
  engine::Sequence ReActive() { return borderPause(); }

 protected:
  void onHome() override;

 private:
  void place(engine::SceneObject outline);
  void wipe(engine::SceneObject target, bool lasting);
};

}  // namespace game
