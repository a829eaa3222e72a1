/*
 * Builds a temporary content folder that mixes links to the game's real assets and two real
 * screens with one-camera scenes for the names passed in. The constructor makes the folder,
 * options() points a harness at it and the destructor deletes it, so the object has to outlive a
 * harness that still reads from it.
 */
#include "tests/game_screens/screens_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace screens_test {

std::vector<std::string> allTargetScenes() {
  return {"Story", "Terrace", "LivingRoom", "BedRoom", "Library", "DiningRoom", "Kitchen", "WashRoom", "Garden"};
}

ScreensContent::ScreensContent(const std::vector<std::string>& standIns) {
  std::string pattern = (fs::temp_directory_path() / "cb_screens_XXXXXX").string();
  // mkdtemp replaces the X's in place, so the buffer must be writable and holds the real path only
  // after this call.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary content folder");
  dir_ = pattern;
  const fs::path game = CB_CONTENT_DIR;
  for (const char* part : {"art", "prefabs", "anims", "sounds"})
    if (fs::exists(game / part)) fs::create_directory_symlink(game / part, fs::path(dir_) / part);
  fs::create_directory(fs::path(dir_) / "scenes");
  for (const char* screen : {"Home.json", "LevelSelection.json"})
    fs::create_symlink(game / "scenes" / screen, fs::path(dir_) / "scenes" / screen);
  for (const std::string& name : standIns) {
    std::ofstream(fs::path(dir_) / "scenes" / (name + ".json"))
        << R"({"objects": [{"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
                            "components": [{"type": "Camera"}]}]})";
  }
}

ScreensContent::~ScreensContent() {
  std::error_code ignored;
  fs::remove_all(dir_, ignored);  // removes the links, not what they point to
}

engine::testing::HarnessOptions ScreensContent::options() const {
  engine::testing::HarnessOptions o;
  o.contentDir = dir_;
  return o;
}

int logLinesWith(const engine::testing::Harness& h, std::size_t from, const std::string& text) {
  std::vector<std::string> lines = h.log();
  int n = 0;
  // A start at or past the end of the log counts 0.
  for (std::size_t i = from; i < lines.size(); ++i)
    if (lines[i].find(text) != std::string::npos) ++n;
  return n;
}

}  // namespace screens_test
