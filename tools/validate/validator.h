#pragma once
// The scene validator: loads a scene for real, through the engine's scene loader into a fresh
// headless Engine (no rendering), so prefabs, overrides and references are resolved exactly as
// the game sees them, and then checks the built objects against the rules. A scene that does not
// load is itself a breach, carrying the loader's one-line message; so is an error logged while
// its objects wake (a behaviour whose onCreate fails on what the scene gave it). Main thread;
// each call makes and drops its own Engine, so no scene sees another's survivors.
#include <string>
#include <string_view>
#include <vector>

#include "tools/validate/rule_book.h"
#include "tools/validate/scene_checker.h"

namespace validate {

// Checks <contentDir>/scenes/<sceneName>.json; `file` names it in the breaches.
std::vector<Breach> validateScene(const RuleBook& rules, const std::string& contentDir, const std::string& sceneName,
                                  const std::string& file);

// The same for scene text (tests); prefabs and art come from `contentDir`.
std::vector<Breach> validateSceneText(const RuleBook& rules, std::string_view text, const std::string& contentDir,
                                      const std::string& sceneName, const std::string& file);

}  // namespace validate
