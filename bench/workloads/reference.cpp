// Reference figures for the standard engine workloads: see reference.h.
//
// Movers (sprites, trigger movers) are kept in doubled integer coordinates: a position x.5 is
// stored as the odd integer 2x + 1 and a whole-pixel step s as 2s, so moving and bouncing is exact
// and an object can never sit on an edge. Overlaps are found on the static objects' own grid
// (dust spots, trigger statics) instead of testing all pairs, and every candidate is confirmed with
// the exact strict test, so rectangles that merely touch never count.
#include "bench/workloads/reference.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace bench {
namespace {

constexpr int kRoomW = 1280, kRoomH = 720;
constexpr int kSX[6] = {-3, -2, -1, 1, 2, 3};
constexpr int kSY[4] = {-2, -1, 1, 2};

// Smallest c >= 1 with c*c >= m*16/9, i.e. ceil(sqrt(m*16/9)) without rounding trouble.
int gridCols(int m) {
  long long c = static_cast<long long>(std::sqrt(m * 16.0 / 9.0));
  while (c > 1 && (c - 1) * (c - 1) * 9 >= 16LL * m) --c;
  while (c * c * 9 < 16LL * m) ++c;
  return static_cast<int>(std::max(c, 1LL));
}

long long floorDiv(long long a, long long b) {
  long long q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Objects moving and bouncing in a w x h area, positions doubled (see the top of the file).
struct Movers {
  std::vector<long long> x2, y2;
  std::vector<int> dx2, dy2;  // doubled whole-pixel step per frame
  long long w2, h2;

  Movers(int count, int w, int h) : w2(2LL * w), h2(2LL * h) {
    x2.resize(count), y2.resize(count), dx2.resize(count), dy2.resize(count);
    for (int i = 0; i < count; ++i) {
      long long ii = i;
      x2[i] = 2 * ((ii * 7919) % w) + 1;
      y2[i] = 2 * ((ii * 6271) % h) + 1;
      dx2[i] = 2 * kSX[i % 6];
      dy2[i] = 2 * kSY[(i / 6) % 4];
    }
  }

  static bool bounce(long long& p, int& d, long long size) {
    p += d;
    if (p < 0) {
      p = -p;
    } else if (p > size) {
      p = 2 * size - p;
    } else {
      return false;
    }
    d = -d;
    return true;
  }

  // One move of every object; returns the number of reflections.
  long long step() {
    long long bounces = 0;
    for (size_t i = 0; i < x2.size(); ++i) {
      bounces += bounce(x2[i], dx2[i], w2);
      bounces += bounce(y2[i], dy2[i], h2);
    }
    return bounces;
  }
};

// Pairs overlapping this step and last step, as sorted ids; counts what began and what ended.
struct ContactTracker {
  std::vector<long long> prev, cur;
  long long enters = 0, stays = 0, exits = 0;

  void endStep() {
    size_t a = 0, b = 0;
    while (a < prev.size() || b < cur.size()) {
      if (b == cur.size() || (a < prev.size() && prev[a] < cur[b])) {
        ++exits, ++a;
      } else if (a == prev.size() || cur[b] < prev[a]) {
        ++enters, ++b;
      } else {
        ++a, ++b;
      }
    }
    stays += static_cast<long long>(cur.size());
    std::swap(prev, cur);
    cur.clear();
  }
};

WorkloadFigures sprites(int n, int frames) {
  WorkloadFigures f;
  Movers movers(n, kRoomW, kRoomH);
  for (int k = 0; k < frames; ++k) f.bounces += movers.step();
  f.checksum = f.bounces;
  for (int i = 0; i < n; ++i) f.posSum += movers.x2[i] / 2 + movers.y2[i] / 2;  // floor of x.5
  return f;
}

WorkloadFigures room(int n, int frames) {
  WorkloadFigures f;
  const int m = n / 8;
  f.dust = m;
  f.tweensActive = n / 10;

  // A clean 2 s ping-pong: out for 60 frames, back for 60.
  const int phase = frames % 120;
  const double ease = inOutSine((phase <= 60 ? phase : 120 - phase) / 60.0);
  for (int i = 0; i < n / 10; ++i) f.tweenXSum += startPosition(i, kRoomW, kRoomH).x + 40.0 * ease;

  const Grid g = dustGrid(m);
  constexpr double kReach = 32.0 + 12.0;  // tool half size + dust half size
  std::vector<long long> spotStays(m, 0);
  ContactTracker contacts;
  for (int k = 1; k <= frames && m > 0; ++k) {
    const double t = k / 60.0;
    for (int j = 0; j < 3; ++j) {
      const Vec2d p = toolPath(j, t);
      // Candidate columns/rows, one wider on each side; the exact test below decides.
      const int c0 = std::max(0, static_cast<int>(std::floor((p.x - kReach) / g.cell - 0.5)) - 1);
      const int c1 = std::min(g.cols - 1, static_cast<int>(std::ceil((p.x + kReach) / g.cell - 0.5)) + 1);
      const int r0 = std::max(0, static_cast<int>(std::floor((p.y - kReach) / g.cell - 0.5)) - 1);
      const int r1 = std::min(g.rows - 1, static_cast<int>(std::ceil((p.y + kReach) / g.cell - 0.5)) + 1);
      for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
          const int i = r * g.cols + c;
          if (i >= m) continue;
          const double sx = g.cell * (c + 0.5), sy = g.cell * (r + 0.5);
          if (std::abs(p.x - sx) < kReach && std::abs(p.y - sy) < kReach) {
            contacts.cur.push_back(static_cast<long long>(j) * m + i);
            ++spotStays[i];
          }
        }
      }
    }
    contacts.endStep();
  }
  f.enters = contacts.enters;
  f.stays = contacts.stays;
  f.checksum = f.enters + f.stays;
  for (long long s : spotStays) f.dustAlphaSum += std::max(1.0 - 0.005 * static_cast<double>(s), 0.0);

