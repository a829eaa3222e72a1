/*
 * Looks up described types by name and turns a method name plus a MethodArg into a real member
 * call. callByName and Binding::call choose components of a target and go through callMethod,
 * whose stored call converts the argument with the argAs helpers. A wrong name or argument throws
 * EngineError there: callByName catches and reports it, Binding::call runs under Engine::guarded,
 * and a direct caller of callMethod gets the exception. The colour and binding codecs sit here
 * too.
 */
#include "engine/core/registry.h"

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/registry_impl.h"
#include "engine/platform/log.h"

namespace engine {

const char* argKindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::None: return "no argument";
    case ArgKind::Int: return "an int";
    case ArgKind::Float: return "a float";
    case ArgKind::Bool: return "a bool";
    case ArgKind::Text: return "a string";
    case ArgKind::Object: return "an object";
  }
  return "?";
}

// The first entry with the name wins, so the place of inherit() in describe() decides which of two
// equal names is found. The pointer leads into the vector and would dangle if more fields were
// added.
const FieldInfo* TypeInfo::findField(std::string_view n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const MethodInfo* TypeInfo::findMethod(std::string_view n) const {
  for (auto& m : methods)
    if (m.name == n) return &m;
  return nullptr;
}

Registry& Registry::instance() {
  // Built on first use, since types register from static initialisers of other .cpp files, whose
  // order across files is not defined.
  static Registry r;
  return r;
}

// Keeps only the address, so the TypeInfo must outlive its entry; buildType passes a
// function-local static. A second type under the same name replaces the first.
void Registry::add(const TypeInfo& type) { types_[type.name] = &type; }

const TypeInfo* Registry::find(std::string_view name) const {
  auto it = types_.find(std::string(name));
  return it == types_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> Registry::all() const {
  std::vector<const TypeInfo*> out;
  for (auto& [name, t] : types_) out.push_back(t);
  return out;
}

void callMethod(Component& c, std::string_view method, const MethodArg& arg) {
  // type() is virtual, so a base class's methods are found only where the derived describe()
  // pulled them in with inherit().
  const MethodInfo* m = c.type().findMethod(method);
  if (!m) throw EngineError(c.type().name + " has no method " + std::string(method));
  m->call(c, arg);
}

int callByName(SceneObject target, std::string_view method, const MethodArg& arg) {
  if (!target) return 0;
  int called = 0;
  // Ids are taken before any call, because a called method may destroy components or change the
  // list being walked. Each id is resolved again just before its turn.
  std::vector<ComponentId> ids;
  for (Component* c : target.components()) ids.push_back(c->id());
  Engine& e = Engine::current();
  for (ComponentId id : ids) {
    Component* c = e.component(id);
    if (!c || !c->type().findMethod(method)) continue;
    // Counted before the call, so a method that throws still adds to the result.
    ++called;
    // The error text is built only on failure: messages go out every frame from value tweens.
    try {
      callMethod(*c, method, arg);
    } catch (const std::exception& ex) {
      e.reportError(c->type().name + "." + std::string(method) + " on " + e.describeObject(target.id()), ex.what());
    } catch (...) {
      e.reportError(c->type().name + "." + std::string(method) + " on " + e.describeObject(target.id()), "unknown error");
    }
  }
  return called;
}

bool Binding::call(const MethodArg& callerValue) const {
  Engine& e = Engine::current();
  if (!target) {
    log::error("binding " + component + "." + method + ": its target object is missing");
    return false;
  }
  // Only the first match is called. A type name must match exactly, so a derived type does not
  // count; without one, the first component that has the method is taken.
  for (Component* c : target.components()) {
    if (!component.empty() && c->type().name != component) continue;
    if (component.empty() && !c->type().findMethod(method)) continue;
    const MethodArg& a = std::holds_alternative<std::monostate>(arg) ? callerValue : arg;
    ComponentId id = c->id();
    return e.guarded("binding " + component + "." + method + " on " + e.describeObject(target.id()), [&] {
      Component* live = e.component(id);
      if (live) callMethod(*live, method, a);
    });
  }
  log::error("binding " + component + "." + method + ": " + e.describeObject(target.id()) + " has no " +
             (component.empty() ? "behaviour with method " + method : component));
  return false;
}

void callAll(const std::vector<Binding>& bindings, const MethodArg& callerValue) {
  // Copy first: a binding may change the list it came from (by loading a scene or destroying).
  std::vector<Binding> copy = bindings;
  for (const Binding& b : copy) b.call(callerValue);
}

namespace detail {
namespace {
[[noreturn]] void badArg(std::string_view method, const char* wanted) {
  throw EngineError("method " + std::string(method) + " expects " + wanted);
}
}  // namespace
// A float loses its fraction toward zero, so 2.9 gives 2 and -2.9 gives -2.
int argAsInt(const MethodArg& a, std::string_view m) {
  if (auto* i = std::get_if<int>(&a)) return *i;
  if (auto* f = std::get_if<float>(&a)) return static_cast<int>(*f);
  if (auto* b = std::get_if<bool>(&a)) return *b ? 1 : 0;
  badArg(m, "an int argument");
}
float argAsFloat(const MethodArg& a, std::string_view m) {
  if (auto* f = std::get_if<float>(&a)) return *f;
  if (auto* i = std::get_if<int>(&a)) return static_cast<float>(*i);
  badArg(m, "a float argument");
}
bool argAsBool(const MethodArg& a, std::string_view m) {
  if (auto* b = std::get_if<bool>(&a)) return *b;
  if (auto* i = std::get_if<int>(&a)) return *i != 0;
  badArg(m, "a bool argument");
}
std::string argAsText(const MethodArg& a, std::string_view m) {
  if (auto* s = std::get_if<std::string>(&a)) return *s;
  if (auto* i = std::get_if<int>(&a)) return std::to_string(*i);
  badArg(m, "a string argument");
}
SceneObject argAsObject(const MethodArg& a, std::string_view m) {
  if (auto* g = std::get_if<SceneObject>(&a)) return *g;
  badArg(m, "an object argument");
}
void startSequenceOn(Component& c, Sequence s, const std::string& name) {
  auto* b = dynamic_cast<Behaviour*>(&c);
  if (!b) throw EngineError(c.type().name + " cannot run sequences");
  b->startSequence(std::move(s), name);
}
}  // namespace detail

void FieldCodec<Color>::load(Color& out, const nlohmann::json& j, LoadContext& ctx) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    auto hex = [](char ch) -> int {
      if (ch >= '0' && ch <= '9') return ch - '0';
      if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
      if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
      return -1;
    };
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      float v[4] = {1, 1, 1, 1};
      bool ok = true;
      // Each step reads two digits: i = 0 takes s[1] and s[2] into v[0], i = 2 takes s[3] and s[4]
      // into v[1]. "#ff8000" gives 1, 128/255 (about 0.502) and 0, with alpha left at 1.
      for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
        int hi = hex(s[i + 1]), lo = i + 2 < s.size() ? hex(s[i + 2]) : -1;
        if (hi < 0 || lo < 0) ok = false;
        else v[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
      }
      if (ok) {
        out = {v[0], v[1], v[2], v[3]};
        return;
      }
    }
    ctx.error("a colour \"#rrggbb\" or \"#rrggbbaa\"");
    return;
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    float v[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) {
        ctx.error("a colour [r, g, b] or [r, g, b, a] of numbers");
        return;
      }
      v[i] = j[i].get<float>();
    }
    out = {v[0], v[1], v[2], v[3]};
    return;
  }
  ctx.error("a colour [r, g, b], [r, g, b, a] or \"#rrggbb\"");
}

