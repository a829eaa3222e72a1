/*
 * Loads the scene rules from JSON, checks their shape and hands out the checks that apply to a
 * scene. fromFile passes the text to fromText, which parses it, expands the scene sets and runs
 * lintCheck on each check; lintCheck descends through lintNode and the helpers around it. The
 * first mistake throws a RuleError carrying its place in the file, which fromText turns into an
 * error text and an empty result. Accepted checks are stored as raw JSON, so whoever evaluates
 * them relies on the shapes enforced here.
 */
#include "tools/validate/rule_book.h"

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <map>
#include <sstream>
#include <stdexcept>

#include "tools/validate/field_probes.h"

namespace validate {

using nlohmann::json;

namespace {

// A mistake in the rules file: where (JSON pointer) and what.
struct RuleError : std::runtime_error {
  // fromText puts the source name in front, giving for example "rules.json: /groups/0/checks/2:
  // expected an object".
  RuleError(const std::string& where, const std::string& what) : std::runtime_error(where + ": " + what) {}
};

// Refusing unknown keys keeps a misspelt rule from being silently skipped. It also proves the
// value is an object, which the key lookups after a call depend on.
void allowOnly(const json& value, const std::string& at, std::initializer_list<const char*> keys) {
  if (!value.is_object()) throw RuleError(at, "expected an object");
  for (const auto& [key, _] : value.items())
    if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; }))
      throw RuleError(at + "/" + key, "unknown key");
}

// The parser marks only integers without a minus sign as unsigned, so -1 and 3.0 are both refused.
void expectCount(const json& value, const std::string& at) {
  if (!value.is_number_unsigned()) throw RuleError(at, "expected a whole number of 0 or more");
}

// The type test has to come first, because get_ref throws the JSON library's own exception on a
// value that is not a string.
void expectText(const json& value, const std::string& at) {
  if (!value.is_string() || value.get_ref<const std::string&>().empty()) throw RuleError(at, "expected a non-empty string");
}

// An empty array passes; each element present must be a non-empty string.
void expectTextList(const json& value, const std::string& at) {
  if (!value.is_array()) throw RuleError(at, "expected an array of strings");
  for (std::size_t i = 0; i < value.size(); ++i) expectText(value[i], at + "/" + std::to_string(i));
}

// Declared ahead because nodes nest: lintNode calls lintIndexed and lintNamed, which call it back
// for every sub-node.
void lintNode(const json& node, const std::string& at);

// {"0": node, "3": node}: keys are child or entry indices.
void lintIndexed(const json& value, const std::string& at) {
  if (!value.is_object()) throw RuleError(at, "expected an object of index: rules");
  for (const auto& [key, sub] : value.items()) {
    // Six digits cap an index at 999999, well within a 32-bit int. The empty key needs its own
    // test, as all_of is true for an empty range.
    if (key.empty() || key.size() > 6 || !std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; }))
      throw RuleError(at + "/" + key, "expected a child index (a whole number)");
    lintNode(sub, at + "/" + key);
  }
}

// Unlike indices, the names themselves are not checked; only the rules under them are.
void lintNamed(const json& value, const std::string& at) {
  if (!value.is_object()) throw RuleError(at, "expected an object of name: rules");
  for (const auto& [key, sub] : value.items()) lintNode(sub, at + "/" + key);
}

// A plain true or false is accepted as a whole rule. The two "same..." keys are only let through
// here, because checking them takes the component type, which lintFieldPairs has.
void lintFieldRule(const json& fieldRule, const std::string& at) {
  if (fieldRule.is_boolean()) return;
  allowOnly(fieldRule, at, {"set", "minEntries", "entries", "setEntries", "entry", "each", "sameCountAs", "sameNamesAs", "why"});
  if (fieldRule.contains("set") && !fieldRule["set"].is_boolean()) throw RuleError(at + "/set", "expected true or false");
  if (fieldRule.contains("minEntries")) expectCount(fieldRule["minEntries"], at + "/minEntries");
  if (fieldRule.contains("entries")) expectCount(fieldRule["entries"], at + "/entries");
  if (fieldRule.contains("setEntries")) {
    const json& list = fieldRule["setEntries"];
    if (!list.is_array()) throw RuleError(at + "/setEntries", "expected an array of indices");
    for (std::size_t i = 0; i < list.size(); ++i) expectCount(list[i], at + "/setEntries/" + std::to_string(i));
  }
  if (fieldRule.contains("entry")) lintIndexed(fieldRule["entry"], at + "/entry");
  if (fieldRule.contains("each")) lintNode(fieldRule["each"], at + "/each");
}

// Asking for the probe at load time makes a rule on an unreadable field fail before any scene is
// checked.
void lintFieldRef(const std::string& type, const std::string& field, const std::string& at) {
  if (!findFieldProbe(type, field))
    throw RuleError(at, "the validator cannot read " + type + "." + field + " (add it to tools/validate/field_probes.cpp)");
}

