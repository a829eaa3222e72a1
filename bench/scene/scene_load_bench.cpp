// Scene loading: a scene of N objects, each with a sprite renderer (one shared picture) and a box
// collider, read from JSON text and built in a fresh engine.
//   BM_LoadSpritesWithColliders/N   the time of one load (parse, check, build, wake, and the
//                                   first physics step, where the colliders join the world),
//                                   with per_object; and, from a fresh process of this program
//                                   that loads the scene once, peak_rss_mb (the whole process)
//                                   and kb_per_object (its growth over the load, per object)
// The load must stay linear: 20000 objects should cost about 20 times what 1000 do.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "engine/scene/scene_loader.h"

namespace {

constexpr const char* kPicture = "room_slot";

// The objects are children of one root, as a room's things sit under the room, and stand in
// piles on 20 spots (props stacked in a corner), so their colliders overlap a great deal.
std::string sceneText(int n) {
  std::string text = "{\"objects\": [{\"name\": \"Room\", \"children\": [\n";
  char line[512];
  for (int i = 0; i < n; ++i) {
    const int spot = i % 20;
    std::snprintf(line, sizeof line,
                  "%s{\"name\": \"Thing%d\", \"position\": [%.2f, %.2f], \"components\": ["
                  "{\"type\": \"SpriteRenderer\", \"sprite\": \"%s\", \"order\": %d}, "
                  "{\"type\": \"BoxCollider\", \"size\": [0.3, 0.3]}]}\n",
                  i ? "," : "", i, spot % 5 * 2.5 - 5.0, spot / 5 * 1.6 - 2.4, kPicture, i % 7);
    text += line;
  }
  text += "]}]}\n";
  return text;
}

engine::EngineOptions options() {
  engine::EngineOptions o;
  o.rendering = false;
  o.contentDir = CB_CONTENT_DIR;
  return o;
}

// The load, and the first physics step, where the colliders join the world.
bool loadOnce(engine::Engine& e, const std::string& text) {
  if (!engine::loadSceneFromText(e, text, "Bench", CB_CONTENT_DIR)) return false;
  e.step(e.options().fixedDeltaTime);
  return true;
}

long residentKb() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// In a fresh process (this program, run with --load-once N): the resident set before the load
// and the peak after it, in KB.
int loadOnceAndReport(int n) {
  engine::log::setEcho(false);
  const std::string text = sceneText(n);
  engine::Engine e(options());
  const long before = residentKb();
  if (!loadOnce(e, text)) return 1;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%ld %ld\n", before, usage.ru_maxrss);
  return 0;
}

struct Memory {
  double peakMb = 0, kbPerObject = 0;
};

Memory measureInFreshProcess(int n) {
  char self[4096] = {};
  if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return {};
  const std::string command = std::string("'") + self + "' --load-once " + std::to_string(n);
  FILE* child = popen(command.c_str(), "r");
  if (!child) return {};
  long before = 0, peak = 0;
  const bool read = std::fscanf(child, "%ld %ld", &before, &peak) == 2;
  if (pclose(child) != 0 || !read) return {};
  return {static_cast<double>(peak) / 1024.0, static_cast<double>(peak - before) / n};
}

void BM_LoadSpritesWithColliders(benchmark::State& state) {
  engine::log::setEcho(false);
  const auto n = static_cast<int>(state.range(0));
  const std::string text = sceneText(n);
  for (auto _ : state) {
    state.PauseTiming();
    std::optional<engine::Engine> e;
    e.emplace(options());
    state.ResumeTiming();
    if (!loadOnce(*e, text)) {
      state.SkipWithError("the scene did not load");
      break;
    }
    state.PauseTiming();
    e.reset();
    state.ResumeTiming();
  }
  const Memory m = measureInFreshProcess(n);
  if (m.peakMb == 0) state.SkipWithError("the fresh process did not report its memory");
  // Seconds per object (shown with an SI prefix: 10u is 10 microseconds).
  state.counters["per_object"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["peak_rss_mb"] = m.peakMb;
  state.counters["kb_per_object"] = m.kbPerObject;
}
BENCHMARK(BM_LoadSpritesWithColliders)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--load-once") == 0) return loadOnceAndReport(std::atoi(argv[2]));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
