#include "engine/anim/curve.h"

#include <algorithm>
#include <cmath>

namespace engine {

Curve::Curve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

Curve Curve::constant(float value) { return Curve({Keyframe{0, value, KeyMode::Constant}}); }

float Curve::tangent(std::size_t i) const {
  // Flat at both ends, so a two-key smooth curve eases in and out.
  if (i == 0 || i + 1 >= keys_.size()) return 0;
  const Keyframe& a = keys_[i - 1];
  const Keyframe& k = keys_[i];
  const Keyframe& b = keys_[i + 1];
  // Flat at a peak or a dip, so the curve never overshoots its keys there (an alpha stays in 0..1).
  if ((k.value >= a.value && k.value >= b.value) || (k.value <= a.value && k.value <= b.value)) return 0;
  const float span = b.time - a.time;
  return span > 0 ? (b.value - a.value) / span : 0;
}

float Curve::sample(float time) const {
  if (keys_.empty()) return 0;
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // The segment [i, i + 1] with keys_[i].time <= time < keys_[i + 1].time.
  auto after = std::upper_bound(keys_.begin(), keys_.end(), time,
                                [](float t, const Keyframe& k) { return t < k.time; });
  const std::size_t i = static_cast<std::size_t>(after - keys_.begin()) - 1;
  const Keyframe& a = keys_[i];
  const Keyframe& b = keys_[i + 1];
  const float span = b.time - a.time;
  if (a.mode == KeyMode::Constant || span <= 0) return a.value;
  const float u = (time - a.time) / span;
  if (a.mode == KeyMode::Linear) return a.value + (b.value - a.value) * u;
  // Cubic Hermite on the unit interval; tangents are slopes per second, scaled to the segment.
  const float m0 = tangent(i) * span;
  const float m1 = tangent(i + 1) * span;
  const float u2 = u * u;
  const float u3 = u2 * u;
  return (2 * u3 - 3 * u2 + 1) * a.value + (u3 - 2 * u2 + u) * m0 + (-2 * u3 + 3 * u2) * b.value + (u3 - u2) * m1;
}

float wrapTime(double seconds, float length, WrapMode mode) {
  if (length <= 0) return 0;
  const double len = length;
  if (seconds <= 0) return 0;
  switch (mode) {
    case WrapMode::Once:
    case WrapMode::ClampForever: return static_cast<float>(std::min(seconds, len));
    case WrapMode::Loop: return static_cast<float>(std::fmod(seconds, len));
    case WrapMode::PingPong: {
      const double m = std::fmod(seconds, 2 * len);
      return static_cast<float>(m <= len ? m : 2 * len - m);
    }
  }
  return 0;
}

}  // namespace engine
