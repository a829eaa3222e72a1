// Frame time while downloads run: the engine's frame step with a steady stream of feed and
// picture downloads from the local promotion server in flight, against the same frame with none;
// and the decoding of a picture (done on the net's picture thread, never on the main thread).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/net/http.h"
#include "engine/net/picture.h"
#include "engine/platform/log.h"
#include "tests/engine/net/promo_server.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

const char* const kPaths[] = {"mobileGameAd2.xml", "games/star-garden.png", "house/full-castle.png",
                              "games/castle-quest.png", "house/banner-garden.png", "house/full-garden.png"};

// One frame step, timed on its own; between frames the thread sleeps as a paced loop would, so the
// workers get the machine a real game leaves them.
void runFrames(benchmark::State& state, int inFlight) {
  log::setEcho(false);
  testing::PromoServer server;
  if (!server.ready()) {
    state.SkipWithError(server.error().c_str());
    return;
  }
  Engine e(EngineOptions{.rendering = false});
  net::Net::of(e)->configure({.contentHost = server.base(), .caFile = server.caFile()});
  std::vector<net::DownloadRef> running;
  std::size_t next = 0, arrived = 0;
  double longest = 0;
  for (auto _ : state) {
    std::erase_if(running, [&](const net::DownloadRef& d) {
      if (!d->isDone()) return false;
      arrived += d->ok();
      return true;
    });
    while (static_cast<int>(running.size()) < inFlight) {
      const std::string path = kPaths[next++ % std::size(kPaths)];
      running.push_back(path.ends_with(".xml") ? net::downloadText(path) : net::downloadImage(path));
    }
    const auto t0 = std::chrono::steady_clock::now();
    e.step(kFrame);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    longest = std::max(longest, seconds);
    state.SetIterationTime(seconds);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  state.counters["arrived"] = static_cast<double>(arrived);
  state.counters["longest_ms"] = longest * 1000;
}

void BM_FrameWithNoDownloads(benchmark::State& state) { runFrames(state, 0); }
void BM_FrameWhileDownloading(benchmark::State& state) { runFrames(state, static_cast<int>(state.range(0))); }
BENCHMARK(BM_FrameWithNoDownloads)->UseManualTime()->Iterations(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWhileDownloading)->Arg(4)->Arg(16)->UseManualTime()->Iterations(600)->Unit(benchmark::kMicrosecond);

void BM_DecodeFullScreenPicture(benchmark::State& state) {
  std::ifstream in(std::string(CB_SOURCE_DIR) + "/content/promo/house/full-castle.png", std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  for (auto _ : state) {
    PixelImage out;
    std::string error;
    if (!net::detail::decodePicture(bytes, 4096, out, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(out.rgba.data());
  }
}
BENCHMARK(BM_DecodeFullScreenPicture)->Unit(benchmark::kMicrosecond);

}  // namespace
