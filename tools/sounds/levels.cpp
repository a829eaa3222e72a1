/*
 * Reduces 16-bit samples to a handful of level figures. One pass in measure collects the peak, the
 * largest step and running energy, and the RMS figures are then read from those sums. The spectral
 * share comes from energyShareAbove, which transforms one frame at a time and pools the power of
 * all frames before dividing, so loud frames outweigh quiet ones. Nothing is kept between calls.
 */
#include "tools/sounds/levels.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace sounds {

namespace {

constexpr double kFull = 32767.0;
constexpr std::size_t kFrame = 2048;  // a power of two for the transform

// In-place radix-2 transform; `x.size()` is a power of two.
void transform(std::vector<std::complex<double>>& x) {
  const std::size_t n = x.size();
  // j tracks i with its bits reversed: for n = 8, i = 1 gives j = 4. Swapping only when i < j
  // keeps a pair from being swapped back.
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(x[i], x[j]);
  }
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> step = std::polar(1.0, -2 * std::numbers::pi / static_cast<double>(len));
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> w = 1;
      for (std::size_t k = 0; k < len / 2; ++k, w *= step) {
        const std::complex<double> a = x[i + k];
        const std::complex<double> b = x[i + k + len / 2] * w;
        x[i + k] = a + b;
        x[i + k + len / 2] = a - b;
      }
    }
  }
}

}  // namespace

double energyShareAbove(const std::vector<std::int16_t>& samples, int sampleRate, double hz) {
  double above = 0;
  double total = 0;
  std::vector<std::complex<double>> frame(kFrame);
  // Hann-windowed frames overlapping by half; a short sound is one zero-padded frame.
  for (std::size_t start = 0; start == 0 || start + kFrame / 2 < samples.size(); start += kFrame / 2) {
    for (std::size_t i = 0; i < kFrame; ++i) {
      const double window = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / kFrame);
      const double v = start + i < samples.size() ? samples[start + i] / kFull : 0.0;
      frame[i] = v * window;
    }
    transform(frame);
    // Bin 0, the constant offset, is left out; bins past the middle mirror these because the input
    // is real.
    for (std::size_t k = 1; k <= kFrame / 2; ++k) {
      const double power = std::norm(frame[k]);
      total += power;
      // Bins are sampleRate / kFrame Hz apart: at 44100 Hz about 21.5, so bin 372 is the first
      // above 8000 Hz.
      if (static_cast<double>(k) * sampleRate / kFrame > hz) above += power;
    }
  }
  return total > 0 ? above / total : 0;
}

Levels measure(const std::vector<std::int16_t>& samples, int sampleRate) {
  Levels out;
  const std::size_t n = samples.size();
  if (n == 0) return out;
  // Running sums of squares give the RMS of any stretch in one subtraction.
  std::vector<double> energy(n + 1, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    const double v = samples[i] / kFull;
    energy[i + 1] = energy[i] + v * v;
    out.peak = std::max(out.peak, std::abs(v));
    if (i > 0) out.largestStep = std::max(out.largestStep, std::abs(v - samples[i - 1] / kFull));
  }
  auto rmsOf = [&energy](std::size_t from, std::size_t to) {
    return std::sqrt((energy[to] - energy[from]) / static_cast<double>(to - from));
  };
  // A tenth of a second, 4410 samples at 44100 Hz. The lower bound of 1 keeps rmsOf from dividing
  // by zero, and the early return ensures n is at least 1.
  const std::size_t window = std::clamp<std::size_t>(static_cast<std::size_t>(sampleRate / 10), 1, n);
  out.rms = rmsOf(0, n);
  out.headRms = rmsOf(0, window);
  out.tailRms = rmsOf(n - window, n);
  for (std::size_t from = 0; from + window <= n; ++from) out.loudestRms = std::max(out.loudestRms, rmsOf(from, from + window));
  out.harshShare = energyShareAbove(samples, sampleRate, kHarshHz);
  // The subtraction is done in int, so opposite extremes do not overflow 16 bits.
  out.wrapJump = std::abs(samples.back() - samples.front()) / kFull;
  return out;
}

}  // namespace sounds
