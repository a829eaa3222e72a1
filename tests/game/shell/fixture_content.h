#pragma once
// FixtureContent: a content folder for tests of the game's screens. It holds the game's own art,
// prefabs, clips and sound recipes (linked, not copied), the game's boot scene, and the small
// fixture scenes a test writes, so a scene change by name ("Home") lands on a fixture of the
// test's choosing. The folder goes with the object.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace game::testing {

class FixtureContent {
 public:
  // `scenes`: scene name -> the scene file's JSON.
  explicit FixtureContent(const std::map<std::string, std::string>& scenes) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "cb-game-content-XXXXXX").string();
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "cannot make a temporary content folder";
    dir_ = pattern;
    const fs::path content = CB_CONTENT_DIR;
    for (const char* part : {"art", "prefabs", "anims", "sounds"})
      if (fs::exists(content / part)) fs::create_directory_symlink(content / part, fs::path(dir_) / part);
    fs::create_directory(fs::path(dir_) / "scenes");
    fs::create_symlink(content / "scenes" / "Load.json", fs::path(dir_) / "scenes" / "Load.json");
    for (const auto& [name, json] : scenes) std::ofstream(fs::path(dir_) / "scenes" / (name + ".json")) << json;
  }
  ~FixtureContent() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  FixtureContent(const FixtureContent&) = delete;
  FixtureContent& operator=(const FixtureContent&) = delete;

  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
};

// The camera every fixture scene starts with.
inline constexpr const char* kFixtureCamera =
    R"({"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
        "components": [{"type": "Camera", "orthographicSize": 3.6}]})";

// A scene of the camera and the given objects (a comma-separated JSON list, may be empty).
inline std::string fixtureScene(const std::string& objects) {
  return std::string(R"({"objects": [)") + kFixtureCamera + (objects.empty() ? "" : ", " + objects) + "]}";
}

// The error lines among log lines (notices such as the audio driver's are left out).
inline std::vector<std::string> errorLines(const std::vector<std::string>& lines) {
  std::vector<std::string> errors;
  for (const std::string& line : lines)
    if (line.rfind("error:", 0) == 0) errors.push_back(line);
  return errors;
}

}  // namespace game::testing
