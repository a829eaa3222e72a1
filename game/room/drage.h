#pragma once
// Drage: a placement piece of the portrait search. The finger, the glide home at 7 units per
// second, the "Black Strip" border and the shared fields come from PlacementPiece (a piece is
// untouchable on its way home). It reports what it touches to the room controller (Level1Manager::Instance, only while it exists). What a piece
// is comes from its name and tag:
//   tag "HiddenObj"   a hidden portrait piece: a press finds it.
//   name "Magnifier"  the magnifier: it sits above and right of the finger, and finds a hidden
//                     piece 1 s after touching it.
//   tag "foundPiece"  a loose piece in the portrait: it snaps into the slot named like its
//                     Image's sprite.
// The piece needs a BoxCollider for presses and contacts (and a Body2D on one side of each
// contact); outline, animation, animator and ScaleHelper are optional. Main thread only.
#include <string>

#include "engine/core/math.h"
#include "engine/core/sequence.h"
#include "game/room/placement_piece.h"

namespace game {

class Drage : public PlacementPiece {
  ENGINE_COMPONENT(Drage)
  // The scale a loose piece settles to in its slot, by the name of its picture; 1 for names not
  // listed and for an empty name.
  static engine::Vec3 pieceScale(const std::string& spriteName);

  void onPointerPressed() override;
  void onPointerReleased() override;
  void onTriggerBegin(engine::BoxCollider& other) override;

  // Timed sequences (started by the piece itself): the magnifier's find 1 s after touching
  // `hidden`, and the settle to the table's scale.
  engine::Sequence findLater(engine::SceneObject hidden);
  engine::Sequence scaleLater();

 protected:
  // The magnifier sits above and right of the finger.
  engine::Vec3 heldAt(engine::Vec3 finger) const override;

 private:
  std::string pictureName() const;
  // A hidden piece reports itself found once; a second tap while it flies to the badge would
  // count it twice.
  bool reportedFound_ = false;
};

}  // namespace game
