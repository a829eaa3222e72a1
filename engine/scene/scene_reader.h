#pragma once
// Internal to engine/scene: reads scene and prefab files (FORMAT.md) into a PlanSet, checking
// everything that can be checked without the world: JSON syntax, size and depth, object keys,
// component types and fields, value types, override paths, prefab cycles, and every reference.
// A reader is used for one read; it never touches an Engine.
#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/scene/scene_plan.h"

namespace engine::scene_detail {

// Limits on broken or hostile input, so a bad file gives an error line rather than a crash.
inline constexpr std::size_t kMaxFileBytes = 16u * 1024u * 1024u;
inline constexpr int kMaxJsonDepth = 128;           // nesting of arrays and objects in one file
inline constexpr int kMaxPrefabDepth = 16;          // prefab instances inside prefab instances
inline constexpr std::size_t kMaxObjects = 200000;  // objects one read may expand to

// Reads a whole file of at most kMaxFileBytes; false with `problem` ("there is no such file",
// "the file is larger than 16 MB", ...) otherwise.
bool readTextFile(const std::string& path, std::string& text, std::string& problem);

class SceneReader {
 public:
  // `contentDir` holds prefabs/<Name>.json; empty means no prefabs can be found.
  explicit SceneReader(std::string contentDir);

  // Reads scene text; `file` names it in error lines. True when everything checked out.
  bool readScene(std::string_view text, const std::string& file);
  // Reads a prefab file as a dormant template (the main plan). True when everything checked out.
  bool readTemplate(std::string_view prefabName);

  // The one line that reports the errors: the first, and how many more there were.
  std::string errorLine() const;
  PlanSet& result() { return set_; }

  // The path of a prefab file; also the key its template is cached under.
  std::string prefabFile(std::string_view name) const;

 private:
  friend class FieldContext;
  void error(const Site& site, const std::string& message, const Scope* scope = nullptr);
  const nlohmann::json* parse(std::string_view text, const std::string& file);
  // parse() for a prefab file, whose document is kept for later reads of the same text.
  const nlohmann::json* parsePrefab(std::string text, const std::string& file);
  const nlohmann::json* prefabBody(const std::string& name, const Site& site, const Scope* scope);
  Scope* newScope(std::string file, std::string via);
  void readTemplatePlan(const std::string& name, const std::string& via, const Site& site, const Scope* scope);

  std::unique_ptr<PlanNode> readObject(const nlohmann::json& j, const Site& site, const Scope* scope, PlanNode* parent,
                                       int prefabDepth);
  std::unique_ptr<PlanNode> readInstance(const nlohmann::json& j, const Site& site, const Scope* scope,
                                         PlanNode* parent, int prefabDepth);
  void readCommon(const nlohmann::json& j, const Site& site, const Scope* scope, PlanNode& node, bool allowKeep);
  void readComponents(const nlohmann::json& j, const Site& site, const Scope* scope, PlanNode& node);
  void readChildren(const nlohmann::json& j, const Site& site, const Scope* scope, PlanNode& node, int prefabDepth);
  void applySet(const nlohmann::json& j, const Site& site, const Scope* scope, PlanNode& root);
  void applyComponentOverrides(const nlohmann::json& j, const Site& site, const Scope* scope, PlanNode& target);
  void addField(PlanComponent& c, const std::string& name, const nlohmann::json& value, const Site& site,
                const Scope* scope);

  bool finish();
  void loadFields(Plan& plan, PlanNode& node);
  void resolve(Plan& plan);
  void resolveOne(Plan& plan, Deferred& d);
  const PlanNode* findPath(const Plan& plan, const Scope* scope, std::string_view path, std::string& why) const;
  void checkBinding(const Deferred& d, const PlanNode& target);
  void checkKeep(const PlanNode& node, bool isRoot);

  std::string contentDir_;
  PlanSet set_;
  std::vector<std::string> errors_;
  std::unordered_map<std::string, const nlohmann::json*> prefabBodies_;  // by name; null = broken
  std::vector<std::string> expanding_;  // prefabs being read, outermost first (cycle check)
  std::set<std::string> templatesAsked_;
  std::size_t objectCount_ = 0;
};

}  // namespace engine::scene_detail
