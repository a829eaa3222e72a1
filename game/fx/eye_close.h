#pragma once
// EyeClose: the simple blink. Every 1.7 to 2 s of game time (drawn afresh each time) it shows
// closeEye and hides EyeLashes for 0.4 s, then swaps them back. It runs for the life of its object.
#include "engine/core/behaviour.h"
#include "engine/core/sequence.h"

namespace game {

class EyeClose : public engine::Behaviour {
  ENGINE_COMPONENT(EyeClose)
  engine::SceneObject closeEye;   // the closed-eye picture
  engine::SceneObject EyeLashes;  // optional

  void onFirstFrame() override;
  engine::Sequence CloseEye();
};

}  // namespace game
