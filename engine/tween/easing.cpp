/*
 * Holds the formulas behind the easing curves and the mapping between curves, names and numbers.
 * ease() in the header deals with the ends and the cheap curves, and passes the rest to curve(),
 * which may therefore assume u lies strictly between 0 and 1. Most out forms are the in form
 * turned round, 1 - in(1 - u), and many in-out forms join the two halves through inOut. Scene data
 * comes in through load(), which uses easeFromName for strings and the enum's order for numbers.
 */
#include "engine/tween/easing.h"

#include <cctype>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/registry.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;

// The back curves overshoot by about 10 % with this constant.
constexpr float kBack = 1.70158f;

// Four parabolas with the same steepness, each shifted to its own low point: 0, 0.75, 0.9375 and
// 0.984375. As n is d squared, the first reaches 1 exactly at u = 1 / d, and the others also meet
// at 1. For u = 0.5 the second applies: u becomes about -0.0455, giving 0.015625 + 0.75 =
// 0.765625.
float outBounce(float u) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (u < 1 / d) return n * u * u;
  if (u < 2 / d) {
    u -= 1.5f / d;
    return n * u * u + 0.75f;
  }
  if (u < 2.5f / d) {
    u -= 2.25f / d;
    return n * u * u + 0.9375f;
  }
  u -= 2.625f / d;
  return n * u * u + 0.984375f;
}

// In-out from an in curve: the in curve over the first half, its mirror over the second.
template <class In>
float inOut(float u, In in) {
  // With a square as the in curve, u = 0.75 gives 1 - in(0.5) / 2 = 0.875. Both halves meet at 0.5
  // as long as in(1) is 1.
  return u < 0.5f ? in(2 * u) / 2 : 1 - in(2 - 2 * u) / 2;
}

float power(float u, int n) {
  float r = 1;
  for (int i = 0; i < n; ++i) r *= u;
  return r;
}

float inElastic(float u) {
  constexpr float c = 2 * kPi / 3;
  // The 10.75 sets the phase: at u = 1 the angle is -0.75 * c, a quarter turn back, so the sine is
  // -1 and the result 1.
  return -std::exp2(10 * u - 10) * std::sin((10 * u - 10.75f) * c);
}

// Negative until u passes kBack / (kBack + 1), about 0.63; that is the pull back before the move.
float inBack(float u) { return (kBack + 1) * u * u * u - kBack * u * u; }

float inOutBack(float u) {
  // A stronger overshoot for the in-out form, so each half overshoots as much as in / out do.
  constexpr float c = kBack * 1.525f;
  if (u < 0.5f) return (2 * u) * (2 * u) * ((c + 1) * 2 * u - c) / 2;
  // v runs from -1 to 0 over the second half. At v = -1 the result is (-1 + 2) / 2 = 0.5, where
  // the first half ends.
  float v = 2 * u - 2;
  return (v * v * ((c + 1) * v + c) + 2) / 2;
}

float inOutElastic(float u) {
  constexpr float c = 2 * kPi / 4.5f;
  // At u = 0.5 the angle is -1.125 * c, a quarter turn back, so both halves give 0.5 there.
  if (u < 0.5f) return -(std::exp2(20 * u - 10) * std::sin((20 * u - 11.125f) * c)) / 2;
  return std::exp2(-20 * u + 10) * std::sin((20 * u - 11.125f) * c) / 2 + 1;
}

struct NamedEase {
  const char* name;
  Ease ease;
};
// Entries must stand in the enum's order, because easeName uses the enum value as the index. The
// assertion below checks the count, not the order.
constexpr NamedEase kNames[] = {
    {"linear", Ease::Linear},
    {"inQuad", Ease::InQuad},       {"outQuad", Ease::OutQuad},       {"inOutQuad", Ease::InOutQuad},
    {"inCubic", Ease::InCubic},     {"outCubic", Ease::OutCubic},     {"inOutCubic", Ease::InOutCubic},
    {"inQuart", Ease::InQuart},     {"outQuart", Ease::OutQuart},     {"inOutQuart", Ease::InOutQuart},
    {"inQuint", Ease::InQuint},     {"outQuint", Ease::OutQuint},     {"inOutQuint", Ease::InOutQuint},
    {"inSine", Ease::InSine},       {"outSine", Ease::OutSine},       {"inOutSine", Ease::InOutSine},
    {"inExpo", Ease::InExpo},       {"outExpo", Ease::OutExpo},       {"inOutExpo", Ease::InOutExpo},
    {"inCirc", Ease::InCirc},       {"outCirc", Ease::OutCirc},       {"inOutCirc", Ease::InOutCirc},
    {"inBack", Ease::InBack},       {"outBack", Ease::OutBack},       {"inOutBack", Ease::InOutBack},
    {"inElastic", Ease::InElastic}, {"outElastic", Ease::OutElastic}, {"inOutElastic", Ease::InOutElastic},
    {"inBounce", Ease::InBounce},   {"outBounce", Ease::OutBounce},   {"inOutBounce", Ease::InOutBounce},
    {"spring", Ease::Spring},
};
static_assert(std::size(kNames) == kEaseCount, "every curve has a name");

