#pragma once
// Helpers shared by the anim tests: a behaviour that records the calls it gets by name, and a
// way to set described fields from JSON the way the scene loader does.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/platform/log.h"

namespace anim_test {

// Receives animation events: every call is written to `calls`.
class Listener : public engine::Behaviour {
  ENGINE_COMPONENT(Listener)
  std::vector<std::string> calls;
  int count(const std::string& call) const;
  void Start() { calls.push_back("Start"); }
  void Mid() { calls.push_back("Mid"); }
  void End() { calls.push_back("End"); }
  void Hit(int n) { calls.push_back("Hit" + std::to_string(n)); }
  void Say(std::string text) { calls.push_back("Say " + text); }
  void Vanish() { engine::destroyNow(object()); }
};

// Sets the described fields of `component` from `fields`, in the order given, through the same
// codecs the scene loader uses; returns the content errors reported.
std::vector<std::string> loadFields(engine::Component& component, const nlohmann::ordered_json& fields);

// Quiet log for the test's duration; lines are still recorded.
struct QuietLog : ::testing::Test {
  void SetUp() override {
    engine::log::setEcho(false);
    engine::log::clear();
  }
  void TearDown() override { engine::log::setEcho(true); }
};

}  // namespace anim_test
