// Physics step costs:
//   BM_FewMoversAmongStatics   200 static trigger boxes and 5 moving ones (a busy room): one
//                              frame with one physics step; the budget is 0.1 ms
//   BM_StaticsAtRest/N         N static triggers and nothing moving: what unchanged colliders cost
//   BM_TriggersWorkload/N      the `triggers` workload (N statics, N/2 movers, 600 frames of
//                              1/60 s, one step each), per frame; the counts must equal the
//                              reference or the run fails
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/workloads/reference.h"
#include "engine/core/registry_impl.h"
#include "engine/physics/body2d.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/platform/log.h"

namespace physics_bench {

using namespace engine;

constexpr float kPx = 0.01f;  // world units per pixel

struct Counters {
  long long enters = 0, exits = 0;
};

// Counts the begins and ends of its mover into the shared counters.
class MoverCount : public Behaviour {
  ENGINE_COMPONENT(MoverCount)
  Counters* counters = nullptr;
  void onTriggerBegin(BoxCollider&) override { ++counters->enters; }
  void onTriggerEnd(BoxCollider&) override { ++counters->exits; }
};
void MoverCount::describe(TypeBuilder<MoverCount>&) {}
ENGINE_REGISTER(MoverCount)

// Moves and bounces every mover each physics step, in doubled integer pixels (x.5 positions and
// whole-pixel steps stay exact), as the workload defines.
class MoverManager : public Behaviour {
  ENGINE_COMPONENT(MoverManager)
  std::vector<SceneObject> movers;
  std::vector<long long> x2, y2;
  std::vector<int> dx2, dy2;
  long long w2 = 0, h2 = 0;

  static void bounce(long long& p, int& d, long long size) {
    p += d;
    if (p < 0) {
      p = -p;
      d = -d;
    } else if (p > size) {
      p = 2 * size - p;
      d = -d;
    }
  }
  void onPhysicsStep() override {
    for (std::size_t i = 0; i < movers.size(); ++i) {
      bounce(x2[i], dx2[i], w2);
      bounce(y2[i], dy2[i], h2);
      movers[i].setPosition({static_cast<float>(x2[i]) * 0.5f * kPx, static_cast<float>(y2[i]) * 0.5f * kPx, 0});
    }
  }
};
void MoverManager::describe(TypeBuilder<MoverManager>&) {}
ENGINE_REGISTER(MoverManager)

SceneObject triggerBox(Engine& e, double xPx, double yPx, float sizePx) {
  SceneObject g = e.createObject("Box");
  g.setPosition({static_cast<float>(xPx) * kPx, static_cast<float>(yPx) * kPx, 0});
  g.add<BoxCollider>()->setSize({sizePx * kPx, sizePx * kPx});
  return g;
}

// The `triggers` scene: statics on the workload's grid, movers at the start positions.
struct TriggerScene {
  explicit TriggerScene(int n, double fixedStep) {
    EngineOptions options;
    options.fixedDeltaTime = fixedStep;
    options.rendering = false;
    e = std::make_unique<Engine>(options);
    const bench::Grid g = bench::staticGrid(n);
    for (int i = 0; i < n; ++i) triggerBox(*e, 32.0 * (i % g.cols) + 16, 32.0 * (i / g.cols) + 16, 16);
    const int w = 32 * g.cols, h = 32 * g.rows;
    Physics::of(*e)->setLayersCollide(1, 1, false);  // movers touch statics, not each other
    auto manager = e->createObject("Manager").add<MoverManager>();
    manager->w2 = 2LL * w;
    manager->h2 = 2LL * h;
    for (int i = 0; i < n / 2; ++i) {
      const bench::Vec2d p = bench::startPosition(i, w, h);
      const bench::Vec2d v = bench::velocity(i);
      SceneObject m = triggerBox(*e, p.x, p.y, 16);
      m.get<BoxCollider>()->setLayer(1);
      m.add<Body2D>()->setKinematic(true);
      m.add<MoverCount>()->counters = &counts;
      manager->movers.push_back(m);
      manager->x2.push_back(std::llround(2 * p.x));
      manager->y2.push_back(std::llround(2 * p.y));
      manager->dx2.push_back(static_cast<int>(2 * v.x / 60));
      manager->dy2.push_back(static_cast<int>(2 * v.y / 60));
    }
  }
  Counters counts;
  std::unique_ptr<Engine> e;
};

void BM_FewMoversAmongStatics(benchmark::State& state) {
  log::setEcho(false);
  // 200 statics of 24 px in a 20 x 10 grid of 64 px cells; 5 movers of 64 px sweeping over them.
  TriggerScene scene(0, 0.02);
  Engine& e = *scene.e;
  for (int i = 0; i < 200; ++i) triggerBox(e, 64.0 * (i % 20) + 32, 64.0 * (i / 20) + 32, 24);
  auto manager = e.createObject("Manager").add<MoverManager>();
  manager->w2 = 2 * 1280;
  manager->h2 = 2 * 640;
  for (int i = 0; i < 5; ++i) {
    SceneObject m = triggerBox(e, 100.5 + 200 * i, 50.5 + 100 * i, 64);
    m.add<Body2D>()->setKinematic(true);
    m.add<MoverCount>()->counters = &scene.counts;
    manager->movers.push_back(m);
    manager->x2.push_back(201 + 400 * i);
    manager->y2.push_back(101 + 200 * i);
    manager->dx2.push_back(2 * (i + 1));
    manager->dy2.push_back(2 * (3 - i));
  }
  for (int i = 0; i < 60; ++i) e.step(0.02);  // settle: every collider built, contacts made
  for (auto _ : state) e.step(0.02);
  state.counters["contacts"] = static_cast<double>(Physics::of(e)->contactCount());
  state.counters["enters"] = static_cast<double>(scene.counts.enters);
}
BENCHMARK(BM_FewMoversAmongStatics)->Unit(benchmark::kMicrosecond);

void BM_StaticsAtRest(benchmark::State& state) {
  log::setEcho(false);
  EngineOptions options;
  options.rendering = false;
  Engine e(options);
  const int n = static_cast<int>(state.range(0));
  const bench::Grid g = bench::staticGrid(n);
  for (int i = 0; i < n; ++i) triggerBox(e, 32.0 * (i % g.cols) + 16, 32.0 * (i / g.cols) + 16, 16);
  e.step(0.02);
  for (auto _ : state) e.step(0.02);
}
BENCHMARK(BM_StaticsAtRest)->Arg(200)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_TriggersWorkload(benchmark::State& state) {
  log::setEcho(false);
  const int n = static_cast<int>(state.range(0));
  constexpr int kFrames = 600;
  const bench::WorkloadFigures want = bench::referenceFigures("triggers", n, kFrames);
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<TriggerScene>(n, 1.0 / 60);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < kFrames; ++k) scene->e->step(1.0 / 60);
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    state.PauseTiming();
    state.counters["us_per_frame"] = took.count() / kFrames;
    const bool exact = scene->counts.enters == want.enters && scene->counts.exits == want.exits;
    state.counters["enters"] = static_cast<double>(scene->counts.enters);
    state.counters["exits"] = static_cast<double>(scene->counts.exits);
    state.counters["exact"] = exact ? 1 : 0;
    if (!exact) state.SkipWithError("trigger counts differ from the reference");
    scene.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TriggersWorkload)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace physics_bench
