#pragma once
// What the scene benchmarks share: a headless start (no window and no sound card, as in tests)
// and the software renderer's figures of the last frame as counters.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/render/render_system.h"

namespace bench {

// Call first in main: SDL's dummy drivers (unless the caller chose others) and the library's own
// arguments; false when an argument is not understood.
inline bool startHeadlessBenchmarks(int& argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  benchmark::Initialize(&argc, argv);
  return !benchmark::ReportUnrecognizedArguments(argc, argv);
}

inline void countRenderStats(benchmark::State& state, const engine::RenderStats& s) {
  state.counters["items"] = s.items;
  state.counters["blits"] = s.blits;
  state.counters["copies"] = s.copies;
  state.counters["drawCalls"] = s.drawCalls;
  state.counters["triangles"] = s.triangles;
  // Items the software target leaves to SDL's triangle rasteriser (anything not submitted as a
  // quad): per pixel its slowest path, so this says where a slow frame's time goes.
  state.counters["sdlGeometryItems"] = s.items - s.blits - s.copies;
}

}  // namespace bench
