// cb_validate_scenes: checks every scene (or the scenes named) against the scene contracts in
// <content>/validation/rules.json. One line per breach, "<scene file>: <object>: <what>", exit
// code 1 when there is any; 0 and a one-line summary when all pass; 2 when the rules or the
// command line are wrong.
//
//   cb_validate_scenes [--content DIR] [--rules FILE] [SCENE...]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/log.h"
#include "tools/validate/validator.h"

#ifndef CB_DEFAULT_CONTENT_DIR
#define CB_DEFAULT_CONTENT_DIR "content"
#endif

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  std::string contentDir = CB_DEFAULT_CONTENT_DIR;
  std::string rulesFile;
  std::vector<std::string> scenes;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--content" || arg == "--rules") && i + 1 < argc) {
      (arg == "--content" ? contentDir : rulesFile) = argv[++i];
    } else if (arg.starts_with("--")) {
      std::fprintf(stderr, "usage: cb_validate_scenes [--content DIR] [--rules FILE] [SCENE...]\n");
      return 2;
    } else {
      scenes.push_back(arg);
    }
  }
  if (rulesFile.empty()) rulesFile = (fs::path(contentDir) / "validation" / "rules.json").string();

  // Headless: no window, no sound device; the scenes' behaviours only wake.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  engine::log::setEcho(false);

  std::string error;
  const std::optional<validate::RuleBook> rules = validate::RuleBook::fromFile(rulesFile, error);
  if (!rules) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  const fs::path sceneDir = fs::path(contentDir) / "scenes";
  if (scenes.empty()) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(sceneDir, ec))
      if (entry.path().extension() == ".json") scenes.push_back(entry.path().stem().string());
    if (ec) {
      std::fprintf(stderr, "%s: cannot list the scenes: %s\n", sceneDir.string().c_str(), ec.message().c_str());
      return 2;
    }
    std::sort(scenes.begin(), scenes.end());
  }

  // Files are named as from the content folder's parent ("content/scenes/Home.json").
  fs::path shown = fs::path(contentDir).lexically_normal();
  if (shown.filename().empty()) shown = shown.parent_path();
  shown = shown.filename();
  std::size_t breaches = 0, failedScenes = 0;
  std::vector<std::string> uncovered;
  for (const std::string& scene : scenes) {
    const std::string file = (shown / "scenes" / (scene + ".json")).generic_string();
    const std::vector<validate::Breach> found = validate::validateScene(*rules, contentDir, scene, file);
    for (const validate::Breach& b : found) std::printf("%s\n", b.line().c_str());
    breaches += found.size();
    if (!found.empty()) ++failedScenes;
    if (!rules->covers(scene)) uncovered.push_back(scene);
  }
  std::string note;
  if (!uncovered.empty()) {
    note = " (only loaded, no rules name them:";
    for (const std::string& s : uncovered) note += " " + s;
    note += ")";
  }
  if (breaches > 0) {
    std::printf("cb_validate_scenes: %zu breach%s in %zu of %zu scenes%s\n", breaches, breaches == 1 ? "" : "es",
                failedScenes, scenes.size(), note.c_str());
    return 1;
  }
  std::printf("cb_validate_scenes: all %zu scenes keep their contracts%s\n", scenes.size(), note.c_str());
  return 0;
}
