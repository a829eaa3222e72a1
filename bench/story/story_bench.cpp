// The busiest frame of the story: chapter 9, the castle. The camera comes down over the castle
// from its left tower, the girl walks up the path, the flag on the tower and the banner over the
// door wave (32 x 16 cells each), the curtain's two waving halves wait just out of view, and the
// dialogue box, the skip button and the portrait's blinking eyes carry on.
//   StoryFrame/castle/update    one 1/60 s engine frame, nothing drawn (target: 0.2 ms)
//   StoryFrame/castle/rendered  the same frame drawn by the software renderer at 1280x720 (target: 5 ms)
//
// The story is played to the castle by taps on its buttons, each as it comes, and then left to
// run until the girl starts up the path. The camera's and the girl's glides end within seconds,
// so every 120 measured frames (untimed) both are put back where they were and glide again.
// A run in which the camera or the girl did not move is reported as an error, not as a figure.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/common/headless_bench.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/testing/harness.h"
#include "engine/tween/tween.h"
#include "game/fx/move_helper_gen.h"

namespace {

using engine::SceneObject;
using engine::testing::Harness;

bool shown(Harness& h, const std::string& ref) {
  const SceneObject o = h.find(ref);
  return o && o.activeInScene();
}

bool waitFor(Harness& h, const std::string& ref, double seconds) {
  for (double t = 0; t < seconds; t += 0.05) {
    if (shown(h, ref)) return true;
    h.advance(0.05);
  }
  return shown(h, ref);
}

// Plays the story to chapter 9 with the girl just started up the path; empty, or why not.
std::string playToTheCastle(Harness& h) {
  if (!h.loadScene("Story")) return "the story scene did not load";
  h.frames(1);
  for (const char* button : {"BellButton", "LettercomingButton", "Next4", "next5a", "next5a", "next5a", "next5a",
                             "next5b", "Next6", "Next6b"}) {
    const std::string ref = std::string("StoryCanvas/") + button;
    if (!waitFor(h, ref, 30)) return std::string(button) + " never came";
    h.tap(ref);
  }
  if (!waitFor(h, "NinthPart", 30)) return "the castle never came";
  h.advance(6.6);  // the girl sets off 6.5 s after the castle comes
  return "";
}

// Puts a gliding object back at `at` and starts its glide again.
void restartGlide(SceneObject o, engine::Vec3 at) {
  engine::stopTweens(o);
  o.setPosition(at);
  auto glide = o.get<game::MoveHelperGen>();
  glide->setEnabled(false);
  glide->setEnabled(true);
}

void BM_StoryFrame(benchmark::State& state, bool rendered) {
  Harness h;
  if (const std::string error = playToTheCastle(h); !error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  engine::Engine& e = h.engine();
  engine::RenderSystem* rs = e.system<engine::RenderSystem>();
  engine::Camera* camera = engine::Camera::main();
  const SceneObject girl = h.find("NinthPart/Princess9");
  if (!camera || !girl || !rs) {
    state.SkipWithError("no camera, no girl at the castle or no renderer");
    return;
  }
  const SceneObject eye = camera->object();
  const engine::Vec3 eyeStart = eye.position(), girlStart = girl.position();
  if (rendered) rs->renderOffscreen(1280, 720);  // pictures rasterised and textures made

  double eyeTravel = 0, girlTravel = 0;
  int frame = 0;
  for (auto _ : state) {
    if (frame++ % 120 == 0) {
      state.PauseTiming();
      restartGlide(eye, eyeStart);
      restartGlide(girl, girlStart);
      state.ResumeTiming();
    }
    const engine::Vec3 eyeBefore = eye.position(), girlBefore = girl.position();
    h.frames(1);
    if (rendered) rs->renderOffscreen(1280, 720);
    eyeTravel += (eye.position() - eyeBefore).length();
    girlTravel += (girl.position() - girlBefore).length();
  }
  if (h.engine().sceneName() != "Story" || !shown(h, "NinthPart")) {
    state.SkipWithError("the castle chapter ended during the measurement");
    return;
  }
  if (eyeTravel <= 0 || girlTravel <= 0) {
    state.SkipWithError("the camera or the girl did not glide during the measurement");
    return;
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["objects"] = static_cast<double>(e.objectCount());
  state.counters["drawables"] = static_cast<double>(rs->drawableCount());
  state.counters["cameraTravelPerFrame"] = eyeTravel / frames;
  state.counters["girlTravelPerFrame"] = girlTravel / frames;
  if (rendered) {
    bench::countRenderStats(state, rs->lastStats());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (!bench::startHeadlessBenchmarks(argc, argv)) return 1;
  benchmark::RegisterBenchmark("StoryFrame/castle/update", [](benchmark::State& s) { BM_StoryFrame(s, false); })
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("StoryFrame/castle/rendered", [](benchmark::State& s) { BM_StoryFrame(s, true); })
      ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
