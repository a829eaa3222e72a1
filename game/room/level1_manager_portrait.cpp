// Level1Manager: the portrait as the store has it, the portrait view's open and close buttons,
// and the tool bar sliding in once the search is over (or skipped in a finished room).
#include "engine/anim/animation.h"
#include "engine/core/engine.h"
#include "engine/store/kv_store.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "game/common/object_lookup.h"
#include "game/common/progress_keys.h"
#include "game/room/level1_manager.h"
#include "game/room/slot_highlight.h"
#include "game/shell/sound_manager2.h"

namespace game {

using namespace engine;

namespace {

// The four loose pieces are children 3 to 6 of the portrait board.
constexpr int kFirstLoosePiece = 3;
constexpr int kLastLoosePiece = 6;

void showLoosePieces(SceneObject board, bool shown) {
  for (int i = kFirstLoosePiece; i <= kLastLoosePiece; ++i) board.child(i).setActive(shown);
}

void showHudTotals(bool shown) {
  if (!SoundManager2::Instance.alive()) return;
  SoundManager2::Instance->TotalCoins.setActive(shown);
  SoundManager2::Instance->TotalTime.setActive(shown);
}

}  // namespace

void Level1Manager::restorePortrait() {
  SceneObject board = puzzleWorking.child(0);
  // The loose pieces keep still until the portrait opens.
  if (!isPuzzleComplete)
    for (int i = kFirstLoosePiece; i <= kLastLoosePiece; ++i)
      if (Ref<Animation> wobble = board.child(i).get<Animation>()) wobble->setEnabled(false);
  SceneObject slots = board.child(2).child(0);
  // "shaddedParts" only holds pictures, so it may sit inactive in a scene.
  SceneObject shaded = findEvenInactive("shaddedParts");
  if (!shaded) throw EngineError("no object \"shaddedParts\" in the scene");
  PuzzleImages.assign(kPortraitSlots, {});
  ShaddedSprites.assign(kPortraitSlots, {});
  for (int i = 0; i < kPortraitSlots; ++i) {
    PuzzleImages[i] = slots.child(i).get<Image>();
    ShaddedSprites[i] = shaded.child(i).get<Image>()->sprite;
  }
  // Each slot shows its real piece once that piece was placed, in whatever room.
  for (int i = 0; i < kPortraitSlots; ++i) {
    const int placed = store().getInt(slots.child(i).name(), progress::kPieceFlagDefault);
    if (placed == 0) PuzzleImages[i]->setSprite(ShaddedSprites[i]);
    else if (placed == progress::kFlagSet) PuzzleImages[i]->setSprite(ActualSprites.at(i));
  }
}

void Level1Manager::showProgressMarks() {
  // A store that counts more finished rooms than there are marks is logged; set-up goes on.
  Engine::current().guarded("Level1Manager: portrait marks", [&] {
    SceneObject marks = puzzleWorking.child(2);
    const int finished = store().getInt(progress::kSliderVal.name, progress::kSliderVal.defaultValue);
    for (int i = 0; i < finished; ++i) marks.child(i).setActive(true);
  });
}

Sequence Level1Manager::showGrid() {
  // 1. The search is over: its objects go.
  puzzleWorking.setActive(false);
  if (SoundManager2::Instance.alive()) SoundManager2::Instance->Tip.setActive(false);
  Magnifierbg.setActive(false);
  HiddenCounter.get<Image>()->setSprite(Counting.back());
  for (SceneObject hidden : findAllWithTag("HiddenObj")) hidden.setActive(false);
  // 2.
  co_await wait(0.1f);
  // 3. The portrait button, the badge and the totals come back; the bar drops in.
  PuzzleButton.setActive(true);
  if (Ref<Button> button = PuzzleButton.get<Button>()) button->interactable = true;
  HiddenCounter.parent().setActive(true);
  showHudTotals(true);
  Tween::moveTo(Grid, GridPos, 1.0f).ease(Ease::OutBounce).start();
  // 4. and 5. The tool buttons follow one by one.
  co_await wait(0.5f);
  for (std::size_t i = 0; i < GridButtons.size(); ++i) {
    co_await wait(0.4f);
    Tween::moveTo(GridButtons[i], GridButtonsPos.at(i), 1.0f).start();
  }
}

void Level1Manager::PuzzleOn() {
  showHudTotals(false);
  PuzzleButton.get<Image>()->setEnabled(false);
  if (!isPuzzleComplete) showLoosePieces(puzzleWorking.child(0), false);
  puzzleWorking.setActive(true);
  puzzleWorking.child(1).setActive(true);
}

void Level1Manager::PuzzleOff() {
  PuzzleButton.get<Image>()->setEnabled(true);
  showHudTotals(true);
  if (SceneObject adverts = find("CanvasAdds")) adverts.child(1).setActive(true);
  puzzleWorking.setActive(false);
  if (!isPuzzleComplete) showLoosePieces(puzzleWorking.child(0), true);
  puzzleWorking.child(1).setActive(false);
}

void Level1Manager::ApplyGlow(SceneObject temp) { SlotHighlight::ApplyGlow(temp, Glow, simple, FlowEffect); }

}  // namespace game
