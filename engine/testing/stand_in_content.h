#pragma once
// A content folder for one test: the game's own art, prefabs, anims and sounds (linked, not
// copied), the real scenes named in `realScenes`, and a bare stand-in scene (a camera only) for
// every name in `standIns`, so a test sees a scene change happen without loading the real scene.
// A scene named in neither has no file, as one that is not built yet. The folder is removed with
// the object (the links, not what they point to). Raises std::runtime_error if it cannot be made.
#include <string>
#include <vector>

#include "engine/testing/harness.h"

namespace engine::testing {

class StandInContent {
 public:
  StandInContent(const std::string& gameContentDir, const std::vector<std::string>& realScenes,
                 const std::vector<std::string>& standIns);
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
