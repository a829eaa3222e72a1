/*
 * Checks bench::referenceFigures and its helper formulas against values worked by hand and against
 * slow simulations written out here. PlainMovers replays the bouncing sprites, and countAllPairs
 * compares each moving box with each static one on every frame. Both simulations are fed from
 * bench's own grids, start positions, velocities and tool path, so an error there would show on
 * both sides; the formula tests pin the first three separately.
 */
#include "bench/workloads/reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

using bench::referenceFigures;

// --- Slow, literal versions of the workloads: doubles, every pair tested every step ---

struct Box {
  // Centre and half the side: a half of 12 means a box 24 wide.
  double x, y, half;
};

// The comparisons are strict, so boxes that only touch do not overlap: two boxes of half 8 side by
// side overlap at a centre distance of 15.5 but not at 16.
bool overlaps(const Box& a, const Box& b) {
  return a.x - a.half < b.x + b.half && b.x - b.half < a.x + a.half &&
         a.y - a.half < b.y + b.half && b.y - b.half < a.y + a.half;
}

// Moves and bounces exactly as written: p += v*dt, reflect at 0 and at the far edge.
struct PlainMovers {
  std::vector<bench::Vec2d> p, v;
  double w, h;
  // A step that reflects both x and y adds two.
  long long bounces = 0;

  PlainMovers(int count, int width, int height) : w(width), h(height) {
    for (int i = 0; i < count; ++i) {
      p.push_back(bench::startPosition(i, width, height));
      v.push_back(bench::velocity(i));
    }
  }
  // Mirrors the overshoot back inside: with size 1280, a position of 1281.5 becomes 1278.5. Lying
  // exactly on 0 or on size is not a bounce.
  void reflect(double& x, double& vx, double size) {
    if (x < 0) {
      x = -x, vx = -vx, ++bounces;
    } else if (x > size) {
      x = 2 * size - x, vx = -vx, ++bounces;
    }
  }
  void step() {
    for (size_t i = 0; i < p.size(); ++i) {
      p[i].x += v[i].x / 60.0;  // velocities are 60 * whole pixels, so this step is exact
      p[i].y += v[i].y / 60.0;
      reflect(p[i].x, v[i].x, w);
      reflect(p[i].y, v[i].y, h);
    }
  }
};

struct PairCounts {
  long long enters = 0, stays = 0, exits = 0, overlappingAtEnd = 0;
  std::vector<long long> staysPerStatic;
};

// Counts enters/stays/exits between moving boxes (positions from `moving(k)`) and static boxes.
template <typename MovingAt>
PairCounts countAllPairs(const std::vector<Box>& statics, int frames, MovingAt moving) {
  PairCounts counts;
  counts.staysPerStatic.assign(statics.size(), 0);
  std::set<std::pair<size_t, size_t>> prev;
  // Frames count from 1, so moving(1) stands for the state after the first step. prev starts
  // empty, so pairs that overlap on frame 1 count as enters.
  for (int k = 1; k <= frames; ++k) {
    const std::vector<Box> movers = moving(k);
    std::set<std::pair<size_t, size_t>> cur;
    for (size_t a = 0; a < movers.size(); ++a)
      for (size_t s = 0; s < statics.size(); ++s)
        if (overlaps(movers[a], statics[s])) {
          cur.insert({a, s});
          // Kept for each static box because the room test lowers every dust spot's alpha by that
          // spot's own stays.
          ++counts.staysPerStatic[s];
        }
    // Pairs new in cur are enters and pairs gone from prev are exits. An overlap on frames 3 to 5
    // gives one enter, three stays and one exit, on frame 6; the entering frame counts as a stay
    // too.
    for (const auto& pr : cur) counts.enters += !prev.count(pr);
    for (const auto& pr : prev) counts.exits += !cur.count(pr);
    counts.stays += static_cast<long long>(cur.size());
    prev = std::move(cur);
  }
  // prev now holds the last frame's pairs, or none after 0 frames.
  counts.overlappingAtEnd = static_cast<long long>(prev.size());
  return counts;
}

