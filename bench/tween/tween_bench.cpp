// The cost of running tweens: one frame (Engine::step with rendering off) with N objects, each
// with a running move tween, against the same frame without tweens. The figure that matters is
// MoveTweens/1000: a budget of 0.2 ms per frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "engine/tween/tween.h"

namespace {

using namespace engine;

std::vector<SceneObject> makeObjects(Engine& e, int n) {
  std::vector<SceneObject> out;
  out.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    SceneObject g = e.createObject("Decoration");
    g.setPosition({static_cast<float>(i % 40) * 0.3f, static_cast<float>(i / 40) * 0.3f, 0});
    out.push_back(g);
  }
  return out;
}

// Objects only: what the frame costs before any tween runs.
void FrameWithoutTweens(benchmark::State& state) {
  log::setEcho(false);
  Engine e{EngineOptions{.rendering = false}};
  makeObjects(e, static_cast<int>(state.range(0)));
  for (auto _ : state) e.step(1.0 / 60);
}
BENCHMARK(FrameWithoutTweens)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Every object drifts back and forth (world coordinates, eased ping-pong, never ending).
void MoveTweens(benchmark::State& state) {
  log::setEcho(false);
  Engine e{EngineOptions{.rendering = false}};
  const std::vector<SceneObject> objects = makeObjects(e, static_cast<int>(state.range(0)));
  for (SceneObject g : objects)
    Tween::moveTo(g, g.position() + Vec3{0.4f, 0, 0}, 2.0f).ease(Ease::InOutSine).loop(LoopMode::PingPong).start();
  for (auto _ : state) e.step(1.0 / 60);
  int running = 0;  // all of them, still, or the figure means nothing
  for (SceneObject g : objects) running += tweenCount(g);
  state.counters["running"] = running;
}
BENCHMARK(MoveTweens)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same in local coordinates under parents (every tweened object is a child).
void LocalMoveTweensUnderParents(benchmark::State& state) {
  log::setEcho(false);
  Engine e{EngineOptions{.rendering = false}};
  SceneObject root = e.createObject("Room");
  root.setPosition({1, 1, 0});
  for (SceneObject g : makeObjects(e, static_cast<int>(state.range(0)))) {
    g.setParent(root);
    Tween::moveTo(g, g.localPosition() + Vec3{0.4f, 0, 0}, 2.0f).local().loop(LoopMode::PingPong).start();
  }
  for (auto _ : state) e.step(1.0 / 60);
}
BENCHMARK(LocalMoveTweensUnderParents)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
