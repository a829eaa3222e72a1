#pragma once
// Drage: a placement piece of the portrait search. It follows the finger, glides back to where
// it was picked up when let go, and reports what it touches to the room controller
// (Level1Manager::Instance, only while it exists). What a piece is comes from its name and tag:
//   tag "HiddenObj"   a hidden portrait piece: a press finds it.
//   name "Magnifier"  the magnifier: it sits above and right of the finger, and finds a hidden
//                     piece 1 s after touching it.
//   tag "foundPiece"  a loose piece in the portrait: it snaps into the slot named like its
//                     Image's sprite.
// An object named "Black Strip" is the screen border: a piece touching it is dropped at once and
// glides back. The piece needs a BoxCollider for presses and contacts (and a Body2D on one side
// of each contact); outline, animation, animator and ScaleHelper are optional. Main thread only.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/render/sprite.h"
#include "engine/core/sequence.h"

namespace game {

class Drage : public engine::Behaviour {
  ENGINE_COMPONENT(Drage)
  bool isStop = false;    // ignores dragging (placed, or held at the border for 0.4 s)
  bool isDone = false;    // gliding back to startPos
  int order = 0;          // not used by this kind of piece; kept with the shared drag fields
  engine::SceneObject dragged;  // not used
  engine::Color cl{};          // not used
  engine::SceneObject temp;     // not used
  engine::SceneObject TempParent;  // not used
  engine::SpriteRef tempSprite;   // not used
  engine::Vec3 startPos{};  // world position at the last press
  bool stopHere = false;    // reached a place or the border: stops following until released

  // World units per second of the glide back to startPos.
  static constexpr float kGlideSpeed = 7.0f;
  // World units within which a gliding piece counts as home (rounding of canvas positions).
  static constexpr float kArrivedWithin = 1e-4f;
  // The scale a loose piece settles to in its slot, by the name of its picture; 1 for names not
  // listed and for an empty name.
  static engine::Vec3 pieceScale(const std::string& spriteName);

  void onFrame() override;
  void onPointerPressed() override;
  void onPointerDragged() override;
  void onPointerReleased() override;
  void onTriggerBegin(engine::BoxCollider& other) override;

  // Timed sequences (started by the piece itself): the border's release after 0.4 s, the
  // magnifier's find 1 s after touching `hidden`, and the settle to the table's scale.
  engine::Sequence reactivate();
  engine::Sequence findLater(engine::SceneObject hidden);
  engine::Sequence scaleLater();

 private:
  void touchBorder();
  std::string pictureName() const;
  // The finger holds this piece now: the border only drops a piece that is being carried, so a
  // magnifier sliding in with its holder past the border is left alone.
  bool held_ = false;
  // A hidden piece reports itself found once; a second tap while it flies to the badge would
  // count it twice.
  bool reportedFound_ = false;
};

}  // namespace game