  // The timer's elapsed time is the frame count over 60 rather than a running sum of deltas: the
  // sum drifts (600 additions of 1/60 give 10.000000000000076 in double, 10.0000191 in float, and
  // at other counts can land just under a whole second), while the count is exact.
  f.label = timerLabel(frames / 60.0);
  return f;
}

WorkloadFigures triggers(int n, int frames) {
  WorkloadFigures f;
  const Grid g = staticGrid(n);
  if (g.cols == 0) return f;
  Movers movers(n / 2, 32 * g.cols, 32 * g.rows);
  ContactTracker contacts;
  for (int k = 1; k <= frames; ++k) {
    movers.step();
    // Doubled: static (c, r) is centred at (64c + 32, 64r + 32); the boxes overlap while both
    // centre distances are under 32 (8 + 8 pixels, doubled), i.e. 0 < x2 - 64c < 64.
    for (size_t mv = 0; mv < movers.x2.size(); ++mv) {
      const long long x2 = movers.x2[mv], y2 = movers.y2[mv];
      const long long c0 = std::max(0LL, floorDiv(x2 - 64, 64));
      const long long c1 = std::min<long long>(g.cols - 1, floorDiv(x2, 64));
      const long long r0 = std::max(0LL, floorDiv(y2 - 64, 64));
      const long long r1 = std::min<long long>(g.rows - 1, floorDiv(y2, 64));
      for (long long r = r0; r <= r1; ++r) {
        for (long long c = c0; c <= c1; ++c) {
          const long long s = r * g.cols + c;
          if (s >= n) continue;
          if (std::abs(x2 - (64 * c + 32)) < 32 && std::abs(y2 - (64 * r + 32)) < 32)
            contacts.cur.push_back(static_cast<long long>(mv) * n + s);
        }
      }
    }
    contacts.endStep();
  }
  f.enters = contacts.enters;
  f.exits = contacts.exits;
  f.checksum = f.enters;
  f.overlapping = f.enters - f.exits;
  return f;
}

}  // namespace

WorkloadFigures referenceFigures(std::string_view workload, int n, int frames) {
  if (n < 0 || frames < 0) throw std::invalid_argument("workload size and frame count must not be negative");
  if (workload == "empty") return {};
  if (workload == "sprites_script" || workload == "sprites_manager") return sprites(n, frames);
  if (workload == "room") return room(n, frames);
  if (workload == "triggers") return triggers(n, frames);
  throw std::invalid_argument("unknown workload: " + std::string(workload));
}

Vec2d startPosition(int i, int w, int h) {
  const long long ii = i;
  return {static_cast<double>((ii * 7919) % w) + 0.5, static_cast<double>((ii * 6271) % h) + 0.5};
}

Vec2d velocity(int i) { return {60.0 * kSX[i % 6], 60.0 * kSY[(i / 6) % 4]}; }

Grid dustGrid(int m) {
  if (m <= 0) return {0, 0, 0.0};
  const int cols = gridCols(m);
  const int rows = (m + cols - 1) / cols;
  return {cols, rows, std::min(static_cast<double>(kRoomW) / cols, static_cast<double>(kRoomH) / rows)};
}

Grid staticGrid(int n) {
  if (n <= 0) return {0, 0, 32.0};
  const int cols = gridCols(n);
  return {cols, (n + cols - 1) / cols, 32.0};
}

Vec2d toolPath(int j, double t) {
  constexpr double kTau = 2.0 * std::numbers::pi;
  const double offset = kTau * j / 3.0;
  return {640.0 + 560.0 * std::sin(kTau * t / 8.0 + offset), 360.0 + 300.0 * std::sin(kTau * t / 4.0 + offset)};
}

double inOutSine(double u) { return -0.5 * (std::cos(std::numbers::pi * u) - 1.0); }

std::string timerLabel(double elapsedSeconds) {
  // Clamp before converting so absurd inputs cannot overflow the integer (NaN fails the test too).
  const double clamped = elapsedSeconds > 0 ? std::min(elapsedSeconds, 3.6e12) : 0.0;
  const long long s = static_cast<long long>(clamped);
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", s / 3600, (s / 60) % 60, s % 60);
  return text;
}

}  // namespace bench