// --- Shared formulas ---

TEST(WorkloadFormulas, GridsMatchTheListedSizes) {
  struct Case {
    int m, cols, rows;
    double cell;
  };
  // Spots for room N = 100, 1000, 10000; m = 9 makes m*16/9 a perfect square (4 columns exactly).
  for (const Case& c : {Case{12, 5, 3, 240.0}, Case{125, 15, 9, 80.0}, Case{1250, 48, 27, 1280.0 / 48},
                        Case{9, 4, 3, 240.0}, Case{1, 2, 1, 640.0}}) {
    const bench::Grid g = bench::dustGrid(c.m);
    EXPECT_EQ(g.cols, c.cols) << "m=" << c.m;
    EXPECT_EQ(g.rows, c.rows) << "m=" << c.m;
    EXPECT_NEAR(g.cell, c.cell, 1e-9) << "m=" << c.m;
  }
  EXPECT_EQ(bench::dustGrid(0).cols, 0);
  EXPECT_NEAR(bench::dustGrid(1250).cell, 26.67, 0.005);

  struct World {
    int n, w, h;
  };
  // For n = 100 the world of 448 x 256 is 14 columns by 8 rows, 112 cells for 100 boxes.
  for (const World& c : {World{100, 448, 256}, World{1000, 1376, 768}, World{10000, 4288, 2400}}) {
    const bench::Grid g = bench::staticGrid(c.n);
    EXPECT_EQ(32 * g.cols, c.w) << "n=" << c.n;
    EXPECT_EQ(32 * g.rows, c.h) << "n=" << c.n;
    EXPECT_EQ(g.cell, 32.0);
  }
  // Dust spots are n / 8 in whole numbers, so 100 gives 12; one decoration in ten objects carries
  // a tween.
  for (auto [n, m] : {std::pair{100, 12}, std::pair{1000, 125}, std::pair{10000, 1250}}) {
    const bench::WorkloadFigures f = referenceFigures("room", n, 0);
    EXPECT_EQ(f.dust, m);
    EXPECT_EQ(f.tweensActive, n / 10);
  }
}

TEST(WorkloadFormulas, StartPositionsAndVelocitiesWorkedByHand) {
  struct Start {
    int i, w, h;
    double x, y;
  };
  // Index 1 appears with two world sizes because the start position depends on the size as well as
  // on the index.
  for (const Start& c : {Start{0, 1280, 720, 0.5, 0.5}, Start{1, 1280, 720, 239.5, 511.5},
                         Start{1, 448, 256, 303.5, 127.5}, Start{100000, 1280, 720, 1120.5, 160.5}}) {
    const bench::Vec2d p = bench::startPosition(c.i, c.w, c.h);
    EXPECT_EQ(p.x, c.x) << "i=" << c.i;
    EXPECT_EQ(p.y, c.y) << "i=" << c.i;
  }
  struct Vel {
    int i;
    double vx, vy;
  };
  // From 5 to 6 the x speed wraps round and y moves on to its next value; 24 gives the same
  // velocity as 0.
  for (const Vel& c : {Vel{0, -180, -120}, Vel{5, 180, -120}, Vel{6, -180, -60}, Vel{13, -120, 60},
                       Vel{23, 180, 120}, Vel{24, -180, -120}}) {
    const bench::Vec2d v = bench::velocity(c.i);
    EXPECT_EQ(v.x, c.vx) << "i=" << c.i;
    EXPECT_EQ(v.y, c.vy) << "i=" << c.i;
  }
}

TEST(WorkloadFormulas, TimerLabel) {
  // Fractions are cut, not rounded, so 59.999 still reads 59 seconds, and negative times read as
  // zero.
  for (auto [t, text] : {std::pair{0.0, "00:00:00"}, std::pair{59.999, "00:00:59"}, std::pair{60.0, "00:01:00"},
                         std::pair{3661.5, "01:01:01"}, std::pair{-3.0, "00:00:00"}})
    EXPECT_EQ(bench::timerLabel(t), text) << t;
  // Sixty frames make a second, so frame 59 still shows zero.
  for (auto [frames, text] : {std::pair{59, "00:00:00"}, std::pair{60, "00:00:01"}, std::pair{600, "00:00:10"}})
    EXPECT_EQ(referenceFigures("room", 0, frames).label, text) << frames;
  EXPECT_EQ(referenceFigures("room", 100, 600).label, "00:00:10");
}

