// Level1Manager: the portrait search. The hidden pieces are found and counted on the badge, the
// fourth opens the portrait behind the covers, the loose pieces are placed in their slots, and
// the fourth placed completes the room's share of the portrait and brings in the tool bar.
#include <stdexcept>

#include "engine/anim/animation.h"
#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "engine/render/sprite_renderer.h"
#include "engine/store/kv_store.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "game/audio/sound_manager.h"
#include "game/common/progress_keys.h"
#include "game/fx/rotate.h"
#include "game/fx/scale_helper2.h"
#include "game/room/level1_manager.h"
#include "game/shell/sound_manager2.h"

namespace game {

using namespace engine;

namespace {

// The four loose pieces are children 3 to 6 of the portrait board.
constexpr int kFirstLoosePiece = 3;
constexpr int kLastLoosePiece = 6;
constexpr int kPiecesPerRoom = 4;
// World depth the loose pieces take when they come into the portrait.
constexpr float kLoosePieceZ = 9.44f;

void showHudTotals(bool shown) {
  if (!SoundManager2::Instance.alive()) return;
  SoundManager2::Instance->TotalCoins.setActive(shown);
  SoundManager2::Instance->TotalTime.setActive(shown);
}

void setButtonInteractable(SceneObject object, bool on) {
  if (Ref<Button> button = object.get<Button>()) button->interactable = on;
}

// The object's presentation helper of type T (the spin, the pulse). Raises when it has none.
template <class T>
T& helperOn(SceneObject object) {
  if (Ref<T> helper = object.get<T>()) return *helper;
  throw EngineError("\"" + object.name() + "\" has no " + T::staticType().name);
}

void moveCovers(SceneObject left, SceneObject right, float x) {
  Tween::moveTo(left, Vec3{-x, 0, 0}, 0.5f).start();
  Tween::moveTo(right, Vec3{x, 0, 0}, 0.5f).start();
}

void playAnimation(SceneObject piece) {
  if (Ref<Animation> animation = piece.get<Animation>()) animation->play();
}

}  // namespace

void Level1Manager::Founded(SceneObject foundedObj) {
  // 1. A missing part (no child 0, no spin) is logged and the piece still flies.
  try {
    playCue(&SoundManager::dragSound);
    foundedObj.child(0).setActive(true);
    helperOn<Rotate>(foundedObj).setEnabled(true);
    foundedObj.get<SpriteRenderer>()->order = 100;
  } catch (const std::exception&) {
    log::error("Level1Manager.Founded: exception occured");
  }
  // 2. and 3.
  Tween::moveTo(foundedObj, HiddenCounter.position(), 0.8f).start();
  startSequence(DestroyHidden(foundedObj), "DestroyHidden");
}

Sequence Level1Manager::DestroyHidden(SceneObject temp) {
  SceneObject badge = HiddenCounter.parent();
  // 1. and 2. The piece is counted; a face missing from Counting keeps the old one, and the piece.
  co_await wait(0.7f);
  counter = counter + 1;
  try {
    helperOn<ScaleHelper2>(badge).setEnabled(true);
    HiddenCounter.get<Image>()->setSprite(Counting.at(static_cast<std::size_t>(counter)));
    temp.child(0).setActive(false);
    destroy(temp);
  } catch (const std::exception&) {
    log::error("Level1Manager.DestroyHidden: exception occured");
  }
  // 3. and 4. The badge stops pulsing.
  co_await wait(0.5f);
  for (Ref<ScaleHelper2> pulse : badge.getAll<ScaleHelper2>()) pulse->setEnabled(false);
  Tween::scaleTo(badge, {1, 1, 1}, 0.4f).start();
  // 5. Another sequence may have opened the portrait already and reset the count.
  if (counter < kPiecesPerRoom) co_return;
  // 6. The search is over: the covers close.
  PuzzleButton.setActive(false);
  playCue(&SoundManager::workdone);
  showHudTotals(false);
  counter = 0;
  closeCovers();
  // 7. and 8. Behind the covers the portrait opens, its loose pieces still hidden.
  co_await wait(1.0f);
  SceneObject board = puzzleWorking.child(0);
  badge.setActive(false);
  Magnifierbg.setActive(false);
  puzzleWorking.setActive(true);
  for (int i = kFirstLoosePiece; i <= kLastLoosePiece; ++i) board.child(i).setActive(false);
  f2();
  setButtonInteractable(PuzzleButton, false);
  // 9.
  co_await wait(0.2f);
  moveCovers(LeftSwitch, RightSwitch, kCoverOpenX);
  co_await wait(0.5f);
  // 10. The loose pieces come in and start their animations one after another.
  for (int i = kLastLoosePiece; i >= kFirstLoosePiece; --i) {
    SceneObject piece = board.child(i);
    Vec3 p = piece.position();
    piece.setPosition({p.x, p.y, kLoosePieceZ});
  }
  for (int i = kFirstLoosePiece; i <= kLastLoosePiece; ++i) {
    board.child(i).setActive(true);
    if (Ref<Animation> animation = board.child(i).get<Animation>()) animation->setEnabled(true);
  }
  playAnimation(board.child(3));
  // 11.
  co_await wait(0.1f);
  playAnimation(board.child(4));
  co_await wait(0.1f);
  playAnimation(board.child(5));
  co_await wait(0.1f);
  playAnimation(board.child(6));
}

void Level1Manager::PieceMatch(SceneObject temp, SceneObject temp1) {
  Ref<Image> picture = temp1 ? temp1.get<Image>() : Ref<Image>{};
  if (!picture) {
    log::error("Level1Manager.PieceMatch: the placed piece has no picture; nothing is stored");
    return;
  }
  store().setInt(picture->spriteName(), progress::kFlagSet);
  if (StarEffect) {
    StarEffect.object().setPosition(temp.position());
    StarEffect->play();
  }
  startSequence(PiecesCounter(), "PiecesCounter");
}

Sequence Level1Manager::PiecesCounter() {
  // 1.
  counter = counter + 1;
  if (counter < kPiecesPerRoom) co_return;
  // 2. and 3. The room's share of the portrait is complete and stored.
  isPuzzleComplete = true;
  const int finished = store().getInt(progress::kSliderVal.name, progress::kSliderVal.defaultValue) + 1;
  store().setInt(progress::kSliderVal.name, finished);
  showProgressMarks();
  store().setInt(activeSceneName(), progress::kFlagSet);
  const bool isGarden = activeSceneName() == "Garden";
  counter = 0;
  playCue(&SoundManager::workdone);
  // 4.
  co_await wait(2.0f);
  if (isGarden) {
    // 5. The last room's piece ends the whole portrait: a celebration first.
    if (FullScreenEffect) FullScreenEffect->play();
    burstOfWords();
    co_await wait(3.0f);
    closeCovers();
    co_await wait(1.0f);
    puzzleWorking.setActive(false);
    setButtonInteractable(PuzzleButton, true);
    co_await wait(0.2f);
  } else {
    // 6.
    closeCovers();
    co_await wait(1.0f);
    HiddenCounter.parent().setActive(true);
    puzzleWorking.setActive(false);
    co_await wait(0.2f);
  }
  // 7. The covers open on the tool bar.
  moveCovers(LeftSwitch, RightSwitch, kCoverOpenX);
  showHudTotals(true);
  startSequence(showGrid(), "showGrid");
  PuzzleButton.setActive(true);
  setButtonInteractable(PuzzleButton, true);
  HiddenCounter.parent().setActive(true);
}

void Level1Manager::f1() {
  showHudTotals(true);
  if (Instance.alive()) Instance->PuzzleButton.setActive(true);
  HiddenCounter.parent().setActive(true);
}

void Level1Manager::f2() {
  showHudTotals(false);
  if (Instance.alive()) Instance->PuzzleButton.setActive(false);
}

}  // namespace game
