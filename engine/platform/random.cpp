/*
 * Keeps one generator state, shared by unit and both range overloads, which shape what next
 * returns. seed expands a single value into the four state words. Seeding again with currentSeed()
 * restarts the same sequence.
 */
#include "engine/platform/random.h"

#include <chrono>

namespace engine::random {
namespace {
// splitmix64 seeds xoshiro256**: small, fast and the same on every platform.
struct Rng {
  std::uint64_t s[4]{};
  std::uint64_t seedValue = 0;
};
Rng& rng() {
  static Rng r = [] {
    Rng x;
    return x;
  }();
  return r;
}
std::uint64_t splitmix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}
std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
std::uint64_t next() {
  auto& s = rng().s;
  const std::uint64_t result = rotl(s[1] * 5, 7) * 9;
  const std::uint64_t t = s[1] << 17;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = rotl(s[3], 45);
  return result;
}
struct AutoSeed {
  AutoSeed() { seedFromClock(); }
};
AutoSeed autoSeed;
}  // namespace

void seed(std::uint64_t value) {
  rng().seedValue = value;
  std::uint64_t x = value;
  // splitmix moves x on at each call and maps distinct inputs to distinct outputs, so the four
  // words cannot all be zero, a state next would never leave.
  for (auto& word : rng().s) word = splitmix(x);
}
void seedFromClock() {
  seed(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
       static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
}
std::uint64_t currentSeed() { return rng().seedValue; }
// The shift keeps 53 bits, which a double holds exactly; scaling by 2^-53 then stays below 1.
double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
float range(float min, float max) {
  if (max <= min) return min;
  return min + static_cast<float>(unit()) * (max - min);
}
int range(int min, int max) {
  if (max <= min) return min;
  // Widened first, as max - min can exceed int. For range(3, 7) the span is 4 and the results are
  // 3 to 6.
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  return static_cast<int>(min + static_cast<std::int64_t>(next() % span));
}

}  // namespace engine::random
