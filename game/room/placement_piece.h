#pragma once
// PlacementPiece: what the placement pieces share (Drage in the portrait search, Drage2 in the
// second stage): DragFollow under the pieces' rules, and the fields both carry. A piece cannot
// be touched on its way home: its collider is off from the release or the border until it
// arrives, when its outline effect goes too. It counts as home within 1e-4 units (a piece on a
// canvas reads its position back through the canvas scale). The border's pause runs as
// "reactivate". A piece derives from it, lists t.inherit<PlacementPiece>() first in describe(),
// and otherwise uses DragFollow as its header says. Main thread only.
#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/core/sequence.h"
#include "engine/render/sprite.h"
#include "game/room/drag_follow.h"

namespace game {

class PlacementPiece : public DragFollow {
 public:
  int order = 0;                   // a lifted piece's sorting order before it was lifted, where used
  engine::SceneObject dragged;     // not used
  engine::Color cl{};              // not used
  engine::SceneObject temp;        // not used
  engine::SceneObject TempParent;  // not used
  engine::SpriteRef tempSprite;    // not used

  // World units within which a gliding piece counts as home.
  static constexpr float kArrivedWithin = 1e-4f;

  // DragFollow's fields, then order, dragged, cl, temp, TempParent, tempSprite; the sequence
  // reactivate.
  static void describe(engine::TypeBuilder<PlacementPiece>& t);

  // Timed sequence, started by the border: after 0.4 s the piece may be dragged again.
  engine::Sequence reactivate() { return borderPause(); }

 protected:
  PlacementPiece()
      : DragFollow({.pauseName = "reactivate", .untouchableWhileReturning = true, .arrivedWithin = kArrivedWithin}) {}
};

}  // namespace game
