#pragma once
// The standard engine workloads run as real scenes of this engine: objects with sprites,
// behaviours, tweens and Box2D trigger colliders, stepped frame after frame with nothing drawn.
// The figures they report must equal the reference computed from the definitions
// (reference.h); a test checks that at a small N.
#include <string_view>

#include "bench/workloads/reference.h"

namespace bench {

struct WorkloadRun {
  WorkloadFigures figures;
  double totalMicros = 0;  // wall time of the timed frames, set-up excluded
  double setupMicros = 0;  // time to build the scene
};

// Builds the workload's scene in a fresh engine and runs it for `frames` frames of 1/60 s with
// one physics step per frame. Throws std::invalid_argument for an unknown workload.
WorkloadRun runWorkload(std::string_view workload, int n, int frames);

}  // namespace bench
