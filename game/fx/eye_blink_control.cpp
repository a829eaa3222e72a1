/*
 * Runs a blink as a ring of short sequences: a random wait starts the closing one, that starts the
 * opening one, and that hides the overlay and begins the next wait. Under isScriptControl,
 * onEnable and onDisable start and stop the ring; CloseEye breaks it and OpenEye rejoins it at the
 * opening half. Frames are read from curSprs at each step, so a look changed mid-blink shows from
 * the next step on.
 */
#include "game/fx/eye_blink_control.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/registry_impl.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/store/kv_store.h"
#include "game/common/progress_keys.h"
#include "game/fx/extension_methods.h"

namespace game {

using namespace engine;

namespace {
constexpr float kMinWaitSeconds = 2.0f;
constexpr float kMaxWaitSeconds = 3.0f;
constexpr int kOpen = 0, kHalf = 1, kClosed = 2;
}  // namespace

void EyeBlinkControl::describe(TypeBuilder<EyeBlinkControl>& t) {
  t.field("isScriptControl", &EyeBlinkControl::isScriptControl)
      .field("isEyeChange", &EyeBlinkControl::isEyeChange)
      .field("isBodyChange", &EyeBlinkControl::isBodyChange)
      .field("isEyeClose", &EyeBlinkControl::isEyeClose)
      .field("myId", &EyeBlinkControl::myId)
      .field("body", &EyeBlinkControl::body)
      .field("myPos", &EyeBlinkControl::myPos)
      .field("sprs0", &EyeBlinkControl::sprs0)
      .field("sprs1", &EyeBlinkControl::sprs1)
      .field("sprs2", &EyeBlinkControl::sprs2)
      .field("sprs3", &EyeBlinkControl::sprs3)
      .field("sprs4", &EyeBlinkControl::sprs4)
      .field("bodySprs", &EyeBlinkControl::bodySprs)
      .method("InitEyeSetup", &EyeBlinkControl::InitEyeSetup)
      .method("SetSprite", &EyeBlinkControl::SetSprite)
      .method("SetPosition", &EyeBlinkControl::SetPosition)
      .method("SetBodySprite", &EyeBlinkControl::SetBodySprite)
      .method("CloseEye", &EyeBlinkControl::CloseEye)
      .method("OpenEye", &EyeBlinkControl::OpenEye)
      .method("EyeCloseAnim", &EyeBlinkControl::EyeCloseAnim)
      .method("EyeOpenAnim", &EyeBlinkControl::EyeOpenAnim);
}
ENGINE_REGISTER(EyeBlinkControl)

void EyeBlinkControl::onFirstFrame() {
  myImg = object().get<Image>();
  mySpr = object().get<SpriteRenderer>();
  // The stored value replaces the scene's myId, so it is read before the setup uses it.
  if (isEyeChange) myId = store().getInt(progress::kGrade.name, progress::kGrade.defaultValue);
  InitEyeSetup(myId);
  hideOverlay();
}

void EyeBlinkControl::onEnable() {
  if (!isScriptControl) return;
  stopAllSequences();
  startBlinkAfterRandomWait();
}

void EyeBlinkControl::onDisable() {
  if (!isScriptControl) return;
  // Stopping mid-blink skips the hide at the end of EyeOpenAnim, so the overlay is hidden here.
  hideOverlay();
  stopAllSequences();
}

void EyeBlinkControl::InitEyeSetup(int Id) {
  SetSprite(Id);
  SetPosition(Id);
  if (isBodyChange) SetBodySprite(Id);
}

void EyeBlinkControl::SetSprite(int n) {
  myId = n;
  const std::vector<SpriteRef>* sets[] = {&sprs0, &sprs1, &sprs2, &sprs3, &sprs4};
  // Copies the set, so later edits to sprs0 to sprs4 show only after another call. With n = 7,
  // myId becomes 7 and the old frames stay.
  if (n >= 0 && n < 5) curSprs = *sets[n];
}

void EyeBlinkControl::SetPosition(int n) {
  if (myPos.empty()) return;
  myId = n;
  if (n < 0 || n >= static_cast<int>(myPos.size()) || !myPos[n].alive()) {
    log::error("EyeBlinkControl: " + object().path() + " has no anchor for look " + std::to_string(n));
    return;
  }
  ExtensionMethods::SetPosition(object(), myPos[n]);
  // The position is copied in world space but the scale is local, so differently scaled parents
  // change the visible size.
  ExtensionMethods::SetScale(object(), myPos[n]);
}

void EyeBlinkControl::SetBodySprite(int n) {
  if (bodySprs.empty()) return;
  if (!body.alive() || n < 0 || n >= static_cast<int>(bodySprs.size())) {
    log::error("EyeBlinkControl: " + object().path() + " has no body or body sprite for look " + std::to_string(n));
    return;
  }
  ExtensionMethods::SetSprite(body, bodySprs[n], 100, true);
}

void EyeBlinkControl::CloseEye() {
  // Comes first because a pending step would otherwise replace the closed frame.
  stopAllSequences();
  showFrame(kClosed);
  isEyeClose = true;
}

void EyeBlinkControl::OpenEye() {
  isEyeClose = false;
  startSequence(EyeOpenAnim(), "EyeOpenAnim");
}

void EyeBlinkControl::startBlinkAfterRandomWait() {
  startSequence(StartEyeBlink(random::range(kMinWaitSeconds, kMaxWaitSeconds)), "StartEyeBlink");
}

Sequence EyeBlinkControl::StartEyeBlink(float delay) {
  co_await wait(delay);
  startSequence(EyeCloseAnim(), "EyeCloseAnim");
}

Sequence EyeBlinkControl::EyeCloseAnim() {
  showFrame(kOpen);
  co_await wait(0.1f);
  showFrame(kHalf);
  co_await wait(0.1f);
  showFrame(kClosed);
  co_await wait(0.2f);
  startSequence(EyeOpenAnim(), "EyeOpenAnim");
}

Sequence EyeBlinkControl::EyeOpenAnim() {
  // Passing false relies on the closing frames or CloseEye having enabled the renderer; an image
  // is enabled either way.
  showFrame(kHalf, false);
  co_await wait(0.1f);
  showFrame(kOpen, false);
  co_await wait(0.05f);
  hideOverlay();
  startBlinkAfterRandomWait();
}

void EyeBlinkControl::showFrame(int n, bool enableSprite) {
  // A set of two frames still plays: the call for frame 2 returns here, so the half-closed frame
  // stays up through the 0.2 s wait.
  if (n >= static_cast<int>(curSprs.size())) {
    if (!warnedShortSet)
      log::error("EyeBlinkControl: " + object().path() + " look " + std::to_string(myId) + " has " +
                 std::to_string(curSprs.size()) + " blink frames, needs 3");
    warnedShortSet = true;
    return;
  }
  if (myImg) {
    myImg->setEnabled(true);
    ExtensionMethods::ChangSprite(object(), curSprs[n]);
  }
  if (mySpr) {
    if (enableSprite) mySpr->setEnabled(true);
    mySpr->sprite = curSprs[n];
  }
}

void EyeBlinkControl::hideOverlay() {
  if (myImg) myImg->setEnabled(false);
  if (mySpr) mySpr->setEnabled(false);
}

}  // namespace game
