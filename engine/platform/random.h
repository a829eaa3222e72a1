#pragma once
// The game's one random generator. Seeded from the clock at start-up; tests and scripted sessions
// fix the seed so a run repeats exactly. Main thread only.
#include <cstdint>

namespace engine::random {

void seed(std::uint64_t seed);
// Seed from the clock (the default at start-up).
void seedFromClock();
std::uint64_t currentSeed();

// Uniform in [min, max] for floats (both ends possible), [min, max) for integers; a range with
// max <= min returns min.
float range(float min, float max);
int range(int min, int max);
// Uniform in [0, 1).
double unit();

}  // namespace engine::random
