// Session scripts: each input is a script run line by line against one headless session of the
// game (the demo scene first), with a frame budget so that an "advance 86400" ends quickly. A bad
// line must give its one "script:LINE:" error and stop the run; nothing may crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "engine/platform/log.h"
#include "engine/session/script.h"
#include "engine/session/session.h"

namespace {

constexpr int kFramesPerInput = 120;
int g_frames = 0;

engine::Session& session() {
  static engine::Session* s = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::log::setEcho(false);
    engine::SessionOptions options;
    options.contentDir = CB_CONTENT_DIR;
    options.seed = 1;
    auto* made = new engine::Session(options);
    made->load("Demo");
    return made;
  }();
  return *s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Session& s = session();
  g_frames = 0;
  engine::ScriptHooks hooks;
  hooks.stopRequested = [] { return ++g_frames > kFramesPerInput; };
  std::ostringstream out, err;
  engine::ScriptRunner runner(s, out, err, hooks);
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  (void)runner.run(in);
  // The log would grow without end over millions of runs.
  engine::log::clear();
  return 0;
}
