// Scene and prefab files: the input is read as a scene file, and again as a prefab file that a
// small scene places twice. Either way it is read and checked whole (prepareSceneFromText); a
// mistake must be one error line, never a crash, a hang or a leak of the reader's own.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/scene/scene_loader.h"

namespace {

std::filesystem::path prefabFolder() {
  static const std::filesystem::path folder = [] {
    auto dir = std::filesystem::temp_directory_path() / ("cb-fuzz-scene-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "prefabs");
    return dir;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  // As a scene, with the game's own prefabs at hand.
  (void)engine::prepareSceneFromText(text, "fuzz.json", CB_CONTENT_DIR, error);
  // As a prefab, placed twice (once with its fields replaced) by a scene of its own.
  {
    std::ofstream(prefabFolder() / "prefabs" / "Fuzzed.json", std::ios::binary | std::ios::trunc) << text;
  }
  error.clear();
  (void)engine::prepareSceneFromText(
      R"({"objects": [{"prefab": "Fuzzed"}, {"prefab": "Fuzzed", "name": "Second", "position": [1, 2]}]})",
      "placing.json", prefabFolder().string(), error);
  return 0;
}
