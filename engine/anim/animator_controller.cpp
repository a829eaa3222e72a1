/*
 * Turns controller JSON into a shared AnimatorController in which states and parameters are
 * referred to by index. Parameters are read first, then all states, then the default state and the
 * transitions, because later parts look up names from earlier ones; a transition may therefore
 * name any state in the file. The first content error ends the parse with a null result, so the
 * indices in a finished controller are in range and Animator uses them without checking. Text and
 * named files both end in parseController(), and named controllers are shared through a cache.
 */
#include "engine/anim/animator_controller.h"

#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/anim/anim_json.h"
#include "engine/platform/log.h"

namespace engine {

namespace {
std::unordered_map<std::string, ControllerRef>& controllerCache() {
  static std::unordered_map<std::string, ControllerRef> cache;
  return cache;
}

// Appends the state only once all its fields have passed.
bool readState(AnimJsonReader& r, const nlohmann::json& j, const std::string& at, AnimatorController& c) {
  if (!j.is_object()) return r.fail(at, "expected a state {\"name\": ..., \"clip\": ...}");
  if (!r.onlyKeys(j, at, {"name", "clip", "speed", "loop"})) return false;
  AnimatorState s;
  if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
    return r.fail(at + "/name", "expected a state name");
  s.name = j["name"].get<std::string>();
  // findState() returns the first match, so a second state of the same name could never be reached
  // by name.
  if (c.findState(s.name) >= 0) return r.fail(at + "/name", "a second state named \"" + s.name + "\"");
  if (j.contains("clip")) {
    const auto& cj = j["clip"];
    if (cj.is_string()) {
      s.clip = loadClip(cj.get<std::string>());  // a missing clip has logged its own line
    } else if (cj.is_object()) {
      std::string error;
      // An inline clip takes the state's name, and its error is reported under this state's path.
      s.clip = parseClip(cj, s.name, "inline clip", error);
      if (!s.clip) return r.fail(at + "/clip", error);
    } else if (!cj.is_null()) {
      return r.fail(at + "/clip", "expected a clip name or an inline clip");
    }
  }
  if (j.contains("speed")) {
    // Speed 0 is allowed and holds the state at its first pose.
    if (!j["speed"].is_number() || j["speed"].get<double>() < 0)
      return r.fail(at + "/speed", "expected a speed (0 or more)");
    s.speed = j["speed"].get<float>();
  }
  // Needs the clip read above. An explicit "loop" then overrides it: a ping-pong clip with "loop":
  // false plays forward once and holds its last pose.
  s.loop = s.clip && (s.clip->wrap == WrapMode::Loop || s.clip->wrap == WrapMode::PingPong);
  if (j.contains("loop")) {
    if (!j["loop"].is_boolean()) return r.fail(at + "/loop", "expected true or false");
    s.loop = j["loop"].get<bool>();
  }
  c.states.push_back(std::move(s));
  return true;
}

// Sorts the result into `any` or `own`, so the caller can join the two groups while each keeps its
// file order.
bool readTransition(AnimJsonReader& r, const nlohmann::json& j, const std::string& at, AnimatorController& c,
                    std::vector<AnimatorTransition>& any, std::vector<AnimatorTransition>& own) {
  if (!j.is_object()) return r.fail(at, "expected a transition {\"from\": ..., \"to\": ...}");
  if (!r.onlyKeys(j, at, {"from", "to", "when", "exitTime"})) return false;
  AnimatorTransition t;
  if (!j.contains("from") || !j["from"].is_string())
    return r.fail(at + "/from", "expected a state name or \"any\"");
  const std::string from = j["from"].get<std::string>();
  // "any" leaves `from` at -1. The word is taken before state names are searched, so a state
  // called "any" cannot be named as a source here.
  if (from != "any") {
    t.from = c.findState(from);
    if (t.from < 0) return r.fail(at + "/from", "no state named \"" + from + "\"");
  }
  if (!j.contains("to") || !j["to"].is_string()) return r.fail(at + "/to", "expected a state name");
  t.to = c.findState(j["to"].get<std::string>());
  if (t.to < 0) return r.fail(at + "/to", "no state named \"" + j["to"].get<std::string>() + "\"");
  // Without "when" the condition list stays empty and holds at once, leaving only the exit time,
  // if there is one, to delay the transition.
  if (j.contains("when")) {
    if (!j["when"].is_object()) return r.fail(at + "/when", "expected {\"Parameter\": true | false, ...}");
    for (auto it = j["when"].begin(); it != j["when"].end(); ++it) {
      const int p = c.findParameter(it.key());
      if (p < 0) return r.fail(at + "/when/" + it.key(), "no parameter named \"" + it.key() + "\"");
      if (!it.value().is_boolean()) return r.fail(at + "/when/" + it.key(), "expected true or false");
      t.conditions.push_back({p, it.value().get<bool>()});
    }
  }
  if (j.contains("exitTime")) {
    if (!j["exitTime"].is_number() || j["exitTime"].get<double>() < 0)
      return r.fail(at + "/exitTime", "expected a fraction of the clip (0 or more)");
    t.hasExitTime = true;
    t.exitTime = j["exitTime"].get<float>();
  }
  (t.from < 0 ? any : own).push_back(std::move(t));
  return true;
}
}  // namespace

// Exact, case-sensitive match; the result stays valid for the controller's life because its lists
// do not change after parsing.
int AnimatorController::findState(std::string_view stateName) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == stateName) return static_cast<int>(i);
  return -1;
}

