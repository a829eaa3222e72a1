#pragma once
// Curve: a float over time made of keyframes, and the wrap modes that map a playing time onto a
// clip's length. Used by animation clips (one curve per animated property) and by particle
// emitters (size over a particle's life). Pure data: no engine, no objects.
#include <vector>

namespace engine {

// How the value goes from one key to the next.
enum class KeyMode {
  Linear,    // straight line to the next key
  Smooth,    // Hermite curve with automatic tangents (flat at the ends and at turning points)
  Constant,  // holds this key's value until the next key (a step)
};

struct Keyframe {
  float time = 0;  // seconds from the clip's start (or 0..1 of a particle's life)
  float value = 0;
  KeyMode mode = KeyMode::Linear;  // shape of the segment that starts at this key
};

class Curve {
 public:
  Curve() = default;
  // Keys are sorted by time; keys sharing a time keep their order (the later one wins after it).
  explicit Curve(std::vector<Keyframe> keys);
  // A curve that is `value` everywhere.
  static Curve constant(float value);

  // The value at `time`; before the first key the first value, after the last the last value;
  // an empty curve is 0. Cost: O(log keys).
  float sample(float time) const;
  const std::vector<Keyframe>& keys() const { return keys_; }
  bool empty() const { return keys_.empty(); }
  float lastTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

 private:
  float tangent(std::size_t i) const;  // slope at key i for smooth segments
  std::vector<Keyframe> keys_;
};

// What happens when a playing time runs past a clip's length.
enum class WrapMode {
  Once,          // plays to the end, shows the last pose and stops
  Loop,          // starts over from the beginning, forever
  PingPong,      // runs forth and back, forever
  ClampForever,  // holds the last pose and keeps playing (never ends on its own)
};

// Maps seconds since play onto the clip's own time in [0, length]. A length of 0 or less gives 0.
float wrapTime(double seconds, float length, WrapMode mode);

}  // namespace engine
