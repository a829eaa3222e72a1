#pragma once
// AnimationClip: keyframed changes to an object and the objects below it, plus events that call
// methods by name at chosen times. Clips are immutable once made and shared (AnimClipRef) by every
// Animation and Animator that plays them.
//
// A clip file, <contentDir>/anims/<Name>.json (comments allowed), or the same object written
// inline in scene data where a clip is expected:
//   {
//     "length": 1.0,                 // seconds; default: the time of the last key or event
//     "wrap": "once",                // "once" | "loop" | "pingpong" | "clamp"
//     "curves": [
//       {"path": "", "property": "localPosition.y", "keys": [[0, 0], [0.5, 1.2, "smooth"], [1, 0]]},
//       {"path": "Glow", "property": "active", "keys": [[0, false], [0.5, true]]},
//       {"path": "", "property": "alpha", "interpolation": "smooth", "keys": [[0, 1], [1, 0]]},
//       {"path": "Face/Mouth", "property": "sprite", "keys": [[0, "MouthShut"], [0.2, "MouthOpen"]]}
//     ],
//     "events": [{"time": 1.0, "method": "Ads"}, {"time": 0.5, "method": "PlaySound", "arg": 3}]
//   }
// path: "" is the animated object itself, "Child/Sub" an object below it (inactive ones too).
// property: localPosition.x|y|z, localRotationDegrees.x|y|z, localScale.x|y|z (world units, degrees),
//   color.r|g|b|a and alpha (the colour of the object's SpriteRenderer, UI Image or UI Text, 0..1),
//   active (a step: true/false or a number, >= 0.5 is active), sprite (a step of sprite names).
// keys: [time, value] or [time, value, "linear" | "smooth" | "constant"] or
//   {"time": t, "value": v, "mode": "..."}; the mode shapes the segment that starts at the key and
//   defaults to the curve's "interpolation" (default "linear").
// events: a method called by name on every behaviour of the animated object that declares it
//   (engine::callByName), with an optional int, float, string or bool argument; each event fires
//   once per pass through its time.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/curve.h"
#include "engine/core/registry.h"

namespace engine {

enum class AnimProperty {
  PositionX, PositionY, PositionZ,
  EulerX, EulerY, EulerZ,
  ScaleX, ScaleY, ScaleZ,
  ColorR, ColorG, ColorB, ColorA,
  Active,
};

// A float property of one object over time.
struct PropertyTrack {
  std::string path;
  AnimProperty property = AnimProperty::PositionX;
  Curve curve;
  int pathIndex = 0;  // into AnimationClip::paths (set by finish())
};

// Sprite names over time, as steps: each key shows its sprite until the next key.
struct SpriteKey {
  float time = 0;
  std::string sprite;
};
struct SpriteTrack {
  std::string path;
  std::vector<SpriteKey> keys;  // sorted by time
  int pathIndex = 0;
  // The key shown at `time` (the first before the first key); -1 when there are no keys.
  int keyAt(float time) const;
};

struct AnimationEvent {
  float time = 0;      // seconds from the clip's start
  std::string method;  // called by name through engine::callByName
  MethodArg arg;       // none, int, float, string or bool
};

struct AnimationClip {
  std::string name;
  float length = 0;  // seconds
  WrapMode wrap = WrapMode::Once;
  std::vector<PropertyTrack> tracks;
  std::vector<SpriteTrack> spriteTracks;
  std::vector<AnimationEvent> events;  // sorted by time
  std::vector<std::string> paths;      // distinct object paths the tracks animate (set by finish())

  // Sorts keys and events, indexes the paths and, when `lengthGiven` is false, sets the length to
  // the latest key or event time. Call once after filling a clip in code.
  void finish(bool lengthGiven);
};

using AnimClipRef = std::shared_ptr<const AnimationClip>;

// Parses a clip from its JSON form. On a content error returns nullptr and sets `error` to one
// line "<source>: <json pointer>: <what is wrong>".
AnimClipRef parseClip(const nlohmann::json& json, std::string name, const std::string& source, std::string& error);
// The same from text (comments allowed).
AnimClipRef parseClipText(std::string_view text, std::string name, std::string& error);
// A curve on its own, written like a clip curve's keys: [[0, 1], [0.5, 2, "smooth"], ...], or a
// single number for a constant. False with one line in `error` on a content error.
bool parseCurve(const nlohmann::json& json, const std::string& source, Curve& out, std::string& error);

// The clip <animsDirectory()>/<name>.json (anim_json.h), read once and then shared. A missing or broken file
// logs one line and returns nullptr. Main thread.
AnimClipRef loadClip(std::string_view name);
// Forgets the clips read so far (tests that rewrite files); clips in use stay valid.
void unloadClips();

}  // namespace engine
