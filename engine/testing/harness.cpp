/*
 * Builds a Session for one test, tears it down again, and turns its references and log into
 * answers a test can check. The constructor settles every option first, because the Session takes
 * them when it is built. The methods after that work through session_.
 */
#include "engine/testing/harness.h"

#include <stdlib.h>

#include <filesystem>

#include "engine/platform/log.h"
#include "engine/scene/scene_loader.h"

namespace engine::testing {

namespace {
std::string makeTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "castlebright-test-XXXXXX").string();
  // mkdtemp fills in the X's within the string itself, so pattern then holds the real path.
  if (!::mkdtemp(pattern.data())) throw EngineError("harness: cannot make a temporary store folder");
  return pattern;
}
}  // namespace

Harness::Harness(HarnessOptions options) {
  log::setEcho(options.echoLog);
  SessionOptions so;
  so.contentDir = options.contentDir;
  so.seed = options.seed;
  so.dataDir = options.dataDir;
  // A given dataDir wins over tempStore. tempDir_ is set only here, so the destructor never
  // removes a caller's folder.
  if (so.dataDir.empty() && options.tempStore) so.dataDir = tempDir_ = makeTempDir();
  session_ = std::make_unique<Session>(so);
}

Harness::~Harness() {
  session_.reset();  // flushes and closes the store before its folder goes
  if (!tempDir_.empty()) {
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(tempDir_, ec);
  }
}

bool Harness::loadSceneText(std::string_view json, std::string sceneName) {
  return loadSceneFromText(engine(), json, std::move(sceneName), session_->contentDir());
}

Vec2 Harness::point(std::string_view ref) const {
  std::string error;
  auto p = session_->resolvePoint(ref, &error);
  if (!p) throw EngineError("harness: " + error);
  return *p;
}

std::vector<std::string> Harness::log() const { return log::since(session_->logStart()); }

bool Harness::logContains(std::string_view text) const {
  for (const std::string& line : log())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

std::vector<std::string> Harness::errorLines() const {
  std::vector<std::string> errors;
  // rfind from position 0 matches only at the start, so "error:" later in a line does not count.
  for (const std::string& line : log())
    if (line.rfind("error:", 0) == 0) errors.push_back(line);
  return errors;
}

}  // namespace engine::testing
