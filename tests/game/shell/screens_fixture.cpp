#include "tests/game/shell/screens_fixture.h"

namespace screens_test {

std::vector<std::string> allTargetScenes() {
  return {"Story", "Terrace", "LivingRoom", "BedRoom", "Library", "DiningRoom", "Kitchen", "WashRoom", "Garden"};
}

int logLinesWith(const engine::testing::Harness& h, std::size_t from, const std::string& text) {
  std::vector<std::string> lines = h.log();
  int n = 0;
  for (std::size_t i = from; i < lines.size(); ++i)
    if (lines[i].find(text) != std::string::npos) ++n;
  return n;
}

}  // namespace screens_test
