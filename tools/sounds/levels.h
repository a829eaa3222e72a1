#pragma once
// Listen-free measures of a rendered sound, used by the sound tests and by
// `cb_make_sounds --levels`: how loud it is, how bright it is, and whether it loops cleanly.
// Every level is a fraction of full scale (1.0 = a sample of 32767).
#include <cstdint>
#include <vector>

namespace sounds {

// Energy above this many Hz is what makes a sound harsh at full volume.
inline constexpr double kHarshHz = 8000;

struct Levels {
  double peak = 0;         // the largest |sample|
  double rms = 0;          // over the whole sound
  double loudestRms = 0;   // the loudest 100 ms (the whole sound if it is shorter): how loud it feels
  double headRms = 0;      // the first 100 ms
  double tailRms = 0;      // the last 100 ms
  double harshShare = 0;   // share of the energy above kHarshHz, 0..1
  double wrapJump = 0;     // |first - last|: the step a loop takes at its wrap
  double largestStep = 0;  // the largest step between neighbouring samples
};

// Measures 16-bit mono samples at `sampleRate` Hz; all zeros for an empty sound.
Levels measure(const std::vector<std::int16_t>& samples, int sampleRate);
// Share (0..1) of the energy above `hz`, from a windowed spectrum of 2048-sample frames.
double energyShareAbove(const std::vector<std::int16_t>& samples, int sampleRate, double hz);

}  // namespace sounds