// Lower case without the separators people write between words.
std::string folded(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (c == '-' || c == '_' || c == ' ') continue;
    // tolower is undefined for negative values other than EOF, which a plain char may hold, hence
    // the cast.
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

}  // namespace

float easing_detail::curve(Ease e, float u) {
  switch (e) {
    case Ease::Linear: return u;
    case Ease::InQuad: return power(u, 2);
    case Ease::OutQuad: return 1 - power(1 - u, 2);
    case Ease::InOutQuad: return inOut(u, [](float v) { return power(v, 2); });
    case Ease::InCubic: return power(u, 3);
    case Ease::OutCubic: return 1 - power(1 - u, 3);
    case Ease::InOutCubic: return inOut(u, [](float v) { return power(v, 3); });
    case Ease::InQuart: return power(u, 4);
    case Ease::OutQuart: return 1 - power(1 - u, 4);
    case Ease::InOutQuart: return inOut(u, [](float v) { return power(v, 4); });
    case Ease::InQuint: return power(u, 5);
    case Ease::OutQuint: return 1 - power(1 - u, 5);
    case Ease::InOutQuint: return inOut(u, [](float v) { return power(v, 5); });
    case Ease::InSine:
    case Ease::OutSine:
    case Ease::InOutSine: return sineCurve(e, u);
    // Close to u = 0 this is about 2^-10, or 0.001, rather than 0; the exact 0 comes from ease().
    case Ease::InExpo: return std::exp2(10 * u - 10);
    case Ease::OutExpo: return 1 - std::exp2(-10 * u);
    // Without the check, v = 0 would give 2^-10 instead of 0.
    case Ease::InOutExpo: return inOut(u, [](float v) { return v > 0 ? std::exp2(10 * v - 10) : 0.0f; });
    case Ease::InCirc: return 1 - std::sqrt(1 - u * u);
    case Ease::OutCirc: return std::sqrt(1 - (u - 1) * (u - 1));
    case Ease::InOutCirc: return inOut(u, [](float v) { return 1 - std::sqrt(1 - v * v); });
    case Ease::InBack: return inBack(u);
    case Ease::OutBack: return 1 - inBack(1 - u);
    case Ease::InOutBack: return inOutBack(u);
    case Ease::InElastic: return inElastic(u);
    case Ease::OutElastic: return 1 - inElastic(1 - u);
    case Ease::InOutElastic: return inOutElastic(u);
    case Ease::InBounce: return 1 - outBounce(1 - u);
    case Ease::OutBounce: return outBounce(u);
    // The first half is the in bounce at half size: u = 0.25 gives (1 - outBounce(0.5)) / 2 =
    // 0.1171875.
    case Ease::InOutBounce: return u < 0.5f ? (1 - outBounce(1 - 2 * u)) / 2 : (1 + outBounce(2 * u - 1)) / 2;
    case Ease::Spring: return 1 - (1 - u) * std::exp(-4 * u) * std::cos(2.5f * kPi * u);
  }
  // Reached only by a value outside the enum, which then acts as linear.
  return u;
}

std::optional<Ease> easeFromName(std::string_view name) {
  std::string key = folded(name);
  // "ease" alone is no curve; "easeOutBack" is "outBack".
  if (key.size() > 4 && key.compare(0, 4, "ease") == 0) key.erase(0, 4);
  // Table names are folded as well, so the key and the entry compare in the same form.
  for (const NamedEase& n : kNames)
    if (folded(n.name) == key) return n.ease;
  return std::nullopt;
}

const char* easeName(Ease e) {
  const int i = static_cast<int>(e);
  return i >= 0 && i < kEaseCount ? kNames[i].name : "?";
}

// Leaves out untouched unless the value is valid; an unknown name, a number out of range or a
// fraction such as 1.5 all end at the error.
void FieldCodec<Ease, void>::load(Ease& out, const nlohmann::json& j, LoadContext& ctx) {
  if (j.is_string()) {
    if (auto e = easeFromName(j.get<std::string>())) {
      out = *e;
      return;
    }
  } else if (j.is_number_integer()) {
    // Read wide so the range check sees the whole number; cut to 32 bits first, 4294967296 would
    // pass as 0.
    const auto i = j.get<long long>();
    if (i >= 0 && i < kEaseCount) {
      out = static_cast<Ease>(i);
      return;
    }
  }
  ctx.error("an ease name (\"linear\", \"outBounce\", \"inOutSine\" ...) or a number from 0 to " +
            std::to_string(kEaseCount - 1));
}

}  // namespace engine
