// The engine's own cost of a frame: N active objects, each with a trivial every-frame behaviour.
#include <benchmark/benchmark.h>

#include "engine/core/registry_impl.h"
#include "engine/platform/log.h"

namespace {

// Does almost nothing per frame, so the time measured is mostly the engine's own work of reaching
// each behaviour.
class Ticker : public engine::Behaviour {
  ENGINE_COMPONENT(Ticker)
  int ticks = 0;
  void onFrame() override { ++ticks; }
};
void Ticker::describe(engine::TypeBuilder<Ticker>&) {}
ENGINE_REGISTER(Ticker)

void BM_FrameOfTrivialBehaviours(benchmark::State& state) {
  engine::EngineOptions options;
  options.rendering = false;
  engine::Engine e(options);
  const auto n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) e.createObject("Obj").add<Ticker>();
  // One untimed step first, so work done only on the objects' first frame stays out of the
  // figures.
  e.step(1.0 / 60);
  for (auto _ : state) e.step(1.0 / 60);
  // Counts behaviours rather than frames: 50 iterations over 1000 objects make 50000 items.
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["us_per_frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameOfTrivialBehaviours)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Looks up the object created last, "Obj999" for n = 1000. Building that name is inside the timed
// loop, so its small cost is included.
void BM_FindByNameAmong(benchmark::State& state) {
  engine::Engine e;
  const auto n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) e.createObject("Obj" + std::to_string(i));
  for (auto _ : state) benchmark::DoNotOptimize(e.find("Obj" + std::to_string(n - 1)));
}
BENCHMARK(BM_FindByNameAmong)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