void FieldCodec<Binding>::load(Binding& out, const nlohmann::json& j, LoadContext& ctx) {
  // All checks run before out is touched. The string test on "behaviour" also protects j.value()
  // below, which throws on a value of another type instead of using the default.
  if (!j.is_object() || !j.contains("object") || !j.contains("method") || !j["method"].is_string() ||
      (j.contains("behaviour") && !j["behaviour"].is_string())) {
    ctx.error("a binding {\"object\": ..., \"behaviour\": \"Type\", \"method\": \"Name\", \"arg\": optional}");
    return;
  }
  out.method = j["method"].get<std::string>();
  out.component = j.value("behaviour", std::string());
  if (j.contains("arg")) {
    const auto& a = j["arg"];
    // is_number() is also true for whole numbers, so they are tested first: 3 becomes an int and
    // 3.0 a float.
    if (a.is_boolean()) out.arg = a.get<bool>();
    else if (a.is_number_integer()) out.arg = a.get<int>();
    else if (a.is_number()) out.arg = a.get<float>();
    else if (a.is_string()) out.arg = a.get<std::string>();
    else if (a.is_object() && a.contains("object")) {
      ctx.deferObject(a["object"], [&out](SceneObject g) { out.arg = g; });
    } else {
      ctx.error("a binding argument: a number, a bool, a string or {\"object\": ...}");
    }
  }
  // The callback keeps a reference to this binding and may run later, so the binding must not move
  // or be destroyed before references are resolved.
  ctx.deferObject(j["object"], [&out](SceneObject g) { out.target = g; });
}

}  // namespace engine
