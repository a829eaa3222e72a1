// Level1Manager: the room's completion. The completion button ("doneButton") waits hidden until
// the first category of the decoration opens, then shows with a gentle pulse. Pressed, it puts
// the HUD away, pops praise words, shows the finished portrait with the celebration and then the
// reward card, which repeats the HUD's timer and coin texts as they stand at that moment. It
// awards nothing and stores nothing: the coins came with the cleaning, and the room was marked
// finished when its first category opened.
#include "engine/anim/particle_emitter.h"
#include "engine/core/engine.h"
#include "engine/tween/tween.h"
#include "game/fx/scale_helper2.h"
#include "game/fx/words_genrator.h"
#include "game/room/level1_manager.h"
#include "game/room/room_switches.h"
#include "game/settings/settings_switches.h"
#include "game/shell/sound_manager2.h"

namespace game {

using namespace engine;

namespace {

// The pulse of a completion button that brings none of its own (no ScaleHelper2): 8 % larger
// and back, 0.7 s each way.
constexpr float kDonePulseGrowth = 1.08f;
constexpr float kDonePulseSeconds = 0.7f;

}  // namespace

void Level1Manager::showDoneButton() {
  if (!doneButton) return;
  doneButton.setActive(true);
  if (doneButton.get<ScaleHelper2>()) {
    setHelper<ScaleHelper2>(doneButton, true);
    return;
  }
  // Once it pulses it goes on as it is: a pulse started again from mid-swing would grow it more.
  if (isTweenRunning(donePulse_)) return;
  donePulse_ = Tween::scaleTo(doneButton, doneButton.localScale() * kDonePulseGrowth, kDonePulseSeconds)
                   .ease(Ease::InOutSine)
                   .loop(LoopMode::PingPong)
                   .start();
}

void Level1Manager::GameDone() {
  // 1. The HUD's totals go.
  if (SoundManager2::Instance.alive()) {
    SoundManager2& hud = *SoundManager2::Instance;
    hud.Deactivate();
    hud.TotalCoins.setActive(false);
    hud.TotalTime.setActive(false);
  }
  // 2.
  if (PuzzleButton) PuzzleButton.setActive(false);
  // 3.
  startSequence(gd(), "gd");
}

Sequence Level1Manager::gd() {
  // 1. Praise.
  burstOfWords();
  co_await wait(2.0f);
  // 2. The finished portrait, celebrated.
  Portrait.setActive(true);
  if (FullScreenEffect) FullScreenEffect->play();
  rewardPulse();
  co_await wait(5.0f);
  // 3. The reward card in its place.
  Portrait.setActive(false);
  GameDonePop.setActive(true);
  // 4. and 5. The HUD's timer and coins as they read now; the card keeps them.
  if (SoundManager2::Instance.alive()) {
    const SoundManager2& hud = *SoundManager2::Instance;
    if (hud.TimeText) Time1->setText(hud.TimeText->getText());
    if (hud.Coins) Coin1->setText(hud.Coins->getText());
  }
  Time2->setText(Time1->getText());
  Time3->setText(Time1->getText());
  Coin2->setText(Coin1->getText());
  Coin3->setText(Coin1->getText());
}

}  // namespace game
