#pragma once
// Scenes from JSON files (the format is in engine/scene/FORMAT.md). A scene is read and checked
// whole before the world is touched: a file with any mistake gives one error line and the scene
// in play keeps running. A good one is built with every object dormant, every field and
// reference set, and then woken root by root in file order, so onCreate already sees its fields.
//
//   engine.setSceneSource(std::make_unique<engine::JsonSceneSource>("content"));
//   engine.loadSceneNow("Terrace");   // reads content/scenes/Terrace.json
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/engine.h"

namespace engine {

// Reads scenes from <contentDir>/scenes/<Name>.json and prefabs from <contentDir>/prefabs/.
class JsonSceneSource : public SceneSource {
 public:
  explicit JsonSceneSource(std::string contentDir);

  // Reads and checks the scene file; nullptr and a one-line `error` when it cannot be loaded.
  // Called by the engine on a scene load, before the current scene is unloaded.
  std::unique_ptr<PreparedScene> prepare(std::string_view sceneName, std::string& error) override;

  // Hands over a scene prepared elsewhere (from text): the next prepare(sceneName) returns it
  // instead of reading a file. One at a time; a second offer replaces the first.
  void offer(std::string sceneName, std::unique_ptr<PreparedScene> scene);

  const std::string& contentDir() const { return contentDir_; }

 private:
  std::string contentDir_;
  std::string offeredName_;
  std::unique_ptr<PreparedScene> offered_;
};

// Reads and checks scene text without touching any engine. `sourceName` names the text in error
// lines; prefabs come from <contentDir>/prefabs/. Returns nullptr and sets `error` (one line) on
// any mistake.
std::unique_ptr<PreparedScene> prepareSceneFromText(std::string_view jsonText, std::string sourceName,
                                                    std::string contentDir, std::string& error);

// Loads scene text now, as Engine::loadSceneNow does with a file (for tests and tools): the old
// scene goes, objects kept across loads stay. False and one log line on any mistake, and the
// current scene stays. An empty `contentDir` means the engine's (contentDirOf). Installs a
// JsonSceneSource on an engine that has no scene source; an engine with another kind refuses.
bool loadSceneFromText(Engine& engine, std::string_view jsonText, std::string sceneName, std::string contentDir = "");

// The content folder an engine reads from: EngineOptions::contentDir, or "content" (relative to
// the working directory) when that is empty.
std::string contentDirOf(const Engine& engine);

}  // namespace engine
