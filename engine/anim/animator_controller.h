#pragma once
// AnimatorController: the states, boolean parameters and transitions an Animator runs. Immutable
// once made and shared (ControllerRef).
//
// A controller file, <contentDir>/anims/<Name>.json (comments allowed), or the same object written
// inline in an Animator's "controller" field:
//   {
//     "parameters": {"Lipsing": false},          // boolean parameters and their start values
//     "defaultState": "Idle",                    // default: the first state
//     "states": [
//       {"name": "Idle", "clip": "PrincessIdle"},                  // a clip name or an inline clip
//       {"name": "Talk", "clip": "PrincessTalk", "speed": 1.5, "loop": true},
//       {"name": "Still"}                                          // no clip: animates nothing
//     ],
//     "transitions": [
//       {"from": "Idle", "to": "Talk", "when": {"Lipsing": true}},
//       {"from": "any", "to": "Idle", "when": {"Lipsing": false}},
//       {"from": "Wave", "to": "Idle", "exitTime": 1.0}         // after one pass of Wave's clip
//     ]
//   }
// loop: whether the state's clip repeats (a ping-pong clip then goes forth and back); default: the
// clip's own wrap mode. A state that does not loop holds its last pose.
// A transition fires when all of its conditions hold and, if it has an exit time, once the state
// has played that many passes of its clip (0.5 = half way through the first pass; a state without
// a clip counts as one whole pass at once). "any" transitions are checked before those of the
// state, each group in file order; the first that holds wins. An "any" transition never leads
// from a state to itself.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"

namespace engine {

struct AnimatorState {
  std::string name;
  AnimClipRef clip;  // may be null: the state animates nothing
  float speed = 1;
  bool loop = true;
};

struct AnimatorCondition {
  int parameter = 0;  // index into AnimatorController::parameters
  bool value = true;  // the value the parameter must have
};

struct AnimatorTransition {
  int from = -1;  // state index; -1 = any state
  int to = 0;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 0;  // passes of the state's clip (normalised time)
};

struct AnimatorController {
  std::string name;
  std::vector<AnimatorState> states;
  std::vector<std::string> parameters;
  std::vector<bool> defaults;  // start value of each parameter
  std::vector<AnimatorTransition> transitions;  // "any" ones first, then the rest, each in file order
  int defaultState = 0;

  int findState(std::string_view stateName) const;      // -1 when absent
  int findParameter(std::string_view parameter) const;  // -1 when absent
};

using ControllerRef = std::shared_ptr<const AnimatorController>;

// Parses a controller from its JSON form; nullptr and one line in `error` on a content error. State
// clips named by a string are read with loadClip (a missing one logs its own line and leaves the
// state without a clip).
ControllerRef parseController(const nlohmann::json& json, std::string name, const std::string& source,
                              std::string& error);
ControllerRef parseControllerText(std::string_view text, std::string name, std::string& error);
// The controller <animsDirectory()>/<name>.json, read once and shared; a missing or broken file
// logs one line and returns nullptr. Main thread.
ControllerRef loadController(std::string_view name);
// Forgets the controllers read so far (tests that rewrite files).
void unloadControllers();

}  // namespace engine