// "sameCountAs" and "sameNamesAs" name another field of the same component.
void lintFieldPairs(const std::string& type, const json& fieldRule, const std::string& at) {
  if (!fieldRule.is_object()) return;
  for (const char* key : {"sameCountAs", "sameNamesAs"})
    if (fieldRule.contains(key)) {
      // This must precede the conversion to std::string below: on another JSON type that
      // conversion throws an exception fromText does not catch.
      expectText(fieldRule[key], at + "/" + key);
      lintFieldRef(type, fieldRule[key], at + "/" + key);
    }
}

// Checks one set of rules about an object and recurses into the rules for its children,
// descendants, parent and field targets. Every key is optional, and each is tested with contains
// first because operator[] on a const JSON object must not be given a missing key.
void lintNode(const json& node, const std::string& at) {
  // Selectors, "optional" and "whenTagged" are absent from this list, so they are errors inside a
  // nested node; lintCheck removes them before it passes a top-level check on.
  allowOnly(node, at, {"why", "name", "nameIn", "active", "tagged", "components", "componentsOn", "componentsOff",
                       "trigger", "childCount", "minChildren", "minActiveChildren", "child", "childNamed",
                       "descendantNamed", "eachChild", "parent", "fields", "childNamesFrom"});
  if (node.contains("name")) expectText(node["name"], at + "/name");
  if (node.contains("nameIn")) expectTextList(node["nameIn"], at + "/nameIn");
  if (node.contains("active") && !node["active"].is_boolean()) throw RuleError(at + "/active", "expected true or false");
  if (node.contains("tagged")) expectText(node["tagged"], at + "/tagged");
  for (const char* key : {"components", "componentsOn", "componentsOff"})
    if (node.contains(key)) expectTextList(node[key], at + "/" + key);
  if (node.contains("trigger") && !node["trigger"].is_boolean()) throw RuleError(at + "/trigger", "expected true or false");
  for (const char* key : {"childCount", "minChildren", "minActiveChildren"})
    if (node.contains(key)) expectCount(node[key], at + "/" + key);
  if (node.contains("child")) lintIndexed(node["child"], at + "/child");
  if (node.contains("childNamed")) lintNamed(node["childNamed"], at + "/childNamed");
  if (node.contains("descendantNamed")) lintNamed(node["descendantNamed"], at + "/descendantNamed");
  if (node.contains("eachChild")) lintNode(node["eachChild"], at + "/eachChild");
  if (node.contains("parent")) lintNode(node["parent"], at + "/parent");
  if (node.contains("fields")) {
    const json& types = node["fields"];
    if (!types.is_object()) throw RuleError(at + "/fields", "expected an object of component type: fields");
    for (const auto& [type, fields] : types.items()) {
      const std::string typeAt = at + "/fields/" + type;
      if (!fields.is_object()) throw RuleError(typeAt, "expected an object of field: rule");
      for (const auto& [field, fieldRule] : fields.items()) {
        // The probe is looked up first, then the rule's own shape, and last the fields it is
        // compared with.
        lintFieldRef(type, field, typeAt + "/" + field);
        lintFieldRule(fieldRule, typeAt + "/" + field);
        lintFieldPairs(type, fieldRule, typeAt + "/" + field);
      }
    }
  }
  if (node.contains("childNamesFrom")) {
    const json& from = node["childNamesFrom"];
    const std::string fromAt = at + "/childNamesFrom";
    // Unlike the keys of a node, all three of "find", "type" and "field" are required. Whether the
    // object named by "find" exists is not tested here, as no scene is loaded yet.
    allowOnly(from, fromAt, {"find", "type", "field", "why"});
    for (const char* key : {"find", "type", "field"}) {
      if (!from.contains(key)) throw RuleError(fromAt, std::string("missing \"") + key + "\"");
      expectText(from[key], fromAt + "/" + key);
    }
    lintFieldRef(from["type"], from["field"], fromAt);
  }
}

// The ways a check can pick its objects. lintCheck spells the same names out in its error message,
// so the two have to change together.
const char* const kSelectors[] = {"find", "path", "tag", "named", "withComponent"};

// A check is a selector plus rules. With "find" or "path" the rules stand directly in the check;
// with the other selectors they go under "each", beside limits on how many objects match.
void lintCheck(const json& check, const std::string& at) {
  if (!check.is_object()) throw RuleError(at, "expected an object");
  int selectors = 0;
  std::string selector;
  for (const char* s : kSelectors)
    if (check.contains(s)) {
      ++selectors;
      selector = s;
    }
  // Both none and several are refused: a check with "find" and "tag" counts 2. Past this point
  // `selector` holds the only one present.
  if (selectors != 1)
    throw RuleError(at, "expected exactly one of \"find\", \"path\", \"tag\", \"named\", \"withComponent\"");
  expectText(check[selector], at + "/" + selector);
  const bool single = selector == "find" || selector == "path";
  // Works on a copy so keys can be struck off as they are dealt with; fromText stores the
  // untouched original, selector included.
  json node = check;
  node.erase(selector);
  if (node.contains("whenTagged")) expectText(node["whenTagged"], at + "/whenTagged");
  node.erase("whenTagged");
  if (single) {
    if (node.contains("optional") && !node["optional"].is_boolean()) throw RuleError(at + "/optional", "expected true or false");
    node.erase("optional");
    lintNode(node, at);
    return;
  }
  // A node rule such as "active" placed beside "tag" is an unknown key here; it belongs under
  // "each".
  allowOnly(node, at, {"count", "activeOnly", "with", "each", "why"});
  if (node.contains("with")) expectTextList(node["with"], at + "/with");
  // Either an exact number or an object with "min", "max" or both; a bound may be left out.
  if (node.contains("count")) {
    const json& count = node["count"];
    if (count.is_object()) {
      allowOnly(count, at + "/count", {"min", "max"});
      for (const char* k : {"min", "max"})
        if (count.contains(k)) expectCount(count[k], at + "/count/" + k);
    } else {
      expectCount(count, at + "/count");
    }
  }
  if (node.contains("activeOnly") && !node["activeOnly"].is_boolean())
    throw RuleError(at + "/activeOnly", "expected true or false");
  if (node.contains("each")) lintNode(node["each"], at + "/each");
}

}  // namespace

