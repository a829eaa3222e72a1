#pragma once
// Home: the controller of the title screen "Home". On its first frame it schedules the intro
// (the title and buttons drop in at 6 s with the star effect and the welcome sound, the princess
// slides in and the water comes alive at 7 s, the butterfly takes off at 8 s), clears the stored
// play time "s", hides a surviving HUD and asks for the banner. Its buttons open the story, the
// two shortcut rooms, or any scene through the scene loader after a short burst.
// Every field is scene wiring; the controller writes none of them. Lives with the home scene:
// leaving it cancels the pending intro calls and any `Load` still waiting.
#include <string>

#include "engine/anim/particle_emitter.h"
#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "game/shell/load_scene_control.h"

namespace game {

class Home : public engine::Behaviour {
  ENGINE_COMPONENT(Home)
  engine::Ref<engine::ParticleEmitter> burstParticles;  // played when a level is chosen
  engine::Ref<LoadSceneControl> ld;                    // the loader `LoadLevel` ends in
  engine::SceneObject Princess;                         // slides to her place at 7 s
  engine::Ref<engine::AudioSource> welcomeSound;       // played once as the title drops in
  engine::SceneObject Title;                            // starts off its resting place
  engine::SceneObject TitlePos;                         // marker: the title's resting place
  engine::SceneObject PlayButton;                       // starts off its resting place
  engine::SceneObject PlayButtonPos;                    // marker: the play button's resting place
  engine::SceneObject moreGameButton;                   // rests 2.7 units left of PlayButtonPos
  engine::SceneObject StarEffect;                       // inactive until the title drops in
  engine::SceneObject Water;                            // a sprite, and its animated child 0
  engine::SceneObject Butter;                           // the butterfly; its animator starts at 8 s

  // Schedules the intro, writes 0 to "s", hides a surviving HUD, asks for the banner.
  void onFirstFrame() override;

  // Bound to buttons. Story, ToGarden and ToBedRoom change scene at once, directly.
  void Story();
  void ToGarden();
  void ToBedRoom();
  // Bursts, then after 1.5 s of game time hands `Level` (a scene name) to the loader `ld`.
  void LoadLevel(std::string Level);

  // The intro's delayed calls (scheduled on the first frame, called by name).
  void showTitle();
  void ShowPricess();
  void ButterFly();

  // Timed sequence of `LoadLevel`: 1.5 s of game time, then the loader `ld` with `Level`.
  engine::Sequence Load(std::string Level);

 private:
  // Timed sequence that no code starts (only an animation event could): 1 s, then the banner.
  engine::Sequence Ads();
};

}  // namespace game