// --- Workload figures ---

TEST(WorkloadFigures, SpriteBouncesWorkedByHand) {
  // Sprite 0 starts at (0.5, 0.5) moving (-3, -2) px/frame: both axes bounce on frame 1, x bounces
  // off 1280 on frame 427 and y off 720 on frame 361. Sprite 1 starts at (239.5, 511.5) moving
  // (-2, -2): x bounces on frame 120, y on frame 256.
  struct Case {
    int n, frames;
    long long bounces, posSum;
  };
  // posSum adds the whole parts of x and y. After frame 1 sprite 0 is reflected from (-2.5, -1.5)
  // to (2.5, 1.5), giving 2 + 1 = 3; on frame 360 it is at (1079.5, 719.5), giving 1798.
  for (const Case& c : {Case{1, 0, 0, 0}, Case{1, 1, 2, 3}, Case{1, 360, 2, 1798}, Case{1, 361, 3, 1800},
                        Case{1, 427, 4, 1865}, Case{1, 600, 4, 1000}, Case{2, 120, 3, 869}, Case{2, 600, 6, 2648}}) {
    const bench::WorkloadFigures f = referenceFigures("sprites_script", c.n, c.frames);
    EXPECT_EQ(f.bounces, c.bounces) << "n=" << c.n << " frames=" << c.frames;
    EXPECT_EQ(f.checksum, c.bounces) << "n=" << c.n << " frames=" << c.frames;
    EXPECT_EQ(f.posSum, c.posSum) << "n=" << c.n << " frames=" << c.frames;
  }
}

TEST(WorkloadFigures, SpriteVariantsAgreeAndMatchPlainMovement) {
  const bench::WorkloadFigures script = referenceFigures("sprites_script", 1000, 600);
  const bench::WorkloadFigures manager = referenceFigures("sprites_manager", 1000, 600);
  EXPECT_EQ(script.bounces, manager.bounces);
  EXPECT_EQ(script.posSum, manager.posSum);
  EXPECT_EQ(script.checksum, manager.checksum);

  PlainMovers plain(1000, 1280, 720);
  for (int k = 0; k < 600; ++k) plain.step();
  long long posSum = 0;
  // Each coordinate is truncated before adding; truncating the sum instead would give 4 for (2.5,
  // 1.5), not 3.
  for (const bench::Vec2d& p : plain.p) posSum += static_cast<long long>(p.x) + static_cast<long long>(p.y);
  EXPECT_EQ(script.bounces, plain.bounces);
  EXPECT_EQ(script.posSum, posSum);
}

TEST(WorkloadFigures, RoomMatchesAllPairs) {
  for (int n : {100, 1000}) {
    // Spots fill the grid row by row at the cell centres. For n = 100, spot 7 is in column 2 of
    // row 1, at (600, 360); i / g.cols must stay a whole-number division.
    const bench::Grid g = bench::dustGrid(n / 8);
    std::vector<Box> dust;
    for (int i = 0; i < n / 8; ++i)
      dust.push_back({g.cell * (i % g.cols + 0.5), g.cell * (i / g.cols + 0.5), 12});
    const PairCounts slow = countAllPairs(dust, 600, [](int k) {
      std::vector<Box> tools;
      for (int j = 0; j < 3; ++j) {
        // k starts at 1, so the first tool positions are those at 1/60 s, not at time 0.
        const bench::Vec2d p = bench::toolPath(j, k / 60.0);
        tools.push_back({p.x, p.y, 32});
      }
      return tools;
    });
    double alphaSum = 0;  // lowered stay by stay, the way the room does it
    for (long long stays : slow.staysPerStatic) {
      double alpha = 1;
      // Subtracting step by step repeats the rounding that 1 - 0.005 * stays would avoid, and the
      // clamp holds a spot at 0 after about 200 stays.
      for (long long s = 0; s < stays; ++s) alpha = std::max(alpha - 0.005, 0.0);
      alphaSum += alpha;
    }

    const bench::WorkloadFigures f = referenceFigures("room", n, 600);
    // Without a single contact the equalities below would hold for zeros and prove nothing.
    EXPECT_GT(slow.enters, 0) << "n=" << n;
    EXPECT_EQ(f.enters, slow.enters) << "n=" << n;
    EXPECT_EQ(f.stays, slow.stays) << "n=" << n;
    EXPECT_EQ(f.checksum, slow.enters + slow.stays) << "n=" << n;
    EXPECT_NEAR(f.dustAlphaSum, alphaSum, 1e-9) << "n=" << n;
  }
}

