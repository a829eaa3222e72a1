/*
 * Counts the time without a touch and, past a limit, animates the tutorial hand along the next
 * move. onFrame drives it all: a touch or a switched-off tutorial resets the count and hides the
 * hand, otherwise time builds up until the move source is asked. show then starts a looping tween
 * on the Hand's object, and hide must stop that tween before the hand is used again.
 */
#include "game/shell/idle_hint.h"

#include "engine/core/registry_impl.h"
#include "engine/input/input.h"
#include "engine/store/kv_store.h"
#include "engine/tween/tween.h"
#include "game/common/progress_keys.h"
#include "game/shell/hand.h"

namespace game {

using namespace engine;

namespace {

// A function-local static is built on first use, so a source can be set even during another file's
// static initialisation.
IdleHint::MoveSource& moveSource() {
  static IdleHint::MoveSource source;
  return source;
}

}  // namespace

void IdleHint::describe(TypeBuilder<IdleHint>& t) {
  t.field("idleSeconds", &IdleHint::idleSeconds).field("glideSeconds", &IdleHint::glideSeconds);
}
ENGINE_REGISTER(IdleHint)

void IdleHint::setMoveSource(MoveSource source) { moveSource() = std::move(source); }

void IdleHint::onFrame() {
  const Input& input = Input::current();
  const bool switchedOn = store().getInt(progress::kMiniTutor.name, progress::kMiniTutor.defaultValue) == 1;
  if (!switchedOn || input.pointerHeld() || input.pointerPressedThisFrame()) {
    idle = 0;
    if (showing) hide();
    return;
  }
  // While a hint loops the source is not asked again; the hand repeats the same move until it is
  // hidden.
  if (showing) return;
  idle += time().deltaTime;
  if (idle < idleSeconds || !moveSource()) return;
  if (std::optional<HintMove> move = moveSource()()) show(*move);
  else idle = 0;  // nothing to show now: look again after another wait
}

void IdleHint::show(const HintMove& move) {
  Hand* hand = Hand::Instance.get();
  // Without a hand, showing stays false and idle stays past the limit, so the next frame tries
  // again.
  if (!hand) return;
  showing = true;
  SceneObject pointer = hand->object();
  hand->Reposition(move.from);
  // Points closer than 0.05 count as one: from x = 1 to x = 1.03 is a tap, to x = 1.1 a glide.
  if ((move.to - move.from).length() < 0.05f) {
    // A tap: the hand presses down on the spot and lifts again.
    Tween::scaleTo(pointer, {0.85f, 0.85f, 1}, glideSeconds / 3).loop(LoopMode::PingPong).start();
  } else {
    Tween::moveTo(pointer, move.to, glideSeconds).ease(Ease::InOutSine).loop(LoopMode::Loop).start();
  }
}

void IdleHint::hide() {
  showing = false;
  idle = 0;
  Hand* hand = Hand::Instance.get();
  if (!hand) return;
  stopTweens(hand->object());
  // A tap can be stopped midway, for example at scale 0.9, and the next hint would start from that
  // size.
  hand->object().setLocalScale({1, 1, 1});
  hand->HideHand();
}

}  // namespace game
