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

// The eased fraction for u; u outside [0, 1] is clamped (so NaN reads as 0).
float ease(Ease e, float u);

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
