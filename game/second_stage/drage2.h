#pragma once
// Drage2: a placement piece of the second stage. The finger, the glide home at 7 units per second,
// the "Black Strip" border and the shared fields come from PlacementPiece (a piece is untouchable
// on its way home). What a piece is comes from its
// name and tag, and it reports to the second-stage controller (Level2Manager::Instance, only
// while it exists):
//   name "Brush"        the wall brush: on an object tagged "Dust" it brushes the wall dust, on
//                       the object named "bg" the dull wall, at contact start and every physics
//                       step of the contact.
//   name "PlantShower"  the plant shower: it tilts and waters while held, and revives the object
//                       named "FaddedFlower" in the same way.
//   names "chair", "flower", "flower43", "frames", "stand", "lamp", "lamp2"
//                       the scattered items: held, each is raised above the room and its shadow
//                       shows; touching its shadow ("chairShadow", "flowerShadow", ...) it
//                       settles there for good and is counted.
//   tags "FirstChange" to "SixChange"
//                       the decoration options: a press applies the change, and so does a drop on
//                       its target, after which the option jumps back with its picture hidden.
//                       Options named "0", "1" or "2" are only pressed, never dragged.
// The piece needs a BoxCollider for presses and contacts (and a Body2D on one side of each
// contact); outline, animation, animator, ScaleHelper and Image are optional. Main thread only.
#include "engine/core/scene_object.h"
#include "game/room/placement_piece.h"

namespace game {

class Drage2 : public PlacementPiece {
  ENGINE_COMPONENT(Drage2)
  // Options named "0", "1" or "2" cannot be dragged from the start.
  void onFirstFrame() override;
  // Options that are only pressed keep their collider on, then the glide home.
  void onFrame() override;
  void onPointerPressed() override;
  void onPointerReleased() override;
  void onTriggerBegin(engine::BoxCollider& other) override;
  // While the brush or the shower stays on its target, every physics step works it once more.
  void onTriggerStay(engine::BoxCollider& other) override;

 private:
  // Options named "0", "1" or "2": pressed, never dragged.
  bool onlyPressed() const;
  // The brush on the wall dust or the dull wall, the shower on the faded flower.
  void workOn(engine::SceneObject other);
  // A scattered item settles on its shadow; false when `other` is not its shadow.
  bool settleOn(engine::SceneObject other);
  // A decoration option on its kind's target; false when `other` is not that target.
  bool applyOn(engine::SceneObject other);
};

}  // namespace game
