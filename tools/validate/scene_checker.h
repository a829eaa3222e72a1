#pragma once
// SceneChecker: runs a RuleBook's checks over the world an Engine holds after a scene load, and
// turns every broken contract into a Breach that names the scene file, the object (its path, or
// the name, tag or type that was looked for) and what is wrong. It only reads the world. Main
// thread; the checker lives for one scene.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "tools/validate/field_probes.h"

namespace validate {

// One broken contract. line() is "<file>: <object>: <what>".
struct Breach {
  std::string file;
  std::string object;
  std::string what;
  std::string line() const { return file + ": " + object + ": " + what; }
};

class SceneChecker {
 public:
  // `file` names the scene in every breach; breaches are appended to `out`.
  SceneChecker(engine::Engine& engine, std::string file, std::vector<Breach>& out);
  // One check of the rules file (already checked by RuleBook, so its keys are known).
  void run(const nlohmann::json& check);

 private:
  void checkObject(engine::SceneObject object, const nlohmann::json& node);
  void checkFields(engine::SceneObject object, const nlohmann::json& types);
  void checkChildNames(engine::SceneObject object, const nlohmann::json& from);
  void checkSameNames(const std::string& path, const std::string& type, const std::string& field, const std::string& other,
                      const FieldValue& value, const engine::Component& component);
  std::vector<engine::SceneObject> select(const std::string& selector, const std::string& value, bool activeOnly) const;
  engine::SceneObject resolvePath(const std::string& path) const;
  void fail(std::string object, std::string what);

  engine::Engine& engine_;
  std::string file_;
  std::vector<Breach>& out_;
  std::vector<engine::SceneObject> objects_;  // every built object in scene order
};

}  // namespace validate
