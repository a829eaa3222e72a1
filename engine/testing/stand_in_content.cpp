#include "engine/testing/stand_in_content.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace engine::testing {

namespace fs = std::filesystem;

StandInContent::StandInContent(const std::string& gameContentDir, const std::vector<std::string>& realScenes,
                               const std::vector<std::string>& standIns) {
  std::string pattern = (fs::temp_directory_path() / "cb_content_XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary content folder");
  dir_ = pattern;
  const fs::path game = gameContentDir;
  for (const char* part : {"art", "prefabs", "anims", "sounds"})
    if (fs::exists(game / part)) fs::create_directory_symlink(game / part, fs::path(dir_) / part);
  fs::create_directory(fs::path(dir_) / "scenes");
  for (const std::string& scene : realScenes)
    fs::create_symlink(game / "scenes" / (scene + ".json"), fs::path(dir_) / "scenes" / (scene + ".json"));
  for (const std::string& name : standIns)
    std::ofstream(fs::path(dir_) / "scenes" / (name + ".json"))
        << R"({"objects": [{"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
                            "components": [{"type": "Camera"}]}]})";
}

StandInContent::~StandInContent() {
  std::error_code ignored;
  fs::remove_all(dir_, ignored);
}

HarnessOptions StandInContent::options() const {
  HarnessOptions o;
  o.contentDir = dir_;
  return o;
}

}  // namespace engine::testing
