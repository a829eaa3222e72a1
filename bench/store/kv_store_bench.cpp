// Cost of a save-data write followed by a read on a file-backed store, with a flush every 1000
// iterations: the figure includes the transaction, spread over the writes it carries (the
// saving thread may commit once a second besides).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/log.h"
#include "engine/store/kv_store.h"

namespace {

namespace fs = std::filesystem;

void BM_WriteThenRead(benchmark::State& state) {
  engine::log::setEcho(false);
  const fs::path dir = fs::temp_directory_path() / ("cb_store_bench_" + std::to_string(getpid()));
  fs::remove_all(dir);
  // Distinct keys written per batch: one hot counter, a room's worth, a whole castle's.
  std::vector<std::string> keys;
  for (int i = 0; i < state.range(0); ++i) keys.push_back("castle.room" + std::to_string(i) + ".gold");
  {
    engine::KvStore store((dir / "bench.db").string());
    std::size_t next = 0;
    int value = 0;
    for (auto _ : state) {
      const std::string& key = keys[next];
      if (++next == keys.size()) next = 0;
      store.setInt(key, ++value);
      benchmark::DoNotOptimize(store.getInt(key));
      if (value % 1000 == 0) store.flush();
    }
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_WriteThenRead)->Arg(1)->Arg(64)->Arg(1000);

}  // namespace
