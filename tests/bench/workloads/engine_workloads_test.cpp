// The engine's runs of the standard workloads give the figures of their definitions.
#include <gtest/gtest.h>

#include "bench/workloads/engine_workloads.h"
#include "engine/platform/log.h"

namespace {

// One run to compare: the workload's name, its size n and the frames to simulate.
struct Case {
  const char* workload;
  int n;
  int frames;
};

class EngineWorkloads : public ::testing::TestWithParam<Case> {};

TEST_P(EngineWorkloads, MatchTheReference) {
  engine::log::setEcho(false);
  const Case c = GetParam();
  bench::WorkloadFigures want = bench::referenceFigures(c.workload, c.n, c.frames);
  bench::WorkloadFigures got = bench::runWorkload(c.workload, c.n, c.frames).figures;
  EXPECT_EQ(got.checksum, want.checksum);
  EXPECT_EQ(got.enters, want.enters);
  EXPECT_EQ(got.stays, want.stays);
  EXPECT_EQ(got.exits, want.exits);
  EXPECT_EQ(got.bounces, want.bounces);
  EXPECT_EQ(got.posSum, want.posSum);
  EXPECT_EQ(got.dust, want.dust);
  EXPECT_EQ(got.label, want.label);
  // Counts must match exactly; this sum of fractions gets a small absolute tolerance.
  EXPECT_NEAR(got.dustAlphaSum, want.dustAlphaSum, 1e-3);
  EXPECT_EQ(got.overlapping, want.overlapping);
  if (std::string(c.workload) == "room") {
    EXPECT_EQ(got.tweensActive, want.tweensActive);
    // The tolerance grows with the number of tweens: 20 active tweens allow 1.0 in total. The
    // 600-frame room run skips this check and compares only the number of tweens.
    if (c.frames <= 120) {
      EXPECT_NEAR(got.tweenXSum, want.tweenXSum, 0.05 * static_cast<double>(want.tweensActive));
    }
  }
  // A run must also leave the log empty. The message after << is evaluated only on failure, so
  // front() is not called on an empty log.
  EXPECT_TRUE(engine::log::lines().empty()) << engine::log::lines().front();
}

INSTANTIATE_TEST_SUITE_P(SmallN, EngineWorkloads,
                         ::testing::Values(Case{"empty", 100, 60}, Case{"sprites_script", 100, 600},
                                           Case{"sprites_manager", 100, 600}, Case{"room", 100, 600},
                                           Case{"room", 200, 60}, Case{"room", 200, 120},
                                           Case{"triggers", 100, 600}, Case{"triggers", 300, 200}),
                         [](const auto& info) {
                           // Gives names such as room_200_60. gtest wants them unique and made of
                           // letters, digits and underscores, so a new workload name or a repeated
                           // case must respect that.
                           return std::string(info.param.workload) + "_" + std::to_string(info.param.n) + "_" +
                                  std::to_string(info.param.frames);
                         });

}  // namespace
