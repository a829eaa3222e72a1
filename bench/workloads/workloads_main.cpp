// bench_workloads WORKLOAD N FRAMES: runs one standard engine workload and prints its RESULT line:
// the fields of the standard line in their order, then pos_sum, exits and overlapping, the other
// checksum fields of the sprite and trigger workloads.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "bench/workloads/engine_workloads.h"
#include "engine/platform/log.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: bench_workloads WORKLOAD N FRAMES   (WORKLOAD: empty, sprites_script, "
                         "sprites_manager, room, triggers)\n");
    return 2;
  }
  const std::string workload = argv[1];
  char* end = nullptr;
  const long n = std::strtol(argv[2], &end, 10);
  if (*end || n < 0) return std::fprintf(stderr, "bench_workloads: N must be a whole number >= 0\n"), 2;
  const long frames = std::strtol(argv[3], &end, 10);
  if (*end || frames < 0) return std::fprintf(stderr, "bench_workloads: FRAMES must be a whole number >= 0\n"), 2;
  try {
    bench::WorkloadRun run = bench::runWorkload(workload, static_cast<int>(n), static_cast<int>(frames));
    const bench::WorkloadFigures& f = run.figures;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf(
        "RESULT workload=%s n=%ld frames=%ld total_us=%.0f us_per_frame=%.2f setup_us=%.0f checksum=%lld enters=%lld "
        "stays=%lld dust=%lld tweens_active=%lld tween_x_sum=%.1f dust_alpha_sum=%.3f label=%s peak_rss_kb=%ld "
        "pos_sum=%lld exits=%lld overlapping=%lld\n",
        workload.c_str(), n, frames, run.totalMicros, frames ? run.totalMicros / static_cast<double>(frames) : 0.0,
        run.setupMicros, f.checksum, f.enters, f.stays, f.dust, f.tweensActive, f.tweenXSum, f.dustAlphaSum,
        f.label.empty() ? "-" : f.label.c_str(), usage.ru_maxrss, f.posSum, f.exits, f.overlapping);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_workloads: %s\n", e.what());
    return 2;
  }
  return 0;
}
