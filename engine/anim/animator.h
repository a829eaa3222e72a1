#pragma once
// Animator ("Animator"): runs an AnimatorController on its object: one state at a time, each
// playing its clip; boolean parameters set by game code choose the transitions. Advanced in the
// frame's late phase with the game delta (anim_system.h): the playing state moves on, then the
// transitions are checked and at most one fires; the state it enters shows its first pose in the
// same late phase.
//
// Scene data: {"type": "Animator", "controller": "PrincessController", "speed": 1}
// (controller: a name from <contentDir>/anims, or an inline controller; animator_controller.h).
// - The default state starts when the component first becomes active and enabled, and again each
//   time its object is activated after having been deactivated (unless play() chose a state
//   meanwhile). Parameters keep their values throughout.
// - Disabling the component freezes it: the state, its time and the pose stay; enabling goes on.
//   Parameters may be set and play() called while it is disabled; they act once it is enabled.
// Methods by name: "Play" (a state name).
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/anim_system.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/clip_player.h"
#include "engine/core/registry.h"

namespace engine {

class Animator : public Component, public LateTicked {
  ENGINE_COMPONENT(Animator)
  ControllerRef controller;
  float speed = 1;  // multiplies every state's speed

  // Sets a boolean parameter; an unknown name logs one line and changes nothing.
  void setBool(std::string_view parameter, bool value);
  // A parameter's value; false (and one log line) for an unknown name.
  bool getBool(std::string_view parameter) const;
  // Jumps to a state now, from its start; its first pose shows in the next late phase. False and
  // one log line when there is no such state.
  bool play(std::string_view stateName);
  // The state playing, "" before the first one started or without a controller.
  const std::string& currentStateName() const;
  bool isInState(std::string_view stateName) const { return currentStateName() == stateName; }
  // Passes of the state's clip played so far (0.5 = half way through the first pass).
  float normalizedTime() const { return player_.normalizedTime(); }

  void Play(const std::string& stateName) { play(stateName); }

  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void lateTick(float deltaSeconds) override;

 private:
  bool bind();  // sizes the parameters for the controller; false without one
  void enter(int state);
  bool transitionDue(const AnimatorTransition& t) const;
  ControllerRef bound_;  // the controller `params_` and `state_` belong to
  std::vector<char> params_;
  int state_ = -1;
  ClipPlayer player_;
  bool everEnabled_ = false;
  bool restartOnEnable_ = false;  // the object was deactivated and no state was chosen since
};

}  // namespace engine
