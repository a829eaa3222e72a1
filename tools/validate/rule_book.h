#pragma once
// RuleBook: the scene contracts read from content/validation/rules.json. The file holds named
// scene sets ("rooms": the eight room names) and groups of checks, each group naming the scenes
// (or "@set"s) it applies to; a scene gets every group that names it. The whole file is checked
// when it is read (every key, every field a check reads), so a typo in a rule for a scene that
// does not exist yet is an error now, not a silent pass later. The rule language is described
// at the top of rules.json. Main thread; a RuleBook is plain data and may be kept and copied.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace validate {

class RuleBook {
 public:
  // Reads and checks rule text; nullopt and a one-line `error` naming `sourceName` and the JSON
  // pointer of the first mistake. `//` and `/* */` comments are allowed.
  static std::optional<RuleBook> fromText(std::string_view text, const std::string& sourceName, std::string& error);
  // The same from a file.
  static std::optional<RuleBook> fromFile(const std::string& path, std::string& error);

  // The checks of every group that names `sceneName`, in file order. The pointers stay valid as
  // long as this RuleBook.
  std::vector<const nlohmann::json*> checksFor(std::string_view sceneName) const;
  // True when at least one group names the scene.
  bool covers(std::string_view sceneName) const;

 private:
  struct Group {
    std::vector<std::string> scenes;
    std::vector<nlohmann::json> checks;
  };
  std::vector<Group> groups_;
};

}  // namespace validate
