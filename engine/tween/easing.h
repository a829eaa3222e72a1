#pragma once
// Easing curves for tweens: the classic in / out / in-out families, linear, and a spring.
// ease(e, u) maps the fraction of a tween's time u in [0, 1] to the fraction of its way; every
// curve gives exactly 0 at u = 0 and exactly 1 at u = 1, so a tween lands on its target. Back,
// elastic and spring overshoot (leave [0, 1]) in between. Pure functions, any thread.
//
// Also the scene-data reader for Ease fields: a name ("outBounce", "easeInOutSine", "in-back")
// or the number of the curve in the enum's order.
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

namespace engine {

// The order is fixed: scene data may give a curve by its number (Linear = 0 ... Spring = 31).
enum class Ease {
  Linear,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InSine, OutSine, InOutSine,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
  // A damped oscillation: 1 - (1 - u) * e^(-4u) * cos(2.5 * pi * u). Rushes past 1 (peak about
  // 1.15 near u = 0.32), dips just under 1 (about 0.99 near u = 0.7), and settles on exactly 1;
  // the (1 - u) factor is what makes it end exactly rather than close to 1.
  Spring,
};
// How many curves there are; Ease values run from 0 to kEaseCount - 1.
inline constexpr int kEaseCount = static_cast<int>(Ease::Spring) + 1;

// The eased fraction for u; u outside [0, 1] is clamped (so NaN reads as 0). Inline for the
// curves a frame of tweens uses most (linear and the sines); the rest are in easing.cpp.
inline float ease(Ease e, float u);

namespace easing_detail {
// sin(u * pi / 2) for u in [0, 1], from its series to the 11th power: within 1e-7 of the sine,
// never above 1, and several times cheaper than the library's sine or cosine (a room may run
// thousands of sine tweens a frame).
inline float quarterSine(float u) {
  constexpr float kHalfPi = 1.57079632679489661923f;
  constexpr float c3 = -1.0f / 6, c5 = 1.0f / 120, c7 = -1.0f / 5040, c9 = 1.0f / 362880, c11 = -1.0f / 39916800;
  const float x = u * kHalfPi, x2 = x * x;
  return x * (1 + x2 * (c3 + x2 * (c5 + x2 * (c7 + x2 * (c9 + x2 * c11)))));
}
// InSine, OutSine and InOutSine for u in (0, 1).
inline float sineCurve(Ease e, float u) {
  if (e == Ease::InSine) return 1 - quarterSine(1 - u);
  const float s = quarterSine(u);
  return e == Ease::OutSine ? s : s * s;  // (1 - cos(u * pi)) / 2 is sin(u * pi / 2) squared
}
// Every curve for u in (0, 1).
float curve(Ease e, float u);
}  // namespace easing_detail

inline float ease(Ease e, float u) {
  // Exact ends for every curve, whatever rounding the formula does there.
  if (!(u > 0)) return 0;
  if (u >= 1) return 1;
  switch (e) {
    case Ease::Linear: return u;
    case Ease::InSine:
    case Ease::OutSine:
    case Ease::InOutSine: return easing_detail::sineCurve(e, u);
    default: return easing_detail::curve(e, u);
  }
}

// The curve named by `name`, or nullopt. Case is ignored, and so are hyphens, underscores,
// spaces and a leading "ease": "easeOutBounce", "outBounce", "out-bounce", "OUT_BOUNCE" and
// "outbounce" all name OutBounce.
std::optional<Ease> easeFromName(std::string_view name);
// The canonical name: "linear", "outBounce", "inOutSine", "spring" ...
const char* easeName(Ease e);

// ---- scene data -------------------------------------------------------------------------------
// Declared here, beside the enum, so every file that sees an Ease field sees this reader too.
template <class F, class Enable>
struct FieldCodec;
class LoadContext;
struct RemapTable;

template <>
struct FieldCodec<Ease, void> {
  static constexpr bool supported = true;
  static const char* typeName() { return "ease"; }
  // A name as easeFromName takes, or a number from 0 to kEaseCount - 1.
  static void load(Ease& out, const nlohmann::json& j, LoadContext& ctx);
  static void remap(Ease&, const RemapTable&) {}
};

}  // namespace engine
