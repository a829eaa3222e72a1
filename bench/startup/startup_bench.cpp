// Start-up, memory and headless play speed of the whole game. Every measured run is a fresh
// child process (this program started again with --child ...), so the dynamic loader, the
// libraries' registrations, SDL, the audio device, the store and every picture start cold in
// memory, as they do for a player; the baked picture folder is the build's, as installed.
//   Startup/<Scene>         process start to the scene's first frame drawn by the software
//                           renderer at 1280x720 (target: 150 ms for a room)
//   Tour/headless           all the game's scenes loaded one after another with 5 s of play
//                           each, nothing drawn: counters give the peak memory (target: 80 MB)
//                           and how many times faster than real time it played (target: 500)
//   Tour/rendered           the same with every frame drawn, as in a window: peak memory
//                           (target: 80 MB)
// Time is the wall clock of the child from fork to exit (reported as manual time).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/log.h"
#include "engine/render/render_system.h"
#include "engine/render/window.h"
#include "engine/session/session.h"

namespace {

std::string g_self;

// The game's scenes, in the order a player meets them.
const std::vector<std::string> kScenes = {"Load", "Home", "Story", "LevelSelection", "Terrace", "LivingRoom",
                                          "BedRoom", "Library", "DiningRoom", "Kitchen", "WashRoom", "Garden"};

// ---- The child: the game's own start-up, then the measured work, then a quick exit ----------

int childFirstFrame(const std::string& scene) {
  engine::SessionOptions options;
  options.seed = 1;
  engine::Session session(options);
  engine::WindowOptions wo;
  wo.headless = true;
  engine::AppWindow window(session.engine(), wo);
  if (!window.ok() || !session.load(scene)) return 3;
  session.frames(1);
  engine::RenderSystem* rs = session.engine().system<engine::RenderSystem>();
  if (!rs) return 4;
  rs->renderOffscreen(1280, 720);
  std::fflush(stdout);
  _exit(0);  // what follows a first frame is not start-up
}

int childTour(bool rendered) {
  engine::SessionOptions options;
  options.seed = 1;
  options.rendering = false;
  engine::Session session(options);
  engine::WindowOptions wo;
  wo.headless = true;
  engine::AppWindow window(session.engine(), wo);
  if (!window.ok()) return 3;
  engine::RenderSystem* rs = session.engine().system<engine::RenderSystem>();
  for (const std::string& scene : kScenes) {
    if (!std::filesystem::exists(session.contentDir() + "/scenes/" + scene + ".json")) continue;
    if (!session.load(scene)) return 5;
    for (int f = 0; f < 300; ++f) {  // 5 s of play
      session.frames(1);
      if (rendered && rs) rs->renderOffscreen(1280, 720);
    }
  }
  std::fflush(stdout);
  _exit(0);
}

// ---- The parent: runs a child and measures it ------------------------------------------------

struct ChildRun {
  bool ok = false;
  double seconds = 0;
  double peakMB = 0;
};

ChildRun runChild(const std::vector<std::string>& args) {
  ChildRun run;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid < 0) return run;
  if (pid == 0) {
    std::vector<char*> argv;
    argv.push_back(g_self.data());
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(g_self.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) != pid) return run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  run.peakMB = usage.ru_maxrss / 1024.0;  // kilobytes on Linux
  return run;
}

void BM_Startup(benchmark::State& state, const std::string& scene) {
  double peak = 0;
  for (auto _ : state) {
    ChildRun run = runChild({"--child", "first-frame", scene});
    if (!run.ok) {
      state.SkipWithError(("the game did not draw the first frame of " + scene).c_str());
      return;
    }
    state.SetIterationTime(run.seconds);
    peak = std::max(peak, run.peakMB);
  }
  state.counters["peakMB"] = peak;
}

void BM_Tour(benchmark::State& state, bool rendered) {
  double peak = 0, seconds = 0;
  for (auto _ : state) {
    ChildRun run = runChild({"--child", rendered ? "tour-rendered" : "tour"});
    if (!run.ok) {
      state.SkipWithError("the tour did not finish");
      return;
    }
    state.SetIterationTime(run.seconds);
    peak = std::max(peak, run.peakMB);
    seconds += run.seconds;
  }
  int scenes = 0;
  for (const std::string& scene : kScenes)
    scenes += std::filesystem::exists(std::string(CB_CONTENT_DIR) + "/scenes/" + scene + ".json");
  state.counters["scenes"] = scenes;
  state.counters["peakMB"] = peak;
  // Game seconds played per real second, start-up included.
  state.counters["timesRealTime"] = scenes * 5.0 * static_cast<double>(state.iterations()) / seconds;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  g_self = std::filesystem::canonical("/proc/self/exe").string();
  if (argc >= 3 && std::string_view(argv[1]) == "--child") {
    engine::log::setEcho(false);
    const std::string_view what = argv[2];
    if (what == "first-frame" && argc == 4) return childFirstFrame(argv[3]);
    if (what == "tour") return childTour(false);
    if (what == "tour-rendered") return childTour(true);
    return 2;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  for (const char* scene : {"Home", "Terrace", "Garden", "Story"})
    benchmark::RegisterBenchmark((std::string("Startup/") + scene).c_str(),
                                 [s = std::string(scene)](benchmark::State& st) { BM_Startup(st, s); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);
  benchmark::RegisterBenchmark("Tour/headless", [](benchmark::State& st) { BM_Tour(st, false); })
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
  benchmark::RegisterBenchmark("Tour/rendered", [](benchmark::State& st) { BM_Tour(st, true); })
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
