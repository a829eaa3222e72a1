/*
 * Loads one scene, from a file or from text, into an engine of its own and returns what is wrong
 * with it as a list of breaches. Both entry points hand their way of loading to a shared routine,
 * which collects logged errors first and runs the rules only if the load succeeded.
 */
#include "tools/validate/validator.h"

#include <memory>

#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "engine/scene/scene_loader.h"

namespace validate {

namespace {

constexpr std::string_view kErrorPrefix = "error: ";

// Loads through `load` in a fresh headless engine and checks what was built.
template <class Load>
std::vector<Breach> loadAndCheck(const RuleBook& rules, const std::string& contentDir, const std::string& sceneName,
                                 const std::string& file, Load&& load) {
  std::vector<Breach> breaches;
  engine::EngineOptions options;
  options.contentDir = contentDir;
  options.rendering = false;
  engine::Engine engine(options);
  engine.setSceneSource(std::make_unique<engine::JsonSceneSource>(contentDir));

  // Taken before the load, so that only lines logged from here on are read and earlier errors are
  // not charged to this scene.
  const std::size_t mark = engine::log::count();
  const bool loaded = load(engine);
  for (const std::string& line : engine::log::since(mark)) {
    if (!line.starts_with(kErrorPrefix)) continue;
    const std::string text = line.substr(kErrorPrefix.size());
    breaches.push_back({file, "scene", (loaded ? "error while its objects wake: " : "does not load: ") + text});
  }
  if (!loaded) {
    // A load that fails without logging an error must still give a breach, since an empty list
    // would read as a passing scene.
    if (breaches.empty()) breaches.push_back({file, "scene", "does not load"});
    return breaches;
  }
  SceneChecker checker(engine, file, breaches);
  for (const nlohmann::json* check : rules.checksFor(sceneName)) checker.run(*check);
  return breaches;
}

}  // namespace

std::vector<Breach> validateScene(const RuleBook& rules, const std::string& contentDir, const std::string& sceneName,
                                  const std::string& file) {
  return loadAndCheck(rules, contentDir, sceneName, file,
                      [&](engine::Engine& engine) { return engine.loadSceneNow(sceneName); });
}

std::vector<Breach> validateSceneText(const RuleBook& rules, std::string_view text, const std::string& contentDir,
                                      const std::string& sceneName, const std::string& file) {
  return loadAndCheck(rules, contentDir, sceneName, file, [&](engine::Engine& engine) {
    return engine::loadSceneFromText(engine, text, sceneName, contentDir);
  });
}

}  // namespace validate
