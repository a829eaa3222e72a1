// PuzzleManager: the pieces come alive one by one.
#include "game/room/puzzle_manager.h"

#include "engine/anim/animation.h"
#include "engine/core/registry_impl.h"

namespace game {

using namespace engine;

// Registers the piece list and its sequence, which the first frame starts.
void PuzzleManager::describe(TypeBuilder<PuzzleManager>& t) {
  t.field("FoundPieces", &PuzzleManager::FoundPieces).method("showPieces", &PuzzleManager::showPieces);
}
ENGINE_REGISTER(PuzzleManager)

void PuzzleManager::onFirstFrame() { startSequence(showPieces(), "showPieces"); }

Sequence PuzzleManager::showPieces() {
  co_await wait(1.0f);
  for (SceneObject piece : FoundPieces) {
    if (piece)
      if (Ref<Animation> animation = piece.get<Animation>()) animation->play();
    // The wait sits outside the test, so an empty entry still takes its half second: the third
    // entry's turn comes at 2 s regardless.
    co_await wait(0.5f);
  }
}

}  // namespace game