int AnimatorController::findParameter(std::string_view parameter) const {
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i] == parameter) return static_cast<int>(i);
  return -1;
}

ControllerRef parseController(const nlohmann::json& j, std::string name, const std::string& source,
                              std::string& error) {
  AnimJsonReader r(source);
  auto c = std::make_shared<AnimatorController>();
  c->name = std::move(name);
  // Hands the reader's message to the caller, so r must have recorded a failure before this runs.
  auto failed = [&]() -> ControllerRef {
    error = r.error();
    return nullptr;
  };
  if (!j.is_object()) {
    r.fail("", "expected a controller object {\"states\": [...], \"transitions\": [...]}");
    return failed();
  }
  if (!r.onlyKeys(j, "", {"name", "parameters", "defaultState", "states", "transitions"})) return failed();
  if (j.contains("parameters")) {
    if (!j["parameters"].is_object()) {
      r.fail("/parameters", "expected {\"Name\": false, ...}");
      return failed();
    }
    // The two lists grow together, so defaults[i] belongs to parameters[i]. nlohmann::json
    // iterates object keys in sorted order, not file order: "Walk" written before "Run" still gets
    // index 1, and "Run" index 0.
    for (auto it = j["parameters"].begin(); it != j["parameters"].end(); ++it) {
      if (!it.value().is_boolean()) {
        r.fail("/parameters/" + it.key(), "expected true or false (the start value)");
        return failed();
      }
      c->parameters.push_back(it.key());
      c->defaults.push_back(it.value().get<bool>());
    }
  }
  // At least one state is required because defaultState is 0 unless the file names another.
  if (!j.contains("states") || !j["states"].is_array() || j["states"].empty()) {
    r.fail("/states", "expected a non-empty array of states");
    return failed();
  }
  for (std::size_t i = 0; i < j["states"].size(); ++i)
    if (!readState(r, j["states"][i], "/states/" + std::to_string(i), *c)) return failed();
  if (j.contains("defaultState")) {
    const auto& d = j["defaultState"];
    // A value that is not a string becomes -1 too, so it shares the error for an unknown name.
    c->defaultState = d.is_string() ? c->findState(d.get<std::string>()) : -1;
    if (c->defaultState < 0) {
      r.fail("/defaultState", "expected the name of one of the states");
      return failed();
    }
  }
  if (j.contains("transitions")) {
    if (!j["transitions"].is_array()) {
      r.fail("/transitions", "expected an array of transitions");
      return failed();
    }
    std::vector<AnimatorTransition> any, own;
    for (std::size_t i = 0; i < j["transitions"].size(); ++i)
      if (!readTransition(r, j["transitions"][i], "/transitions/" + std::to_string(i), *c, any, own)) return failed();
    // Animator takes the first transition that is due, so this order is the priority: Idle to
    // Talk, any to Idle, Talk to Idle in the file becomes any to Idle, Idle to Talk, Talk to Idle.
    c->transitions = std::move(any);
    c->transitions.insert(c->transitions.end(), own.begin(), own.end());
  }
  return c;
}

ControllerRef parseControllerText(std::string_view text, std::string name, std::string& error) {
  nlohmann::json j;
  // Built before `name` is moved away below; it labels error messages, for example "controller
  // Hero".
  const std::string source = name.empty() ? "controller" : "controller " + name;
  if (!parseAnimJson(text, source, j, error)) return nullptr;
  return parseController(j, std::move(name), source, error);
}

ControllerRef loadController(std::string_view name) {
  // Passes the path as the source, so content errors name the file.
  return loadAnimAsset(name, "controller", controllerCache(), [](const nlohmann::json& j, std::string n, const std::string& path,
                                                      std::string& error) { return parseController(j, std::move(n), path, error); });
}

// Drops only the cache's references; an Animator that holds a controller keeps it alive and goes
// on using it.
void unloadControllers() { controllerCache().clear(); }

}  // namespace engine
