// Reference figures for the standard engine workloads (empty, sprites_script, sprites_manager,
// room, triggers), computed with plain arithmetic straight from the workload definitions: no
// engine, no physics library. The benchmark's engine-side scenes must reproduce these checksums.
//
// Conventions shared by every workload: all numbers are pixels and seconds; each run is `frames`
// frames at a fixed delta of 1/60 s with one physics step of 1/60 s per frame. "Step k"
// (k = 1..frames) is the state after the k-th move; nothing counts as overlapping at step 0.
#pragma once

#include <string>
#include <string_view>

namespace bench {

struct WorkloadFigures {
  long long checksum = 0;      // sprites: bounces; room: enters + stays; triggers: enters; empty: 0
  long long enters = 0, stays = 0, exits = 0;  // room: enters, stays; triggers: enters, exits
  long long bounces = 0;       // sprites: total bounces (== checksum)
  long long posSum = 0;        // sprites: sum of floor(x)+floor(y) of final positions
  long long dust = 0;          // room: number of dust spots M
  long long tweensActive = 0;  // room: number of tweened decorations (N div 10)
  // room: sum of the tweened decorations' x at the end. The engine's repeating tween restarts on
  // the frame after its last leg ends, so it drifts from a clean 2 s ping-pong after the first
  // cycle: this value is comparable with the engine's only for frames <= 120.
  double tweenXSum = 0;
  double dustAlphaSum = 0;     // room: sum over spots of max(1 - 0.005 * stays of the spot, 0)
  std::string label;           // room: final timer text "HH:MM:SS"
  long long overlapping = 0;   // triggers: enters - exits
};

// Runs `workload` ("empty", "sprites_script", "sprites_manager", "room" or "triggers") with n
// objects for `frames` frames. Throws std::invalid_argument for an unknown workload or a
// negative n or frames.
WorkloadFigures referenceFigures(std::string_view workload, int n, int frames);

// --- Shared formulas, used by the engine-side workload code too so both sides agree ---

struct Vec2d {
  double x, y;
};

// Start position of object i in a w x h area: ((i*7919) mod w + 0.5, (i*6271) mod h + 0.5).
Vec2d startPosition(int i, int w, int h);

// Velocity of object i in px/s: (60*SX[i mod 6], 60*SY[(i div 6) mod 4]) with
// SX = {-3,-2,-1,1,2,3}, SY = {-2,-1,1,2}; always a whole number of pixels per 1/60 s frame.
// Move by velocity / 60 (exact) rather than velocity * (1.0f / 60): in float 180 * (1/60) is
// 3.00000024, and the error piles up frame after frame.
Vec2d velocity(int i);

struct Grid {
  int cols, rows;
  double cell;
};

// Room dust grid for m spots: cols = ceil(sqrt(m*16/9)), rows = ceil(m / cols),
// cell = min(1280 / cols, 720 / rows); spot i sits at (cell*(i mod cols + 0.5),
// cell*(i div cols + 0.5)). m <= 0 gives an empty grid {0, 0, 0}.
Grid dustGrid(int m);

// Triggers grid for n statics: cols and rows as above, cell fixed at 32; static i sits at
// (32*(i mod cols) + 16, 32*(i div cols) + 16) and the world is 32*cols x 32*rows.
// n <= 0 gives {0, 0, 32}.
Grid staticGrid(int n);

// Position of room tool j (0, 1, 2) at time t:
// (640 + 560*sin(2*pi*t/8 + 2*pi*j/3), 360 + 300*sin(2*pi*t/4 + 2*pi*j/3)).
// The reference evaluates step k at t = k / 60.0.
Vec2d toolPath(int j, double t);

// In-out sine easing: -0.5 * (cos(pi*u) - 1).
double inOutSine(double u);

// "%02d:%02d:%02d" (hours, minutes, seconds) of int(elapsedSeconds); negative times show as zero.
std::string timerLabel(double elapsedSeconds);

}  // namespace bench
