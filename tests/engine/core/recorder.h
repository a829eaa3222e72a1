#pragma once
// A behaviour that writes every callback it gets into a shared journal, so tests can check the
// order of the lifecycle and the frame.
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace testing_support {

inline std::vector<std::string>& journal() {
  static std::vector<std::string> j;
  return j;
}

class Recorder : public engine::Behaviour {
  ENGINE_COMPONENT(Recorder)
  std::string label = "r";
  int frames = 0;
  bool throwOnFrame = false;

  void note(const std::string& what) { journal().push_back(label + "." + what); }
  void onCreate() override { note("create"); }
  void onEnable() override { note("enable"); }
  void onFirstFrame() override { note("first"); }
  void onFrame() override {
    ++frames;
    note("frame");
    if (throwOnFrame) throw std::runtime_error("boom");
  }
  void onPhysicsStep() override { note("physics"); }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }
  void Ping() { note("Ping"); }
  void PingWith(int n) { note("Ping" + std::to_string(n)); }
};

}  // namespace testing_support
