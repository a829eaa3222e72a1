#pragma once
// PuzzleManager: plays the animations of a list of pieces one after another, starting 1 s after
// its first frame and 0.5 s apart (game time). Pieces without an Animation are passed over.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/sequence.h"

namespace game {

class PuzzleManager : public engine::Behaviour {
  ENGINE_COMPONENT(PuzzleManager)
  std::vector<engine::SceneObject> FoundPieces;  // scene: each with an Animation

  void onFirstFrame() override;
  // Timed sequence started on the first frame.
  engine::Sequence showPieces();
};

}  // namespace game
