/*
 * Applies one rule at a time to a loaded scene and records a breach for each condition that does
 * not hold. A check first picks its objects, by name, path, tag or component, and each is then
 * tested against a JSON node whose nested nodes lead on to children, descendants, parents and
 * objects held in component fields. Field values are read through the field probes. The object
 * list is taken once, at construction, so the scene has to be loaded before a checker is made.
 * Values are read from the JSON on trust, which relies on the rules having been checked
 * beforehand.
 */
#include "tools/validate/scene_checker.h"

#include <algorithm>
#include <utility>

#include "engine/core/registry.h"
#include "engine/physics/box_collider.h"
#include "tools/validate/field_probes.h"

namespace validate {

using engine::SceneObject;
using nlohmann::json;

namespace {

bool hasComponent(SceneObject object, const std::string& type) {
  for (engine::Component* c : object.components())
    if (c->type().name == type) return true;
  return false;
}

// Gives the first component whose type name matches exactly, or null. When an object carries two
// of the same type, only the first has its state and fields looked at.
engine::Component* componentOf(SceneObject object, const std::string& type) {
  for (engine::Component* c : object.components())
    if (c->type().name == type) return c;
  return nullptr;
}

// Searches depth first and never returns `root` itself. If the children are A and X, and A also
// holds an X, the one inside A is returned, because A's whole subtree is searched before the next
// child. An empty object means nothing was found.
SceneObject findBelow(SceneObject root, const std::string& name) {
  for (int i = 0; i < root.childCount(); ++i) {
    SceneObject child = root.child(i);
    if (child.name() == name) return child;
    if (SceneObject found = findBelow(child, name)) return found;
  }
  return {};
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

bool hasAll(SceneObject object, const std::vector<std::string>& types) {
  return std::all_of(types.begin(), types.end(), [&](const std::string& t) { return hasComponent(object, t); });
}

// "1 child", "3 children", "2 entries", "4 objects".
std::string plural(std::size_t n, const std::string& word) {
  if (n == 1) return "1 " + word;
  // The word is compared whole, so "active child" needs its own line below and does not fall under
  // "child". Any word whose plural is not just an added "s" needs a line here as well. Zero takes
  // the plural: "0 children".
  if (word == "child") return std::to_string(n) + " children";
  if (word == "active child") return std::to_string(n) + " active children";
  if (word == "entry") return std::to_string(n) + " entries";
  return std::to_string(n) + " " + word + "s";
}

}  // namespace

// `objects_` is a snapshot, so objects added to the engine later are not seen by select. `out` is
// kept by reference and must outlive the checker.
SceneChecker::SceneChecker(engine::Engine& engine, std::string file, std::vector<Breach>& out)
    : engine_(engine), file_(std::move(file)), out_(out), objects_(engine.allObjects()) {}

// Only records the breach; callers go on with their remaining tests, so one run can report several
// faults of the same object.
void SceneChecker::fail(std::string object, std::string what) {
  out_.push_back({file_, std::move(object), std::move(what)});
}

// "/Room/Door/Handle" loses its leading slash, then splits into the root name "Room" and the rest
// "Door/Handle", which findChild resolves. Roots may share a name: if one lacks the rest of the
// path, the search moves on to the next. A path without a further slash is the root alone.
SceneObject SceneChecker::resolvePath(const std::string& path) const {
  std::string rest = path.starts_with('/') ? path.substr(1) : path;
  const std::size_t slash = rest.find('/');
  const std::string rootName = rest.substr(0, slash);
  for (SceneObject root : engine_.roots()) {
    if (root.name() != rootName) continue;
    if (slash == std::string::npos) return root;
    if (SceneObject found = root.findChild(rest.substr(slash + 1))) return found;
  }
  return {};
}

// A selector other than "tag" or "named" is taken as a component lookup. Matches keep the order of
// `objects_`, which run relies on when it takes the first one.
std::vector<SceneObject> SceneChecker::select(const std::string& selector, const std::string& value,
                                             bool activeOnly) const {
  std::vector<SceneObject> out;
  for (SceneObject o : objects_) {
    if (activeOnly && !o.activeInScene()) continue;
    const bool match = selector == "tag"     ? o.tag() == value
                       : selector == "named" ? o.name() == value
                                             : hasComponent(o, value);
    if (match) out.push_back(o);
  }
  return out;
}

// There are two forms. With "find" or "path" the check concerns a single object and returns early;
// otherwise it concerns a set of objects, which may be counted and tested one by one.
void SceneChecker::run(const json& check) {
  // A check for what goes with a kind of object applies only where the scene has one.
  if (check.contains("whenTagged") && select("tag", check["whenTagged"], true).empty()) return;
  if (check.contains("find") || check.contains("path")) {
    const bool byName = check.contains("find");
    const std::string wanted = byName ? check["find"] : check["path"];
    SceneObject object;
    if (byName) {
      // The game finds active objects by name; an object that must be active is looked for the
      // same way, so an inactive namesake earlier in the scene does not hide the real one.
      const bool mustBeActive = check.value("active", false);
      std::vector<SceneObject> named = select("named", wanted, mustBeActive);
      if (!named.empty()) object = named.front();
      // The second search ignores activity and serves to tell an inactive object from an absent
      // one. It comes before the "optional" test, so an optional object that exists only in
      // inactive form is still a breach.
      if (!object && mustBeActive && !select("named", wanted, false).empty()) {
        fail(wanted, "is inactive, but the game finds it by name among active objects");
        return;
      }
    } else {
      object = resolvePath(wanted);
    }
    if (!object) {
      if (!check.value("optional", false)) fail(wanted, byName ? "missing: no object has this name" : "missing: no object at this path");
      return;
    }
    // The check itself is the node, so keys such as "active" or "components" stand right beside
    // "find" or "path".
    checkObject(object, check);
    return;
  }
  // `check` is const, and reading an absent key of a const json is undefined, so a check without
  // "tag" or "named" must have "withComponent".
  std::string selector = check.contains("tag") ? "tag" : check.contains("named") ? "named" : "withComponent";
  const std::string value = check[selector];
  std::vector<SceneObject> found = select(selector, value, check.value("activeOnly", false));
  std::string having;
  if (check.contains("with")) {
    const auto types = check["with"].get<std::vector<std::string>>();
    // Narrows the set before it is counted, so "count" applies to objects that have all the listed
    // components. The types A and B also add " with A and B" to the label.
    std::erase_if(found, [&](SceneObject o) { return !hasAll(o, types); });
    for (const std::string& t : types) having += (having.empty() ? " with " : " and ") + t;
  }
  const std::string label = (selector == "tag"     ? "tag " + quoted(value)
                             : selector == "named" ? "objects named " + quoted(value)
                                                   : "component " + value) +
                            having;
  if (check.contains("count")) {
    const json& count = check["count"];
    // A plain number sets both bounds: 2 means exactly two. An object may leave either side open:
    // {"min": 2} allows two or more, {"max": 3} allows zero to three.
    const std::size_t min = count.is_object() ? count.value("min", std::size_t{0}) : count.get<std::size_t>();
    const std::size_t max = count.is_object() ? count.value("max", SIZE_MAX) : min;
    const std::string has = plural(found.size(), "object") + (selector == "tag" ? " tagged" : selector == "named" ? "" : " with it");
    if (found.size() < min || found.size() > max) {
      // Names only the bound that was broken. With min 1 and max 3, finding none gives "at least
      // 1" and finding five gives "at most 3".
      std::string want = min == max            ? "exactly " + std::to_string(min)
                         : found.size() < min  ? "at least " + std::to_string(min)
                                               : "at most " + std::to_string(max);
      fail(label, has + ", needs " + want);
    }
  }
  // An empty set passes here without a word; a rule that needs the objects to exist must say so
  // with "count".
  if (check.contains("each"))
    for (SceneObject o : found) checkObject(o, check["each"]);
}

// Each key is an independent test, and an absent key asks nothing. Recursion always passes a node
// nested inside this one, so it ends with the rule's own nesting, even where "parent" climbs back
// up or fields refer to each other in a circle.
void SceneChecker::checkObject(SceneObject object, const json& node) {
  const std::string path = object.path();
  if (node.contains("name") && object.name() != node["name"].get<std::string>())
    fail(path, "should be named " + quoted(node["name"]));
  if (node.contains("nameIn")) {
    const auto names = node["nameIn"].get<std::vector<std::string>>();
    if (std::find(names.begin(), names.end(), object.name()) == names.end())
      fail(path, "its name is not one the game knows here");
  }
  if (node.contains("active") && object.activeInScene() != node["active"].get<bool>())
    fail(path, node["active"].get<bool>() ? "is inactive at start, but must be active" : "is active at start, but must be inactive");
  if (node.contains("tagged") && object.tag() != node["tagged"].get<std::string>())
    fail(path, "is tagged " + quoted(object.tag()) + ", needs " + quoted(node["tagged"]));
  if (node.contains("components"))
    for (const std::string type : node["components"])
      if (!hasComponent(object, type))
        fail(path, "has no " + type + (engine::Registry::instance().find(type) ? "" : " (no such component type is built yet)"));
  // Both lists require the component to exist: one that is missing breaks "componentsOff" too,
  // rather than counting as off.
  for (const char* key : {"componentsOn", "componentsOff"}) {
    if (!node.contains(key)) continue;
    const bool on = std::string_view(key) == "componentsOn";
    for (const std::string type : node[key]) {
      const engine::Component* c = componentOf(object, type);
      if (!c)
        fail(path, "has no " + type);
      else if (c->enabled() != on)
        fail(path, "its " + type + " starts " + (on ? "off" : "on") + ", but must start " + (on ? "on" : "off"));
    }
  }
  if (node.contains("trigger")) {
    const bool wanted = node["trigger"].get<bool>();
    engine::Ref<engine::BoxCollider> box = object.get<engine::BoxCollider>();
    if (!box)
      fail(path, "has no BoxCollider");
    else if (box->isTrigger() != wanted)
      fail(path, std::string("its BoxCollider ") + (wanted ? "is not a trigger" : "is a trigger") + ", but must " +
                     (wanted ? "be one" : "not be one"));
  }
  const std::size_t children = static_cast<std::size_t>(object.childCount());
  if (node.contains("minActiveChildren")) {
    std::size_t active = 0;
    for (int i = 0; i < object.childCount(); ++i)
      if (object.child(i).activeFlag()) ++active;
    const std::size_t wanted = node["minActiveChildren"].get<std::size_t>();
    if (active < wanted)
      fail(path, "has " + plural(active, "active child") + ", needs at least " + std::to_string(wanted));
  }
  if (node.contains("childCount") && children != node["childCount"].get<std::size_t>())
    fail(path, "has " + plural(children, "child") + ", needs exactly " + std::to_string(node["childCount"].get<std::size_t>()));
  if (node.contains("minChildren") && children < node["minChildren"].get<std::size_t>())
    fail(path, "has " + plural(children, "child") + ", needs at least " + std::to_string(node["minChildren"].get<std::size_t>()));
  if (node.contains("child"))
    for (const auto& [key, sub] : node["child"].items()) {
      // JSON keys are strings, so the index is parsed; it counts from zero, and stoul throws on
      // text that is not a number. With two children, key "2" is reported as missing before
      // child() is asked for it.
      const std::size_t index = std::stoul(key);
      if (index >= children)
        fail(path, "child " + key + " is missing (" + plural(children, "child") + ")");
      else
        checkObject(object.child(static_cast<int>(index)), sub);
    }
  if (node.contains("childNamed"))
    for (const auto& [name, sub] : node["childNamed"].items()) {
      // Looks at direct children only and stops at the first with the name; "descendantNamed"
      // below searches all depths.
      SceneObject child;
      for (int i = 0; i < object.childCount() && !child; ++i)
        if (object.child(i).name() == name) child = object.child(i);
      if (child)
        checkObject(child, sub);
      else
        fail(path, "has no child named " + quoted(name));
    }
  if (node.contains("descendantNamed"))
    for (const auto& [name, sub] : node["descendantNamed"].items()) {
      if (SceneObject below = findBelow(object, name))
        checkObject(below, sub);
      else
        fail(path, "has nothing named " + quoted(name) + " below it");
    }
  if (node.contains("eachChild"))
    for (int i = 0; i < object.childCount(); ++i) checkObject(object.child(i), node["eachChild"]);
  if (node.contains("parent")) {
    if (SceneObject parent = object.parent())
      checkObject(parent, node["parent"]);
    else
      fail(path, "has no parent, but must sit in one");
  }
  if (node.contains("fields")) checkFields(object, node["fields"]);
  if (node.contains("childNamesFrom")) checkChildNames(object, node["childNamesFrom"]);
}

void SceneChecker::checkFields(SceneObject object, const json& types) {
  const std::string path = object.path();
  for (const auto& [type, fields] : types.items()) {
    engine::Component* component = componentOf(object, type);
    if (!component) {
      fail(path, "has no " + type + " (its fields are checked)");
      continue;
    }
    for (const auto& [field, rawRule] : fields.items()) {
      // The lookup result is dereferenced untested, so each type and field pair in a rule must
      // have a probe.
      const FieldValue value = (*findFieldProbe(type, field))(*component);
      // The short form true becomes {"set": true}, so the tests below handle one shape. False
      // becomes {"set": false}, which asks nothing.
      const json fieldRule = rawRule.is_boolean() ? json{{"set", rawRule.get<bool>()}} : rawRule;
      const std::string name = type + "." + field;
      const std::size_t n = value.entries.size();
      if (fieldRule.contains("entries") && n != fieldRule["entries"].get<std::size_t>())
        fail(path, name + " has " + plural(n, "entry") + ", needs exactly " + std::to_string(fieldRule["entries"].get<std::size_t>()));
      if (fieldRule.contains("minEntries") && n < fieldRule["minEntries"].get<std::size_t>())
        fail(path, name + " has " + plural(n, "entry") + ", needs at least " + std::to_string(fieldRule["minEntries"].get<std::size_t>()));
      if (fieldRule.value("set", false)) {
        // The loop below has nothing to visit in an empty list, so without this line an empty list
        // would pass as set.
        if (value.list && n == 0) fail(path, name + " is empty");
        for (std::size_t i = 0; i < n; ++i)
          if (!value.entries[i].set)
            fail(path, name + (value.list ? " entry " + std::to_string(i) : "") + " is not set" +
                           (value.entries[i].label.empty() ? "" : ": " + value.entries[i].label));
      }
      if (fieldRule.contains("setEntries"))
        for (const std::size_t i : fieldRule["setEntries"].get<std::vector<std::size_t>>())
          if (i >= n || !value.entries[i].set) fail(path, name + " entry " + std::to_string(i) + (i >= n ? " is missing" : " is not set"));
      if (fieldRule.contains("entry"))
        for (const auto& [key, sub] : fieldRule["entry"].items()) {
          const std::size_t i = std::stoul(key);
          // With "setEntries" present, that list alone decides which entries must be set, and an
          // unlisted entry is tested only if it holds an object. Without it, an entry that has a
          // sub-check must hold one.
          if (i < n && value.entries[i].object) checkObject(value.entries[i].object, sub);
          else if (!fieldRule.contains("setEntries")) fail(path, name + " entry " + key + " is not set");
        }
      // Entries without an object are skipped, so this does not by itself demand that they are
      // filled.
      if (fieldRule.contains("each"))
        for (const FieldEntry& e : value.entries)
          if (e.object) checkObject(e.object, fieldRule["each"]);
      if (fieldRule.contains("sameCountAs")) {
        const std::string other = fieldRule["sameCountAs"];
        const std::size_t m = (*findFieldProbe(type, other))(*component).entries.size();
        if (m != n) fail(path, name + " has " + plural(n, "entry") + " but " + type + "." + other + " has " + plural(m, "entry"));
      }
      if (fieldRule.contains("sameNamesAs")) checkSameNames(path, type, field, fieldRule["sameNamesAs"], value, *component);
    }
  }
}

// Every object of `field` is named like an object of `other` and the other way round (a panel
// for each category button, a button for each panel).
void SceneChecker::checkSameNames(const std::string& path, const std::string& type, const std::string& field,
                                  const std::string& other, const FieldValue& value, const engine::Component& component) {
  const FieldValue otherValue = (*findFieldProbe(type, other))(component);
  // Entries without an object have no name to compare and are left out. Order and repeats do not
  // matter: A, A, B matches B, A.
  auto names = [](const FieldValue& v) {
    std::vector<std::string> out;
    for (const FieldEntry& e : v.entries)
      if (e.object) out.push_back(e.object.name());
    return out;
  };
  const std::vector<std::string> mine = names(value), theirs = names(otherValue);
  auto report = [&](const std::vector<std::string>& from, const std::string& fromField, const std::vector<std::string>& in,
                    const std::string& inField) {
    for (std::size_t i = 0; i < from.size(); ++i)
      if (std::find(in.begin(), in.end(), from[i]) == in.end())
        fail(path, type + "." + fromField + " entry " + std::to_string(i) + " is named " + quoted(from[i]) + ", like no entry of " +
                       type + "." + inField);
  };
  // Both directions are needed, since one pass would miss names that exist only on the other side.
  report(mine, field, theirs, other);
  report(theirs, other, mine, field);
}

void SceneChecker::checkChildNames(SceneObject object, const json& from) {
  const std::string owner = from["find"], type = from["type"], field = from["field"];
  const std::string source = type + "." + field + " on " + quoted(owner);
  engine::Component* component = nullptr;
  // Inactive owners count too, and a namesake without the component is passed over. If no object
  // has it, the last assignment leaves `component` null.
  for (SceneObject o : select("named", owner, false))
    if ((component = componentOf(o, type))) break;
  if (!component) {
    fail(object.path(), "its children are named after " + source + ", which does not exist");
    return;
  }
  const FieldValue value = (*findFieldProbe(type, field))(*component);
  const std::size_t children = static_cast<std::size_t>(object.childCount());
  if (value.entries.size() != children)
    fail(object.path(), "has " + plural(children, "child") + " but " + source + " has " + plural(value.entries.size(), "entry"));
  // A count mismatch does not end the check; the pairs both sides have are still compared by
  // position. For entries A, B and children A, C, child 1 is reported.
  for (std::size_t i = 0; i < std::min(children, value.entries.size()); ++i) {
    SceneObject child = object.child(static_cast<int>(i));
    const FieldEntry& e = value.entries[i];
    // An unset entry is a breach whatever the child is called, even if its label matches.
    if (!e.set || child.name() != e.label)
      fail(child.path(), "is named " + quoted(child.name()) + " but entry " + std::to_string(i) + " of " + source +
                             (e.set ? " is " + quoted(e.label) : " is not set" + (e.label.empty() ? "" : ": " + e.label)));
  }
}

}  // namespace validate