// Returns a book only if the entire text passes; otherwise the result is empty and `error` names
// the source and the first mistake. On success `error` is left as it was.
std::optional<RuleBook> RuleBook::fromText(std::string_view text, const std::string& sourceName, std::string& error) {
  json doc;
  try {
    doc = json::parse(text, nullptr, true, /*ignore_comments=*/true);
  } catch (const json::parse_error& e) {
    error = sourceName + ": " + e.what();
    return std::nullopt;
  }
  try {
    allowOnly(doc, "", {"about", "sets", "groups"});
    // Sets are collected before any group is read, so their position in the file does not matter.
    std::map<std::string, std::vector<std::string>> sets;
    if (doc.contains("sets")) {
      if (!doc["sets"].is_object()) throw RuleError("/sets", "expected an object of name: scene names");
      for (const auto& [name, list] : doc["sets"].items()) {
        expectTextList(list, "/sets/" + name);
        sets[name] = list.get<std::vector<std::string>>();
      }
    }
    if (!doc.contains("groups") || !doc["groups"].is_array()) throw RuleError("/groups", "expected an array of groups");
    RuleBook book;
    for (std::size_t g = 0; g < doc["groups"].size(); ++g) {
      const json& group = doc["groups"][g];
      const std::string at = "/groups/" + std::to_string(g);
      allowOnly(group, at, {"name", "about", "scenes", "checks"});
      if (!group.contains("scenes")) throw RuleError(at, "missing \"scenes\"");
      expectTextList(group["scenes"], at + "/scenes");
      Group made;
      for (std::size_t s = 0; s < group["scenes"].size(); ++s) {
        const std::string name = group["scenes"][s];
        // Reading name[0] relies on expectTextList having refused empty names. "@rooms" stands for
        // the set "rooms"; anything else is taken as a scene name.
        if (name[0] != '@') {
          made.scenes.push_back(name);
          continue;
        }
        auto set = sets.find(name.substr(1));
        if (set == sets.end()) throw RuleError(at + "/scenes/" + std::to_string(s), "no scene set named " + name.substr(1));
        // The set's names are copied as they are, so an "@" name inside a set is not expanded
        // again. A scene listed both directly and through a set appears twice, which does no harm
        // because lookups only ask whether it is present.
        made.scenes.insert(made.scenes.end(), set->second.begin(), set->second.end());
      }
      if (!group.contains("checks") || !group["checks"].is_array()) throw RuleError(at + "/checks", "expected an array of checks");
      for (std::size_t c = 0; c < group["checks"].size(); ++c) {
        lintCheck(group["checks"][c], at + "/checks/" + std::to_string(c));
        // Copied into the group, since `doc` is gone once this function returns.
        made.checks.push_back(group["checks"][c]);
      }
      book.groups_.push_back(std::move(made));
    }
    return book;
  } catch (const RuleError& e) {
    // Only RuleError is caught here, so every lint step must test a value's type before converting
    // it.
    error = sourceName + ": " + e.what();
    return std::nullopt;
  }
}

std::optional<RuleBook> RuleBook::fromFile(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open the rules file";
    return std::nullopt;
  }
  std::stringstream text;
  // An empty file leaves the text empty, and fromText then reports it as a parse error.
  text << in.rdbuf();
  return fromText(text.str(), path, error);
}

// Gives the checks in file order, group by group, and nothing for a scene no group names. The
// pointers lead into this book, so it must outlive them.
std::vector<const json*> RuleBook::checksFor(std::string_view sceneName) const {
  std::vector<const json*> out;
  for (const Group& g : groups_)
    if (std::find(g.scenes.begin(), g.scenes.end(), sceneName) != g.scenes.end())
      for (const json& c : g.checks) out.push_back(&c);
  return out;
}

// True as soon as a group names the scene, even one whose list of checks is empty, so it can hold
// while checksFor returns nothing.
bool RuleBook::covers(std::string_view sceneName) const {
  return std::any_of(groups_.begin(), groups_.end(), [&](const Group& g) {
    return std::find(g.scenes.begin(), g.scenes.end(), sceneName) != g.scenes.end();
  });
}

}  // namespace validate
