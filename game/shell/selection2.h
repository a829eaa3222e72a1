#pragma once
// selection2: the controller of the room-selection screen "LevelSelection". On its first frame it
// starts the background music of the sound-cue holder (when that exists) and the endless label
// animation `Animate`, which makes each label of `Texts` bob for 2 s in turn, timed in real time.
// Its buttons switch the music and go back home. Lives with its scene; `isSound` starts false on
// every visit, so the first press of the sound button turns the music off.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/render/sprite.h"

namespace game {

class selection2 : public engine::Behaviour {
  ENGINE_COMPONENT(selection2)
  std::vector<engine::SceneObject> Texts;  // the labels that bob in turn, in this order
  engine::SpriteRef SoundOn;              // the sound button while the music plays
  engine::SpriteRef SoundOff;             // the sound button while the music is off

  void onFirstFrame() override;

  // Bound to the sound button: turns the music off or on and shows the matching picture on the
  // button just pressed (the event system's selected object).
  void SoundSwitch();
  // Bound to the home button: loads "Home" at once, directly.
  void home();

  // Timed sequence: 2 s of real time, then each label bobs for 2 s of real time; forever.
  engine::Sequence Animate();

  // What the next press of the sound button does: true turns the music on.
  bool isSoundOnNextPress() const { return isSound; }

 private:
  bool isSound = false;
};

}  // namespace game
