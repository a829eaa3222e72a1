#pragma once
// A content folder for one test: the game's own art, prefabs, anims, sounds and the two screens
// ("Home", "LevelSelection"), plus a bare stand-in scene (a camera only) for every other scene
// name asked for, so a test sees the scene change happen. A name left out has no scene file, as
// a room that is not built yet. The folder is removed with the object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/testing/harness.h"
#include "engine/testing/stand_in_content.h"

namespace screens_test {

// "Story" and the eight rooms.
std::vector<std::string> allTargetScenes();

class ScreensContent : public engine::testing::StandInContent {
 public:
  explicit ScreensContent(const std::vector<std::string>& standIns = allTargetScenes())
      : StandInContent(CB_CONTENT_DIR, {.real = {"Home", "LevelSelection"}, .standIns = standIns}) {}
};

// A harness on the whole ScreensContent for each test. `Base` is ::testing::Test, or a
// ::testing::TestWithParam for a table of cases.
template <class Base = ::testing::Test>
class ScreensTest : public Base {
 protected:
  ScreensContent content;
  engine::testing::Harness h{content.options()};
};

// How many engine log lines written since `from` contain `text`.
int logLinesWith(const engine::testing::Harness& h, std::size_t from, const std::string& text);

}  // namespace screens_test
