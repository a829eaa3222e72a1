#pragma once
// Animation ("Animation"): plays keyframe clips on its object. Sampled in the frame's late phase
// with the game delta (anim_system.h), so a time scale of 0 freezes it.
//
// Scene data: {"type": "Animation", "clip": "CoinFlip", "clips": ["CoinFlip", {...inline...}],
//              "playAutomatically": true, "speed": 1}
// - clip: the default clip (a name from <contentDir>/anims, or an inline clip); without one the
//   first of `clips` is the default.
// - playAutomatically: plays the default clip from its start when the component first becomes
//   active and enabled (unless play() chose a clip before), and again each time its object is
//   activated after having been deactivated.
// - Disabling the component pauses the clip at its current time; enabling it again goes on from
//   there. play() while disabled chooses the clip and rewinds; it moves once enabled.
// - play() always starts from the clip's beginning, also when that clip is already playing. The
//   frame of the call shows the first pose (in the late phase); time runs from the next frame.
// - A Once clip shows its last pose, then stops; Loop, PingPong and ClampForever play until stopped.
// - stop() ends playback and rewinds; the object keeps the pose it has.
// Methods by name: "Play", "PlayClip" (a clip name), "Stop".
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/anim_system.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/clip_player.h"
#include "engine/core/registry.h"

namespace engine {

class Animation : public Component, public LateTicked {
  ENGINE_COMPONENT(Animation)
  std::vector<AnimClipRef> clips;
  AnimClipRef clip;                   // the default clip (or none: the first of `clips`)
  bool playAutomatically = true;
  float speed = 1;                // playback rate; 0 holds the pose

  // Plays the default clip from its start; logs one line if there is none.
  void play();
  // Plays the named clip (the default or one of `clips`) from its start; false and one log line
  // when there is no clip of that name.
  bool play(std::string_view clipName);
  void stop();
  // True from play() until stop() or the end of a Once clip (also while paused by disabling).
  bool isPlaying() const { return player_.isPlaying(); }
  bool isPlaying(std::string_view clipName) const;
  // Seconds since the playing clip started (speed applied, not wrapped); 0 when stopped.
  float time() const { return static_cast<float>(player_.time()); }
  // Jumps the playing clip to `seconds`; the pose there is shown at the next late phase.
  void setTime(float seconds) { player_.setTime(seconds); }
  // The clip playing (or last played), or nullptr.
  const AnimClipRef& currentClip() const { return player_.clip(); }
  // The default clip: `clip`, else the first of `clips`.
  AnimClipRef defaultClip() const;
  // A clip by name among the default and `clips`; nullptr when absent.
  AnimClipRef findClip(std::string_view clipName) const;

  void Play() { play(); }
  void PlayClip(const std::string& clipName) { play(clipName); }
  void Stop() { stop(); }

  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void lateTick(float deltaSeconds) override;

 private:
  void start(AnimClipRef c);
  ClipPlayer player_;
  bool everEnabled_ = false;
  bool objectWasDeactivated_ = false;
};

}  // namespace engine