TEST(WorkloadFigures, TriggersMatchAllPairs) {
  // 150 statics leave the last grid row part-empty.
  for (int n : {100, 150}) {
    const bench::Grid g = bench::staticGrid(n);
    std::vector<Box> statics;
    // Boxes 16 wide sit in the middle of cells 32 wide, leaving gaps of 16 between neighbours.
    for (int i = 0; i < n; ++i) statics.push_back({32.0 * (i % g.cols) + 16, 32.0 * (i / g.cols) + 16, 8});
    PlainMovers movers(n / 2, 32 * g.cols, 32 * g.rows);
    // The callback advances the shared movers and ignores the frame number, so it depends on
    // countAllPairs calling it exactly once a frame.
    const PairCounts slow = countAllPairs(statics, 600, [&movers](int) {
      movers.step();
      std::vector<Box> boxes;
      for (const bench::Vec2d& p : movers.p) boxes.push_back({p.x, p.y, 8});
      return boxes;
    });

    const bench::WorkloadFigures f = referenceFigures("triggers", n, 600);
    EXPECT_GT(slow.exits, 0) << "n=" << n;
    EXPECT_EQ(f.enters, slow.enters) << "n=" << n;
    EXPECT_EQ(f.exits, slow.exits) << "n=" << n;
    // The checksum here is the enters alone, while the room's adds the stays.
    EXPECT_EQ(f.checksum, slow.enters) << "n=" << n;
    EXPECT_EQ(f.overlapping, slow.overlappingAtEnd) << "n=" << n;
  }
}

TEST(WorkloadFigures, RoomTweenSumFollowsThePingPong) {
  // Decorations 0 and 1 start at x = 0.5 and 239.5; in-out sine at a quarter is (1 - cos(pi/4)) / 2.
  const double quarter = 2 * 40 * (1 - std::sqrt(0.5)) / 2;
  // A leg lasts 60 frames and carries each of the two decorations 40 to the right: 240 becomes 320
  // at frame 60 and is 240 again at 120. At frame 15 the eased part is 80 * 0.146, about 11.7.
  for (auto [frames, sum] : {std::pair{0, 240.0}, std::pair{15, 240.0 + quarter}, std::pair{30, 280.0},
                             std::pair{60, 320.0}, std::pair{90, 280.0}, std::pair{120, 240.0}})
    EXPECT_NEAR(referenceFigures("room", 20, frames).tweenXSum, sum, 1e-9) << "frames=" << frames;
}

TEST(WorkloadFigures, EmptyAndBadArguments) {
  const bench::WorkloadFigures f = referenceFigures("empty", 1000, 600);
  EXPECT_EQ(f.checksum, 0);
  EXPECT_EQ(f.enters + f.stays + f.exits + f.bounces, 0);
  // Names must match in full: `sprites` is only the start of two valid ones. Negative sizes and
  // frame counts throw, while zero is accepted for both, as other tests here rely on.
  EXPECT_THROW(referenceFigures("sprites", 10, 10), std::invalid_argument);
  EXPECT_THROW(referenceFigures("room", -1, 10), std::invalid_argument);
  EXPECT_THROW(referenceFigures("triggers", 10, -1), std::invalid_argument);
}

}  // namespace
