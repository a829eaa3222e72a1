/*
 * Builds a temporary content folder out of links and small written files, and hands it to a
 * Harness through options(). The constructor makes the folder, links the asset folders, then fills
 * scenes; the destructor removes it all. The object must therefore outlive any harness that still
 * loads from the folder.
 */
#include "engine/testing/stand_in_content.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace engine::testing {

namespace fs = std::filesystem;

std::string standInScene(const std::string& objects) {
  // The camera object comes first, so the comma is added only when more objects follow; a trailing
  // one would be invalid JSON.
  return std::string(R"({"objects": [{"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],)"
                     R"( "components": [{"type": "Camera", "orthographicSize": 3.6}]})") +
         (objects.empty() ? "" : ", " + objects) + "]}";
}

StandInContent::StandInContent(const std::string& gameContentDir, const StandInScenes& scenes) {
  std::string pattern = (fs::temp_directory_path() / "cb_content_XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary content folder");
  dir_ = pattern;
  // A relative link target is resolved from the link's own folder, so gameContentDir needs to be
  // absolute.
  const fs::path game = gameContentDir;
  const fs::path sceneDir = fs::path(dir_) / "scenes";
  for (const char* part : {"art", "prefabs", "anims", "sounds"})
    if (fs::exists(game / part)) fs::create_directory_symlink(game / part, fs::path(dir_) / part);
  fs::create_directory(sceneDir);
  for (const std::string& scene : scenes.real)
    fs::create_symlink(game / "scenes" / (scene + ".json"), sceneDir / (scene + ".json"));
  for (const std::string& name : scenes.standIns) std::ofstream(sceneDir / (name + ".json")) << standInScene();
  for (const auto& [name, json] : scenes.written) std::ofstream(sceneDir / (name + ".json")) << json;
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
