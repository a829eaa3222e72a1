#pragma once
// SelectionManager: one room tile of the selection screen. The tile carries a collider and is
// named after the room scene it opens ("Terrace", "Garden" ...); a press on it stops the
// background music and loads that scene at once, directly. Nothing is locked: every tile opens
// its room whatever the progress. No state.
#include "engine/core/behaviour.h"

namespace game {

class SelectionManager : public engine::Behaviour {
  ENGINE_COMPONENT(SelectionManager)

  // A press on the tile's collider: stops the music, then loads the scene named like the tile.
  void onPointerPressed() override;
};

}  // namespace game
