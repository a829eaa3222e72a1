#pragma once
// A content folder for one test: the game's own art, prefabs, anims and sounds (linked, not
// copied), and three kinds of scene file, so a scene change by name lands where the test wants:
//   - real: the game's own scene, linked;
//   - stand-in: a bare scene (the camera only), so a test sees a change happen without loading
//     the real scene;
//   - written: a scene the test writes itself (standInScene builds one around the camera).
// A scene named nowhere has no file, as one that is not built yet. The folder is removed with the
// object (the links, not what they point to). Raises std::runtime_error if it cannot be made.
//
//   static StandInContent content(CB_CONTENT_DIR, {.real = {"Load"}, .written = {{"Home", standInScene("")}}});
//   Harness h(content.options());
#include <map>
#include <string>
#include <vector>

#include "engine/testing/harness.h"

namespace engine::testing {

// A scene of the game's camera and `objects` (a comma-separated list of JSON objects, may be
// empty). Every stand-in scene is standInScene("").
std::string standInScene(const std::string& objects = "");

struct StandInScenes {
  std::vector<std::string> real;               // linked from the game's scenes
  std::vector<std::string> standIns;           // the camera only
  std::map<std::string, std::string> written;  // scene name -> the scene file's JSON
};

class StandInContent {
 public:
  StandInContent(const std::string& gameContentDir, const StandInScenes& scenes);
  ~StandInContent();
  StandInContent(const StandInContent&) = delete;
  StandInContent& operator=(const StandInContent&) = delete;

  const std::string& dir() const { return dir_; }
  // Harness options with this folder as the content folder.
  HarnessOptions options() const;

 private:
  std::string dir_;
};

}  // namespace engine::testing
