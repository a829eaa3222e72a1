// PlacementPiece: the fields the placement pieces share.
#include "game/room/placement_piece.h"

#include "engine/core/registry_impl.h"

namespace game {

using namespace engine;

// Registers the shared fields after DragFollow's own; the method name "reactivate" matches the
// pauseName the constructor hands to DragFollow, so the two must change together.
void PlacementPiece::describe(TypeBuilder<PlacementPiece>& t) {
  t.inherit<DragFollow>()
      .field("order", &PlacementPiece::order)
      .field("dragged", &PlacementPiece::dragged)
      .field("cl", &PlacementPiece::cl)
      .field("temp", &PlacementPiece::temp)
      .field("TempParent", &PlacementPiece::TempParent)
      .field("tempSprite", &PlacementPiece::tempSprite)
      .method("reactivate", &PlacementPiece::reactivate);
}

}  // namespace game
