#pragma once
// EyeBlinkControl: an eye overlay (the object's own image, or its sprite) that blinks over a
// painted character. Between blinks the overlay is hidden and the painted eyes show. A blink
// shows frame 0 (open), 1 (half closed), 2 (closed) 0.1, 0.1 and 0.2 s, then 1 and 0 for 0.1
// and 0.05 s, and hides again: 0.55 s in all. Blinks start 2.55 to 3.55 s apart (a wait drawn
// from 2 to 3 s of game time before each). Up to five looks of one character (frame sets sprs0 ..
// sprs4, with an anchor each for the overlay and a body sprite each); with isEyeChange the look
// comes from the stored "Grade" (0 when none is stored).
//
// With isScriptControl off nothing blinks by itself: only CloseEye / OpenEye and the sequences
// started by name show the overlay. An object with neither an image nor a sprite blinks unseen.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/sequence.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"

namespace game {

class EyeBlinkControl : public engine::Behaviour {
  ENGINE_COMPONENT(EyeBlinkControl)
  bool isScriptControl = true;
  bool isEyeChange = false;
  bool isBodyChange = false;
  bool isEyeClose = false;  // held closed by CloseEye
  int myId = 0;             // the look, 0 to 4
  engine::SceneObject body;
  std::vector<engine::SceneObject> myPos;  // one anchor per look
  std::vector<engine::SpriteRef> sprs0, sprs1, sprs2, sprs3, sprs4;  // frames: 0 open, 1 half, 2 closed
  std::vector<engine::SpriteRef> bodySprs;

  void onFirstFrame() override;
  void onEnable() override;
  void onDisable() override;

  // The look Id: its frame set (an Id outside 0 .. 4 keeps the set there is), its anchor and, with
  // isBodyChange, its body sprite.
  void InitEyeSetup(int Id);
  void SetSprite(int n);
  void SetPosition(int n);
  void SetBodySprite(int n);
  // Stops the blink and holds the eyes closed (frame 2) until OpenEye.
  void CloseEye();
  void OpenEye();

  engine::Sequence StartEyeBlink(float delay);
  engine::Sequence EyeCloseAnim();
  engine::Sequence EyeOpenAnim();

  const std::vector<engine::SpriteRef>& CurrentFrames() const { return curSprs; }

 private:
  // Enables the overlay with frame n of the current look. `enableSprite` off leaves the sprite
  // renderer's enabled flag as it is (the opening frame).
  void showFrame(int n, bool enableSprite = true);
  void hideOverlay();
  void startBlinkAfterRandomWait();

  engine::Ref<engine::Image> myImg;
  engine::Ref<engine::SpriteRenderer> mySpr;
  std::vector<engine::SpriteRef> curSprs;
  bool warnedShortSet = false;
};

}  // namespace game
