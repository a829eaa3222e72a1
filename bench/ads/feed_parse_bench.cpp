// Parsing the promotion feeds: a first feed (five fields an entry) and a second feed (three) of
// about 1 MB each, the most a feed download takes, from text to entries. Bytes per second are
// reported for the whole document.
#include <benchmark/benchmark.h>

#include <string>

#include "game/ads/promo_feed.h"

namespace {

std::string feedOfAboutOneMegabyte(int fields) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data>\n";
  for (int i = 0; xml.size() < (1u << 20); ++i) {
    const std::string n = std::to_string(i);
    xml += "  <game>\n    <name>Game number " + n + "</name>\n";
    if (fields == 5) xml += "    <tagline>A line about game " + n + " that nobody reads</tagline>\n";
    xml += "    <picture>https://content.example/games/game-" + n + ".png</picture>\n";
    xml += "    <link>https://store.example/apps/game-" + n + "?from=castlebright&amp;list=2</link>\n";
    if (fields == 5) xml += "    <show>1</show>\n";
    xml += "  </game>\n";
  }
  return xml + "</data>\n";
}

void FeedParse(benchmark::State& state) {
  const int fields = static_cast<int>(state.range(0));
  const std::string xml = feedOfAboutOneMegabyte(fields);
  std::size_t entries = 0;
  for (auto _ : state) {
    game::promo::FeedEntries parsed = game::promo::parseFeed(xml, fields, "bench");
    entries = parsed.entries.size();
    benchmark::DoNotOptimize(parsed);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(xml.size()));
  state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(FeedParse)->Arg(5)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
