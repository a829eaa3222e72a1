/*
 * Records named calls on a test behaviour and feeds JSON values to a component's described fields.
 * Fields are looked up by key in the component's type and loaded one by one, and errors gather in
 * a context that lives for a single call.
 */
#include "tests/engine/anim/anim_test_support.h"

#include <algorithm>

#include "engine/core/registry_impl.h"

namespace anim_test {

void Listener::describe(engine::TypeBuilder<Listener>& t) {
  t.method("Start", &Listener::Start)
      .method("Mid", &Listener::Mid)
      .method("End", &Listener::End)
      .method("Hit", &Listener::Hit)
      .method("Say", &Listener::Say)
      .method("Vanish", &Listener::Vanish);
}
ENGINE_REGISTER(Listener)

int Listener::count(const std::string& call) const {
  // Compares whole entries, argument included: "Hit7" does not count a "Hit8".
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

namespace {
// Keeps errors but drops deferred object and component references, so fields that point at other
// objects stay unresolved here.
class Context : public engine::LoadContext {
 public:
  std::vector<std::string> errors;
  void error(const std::string& expected) override { errors.push_back("expected " + expected); }
  void deferObject(const nlohmann::json&, std::function<void(engine::SceneObject)>) override {}
  void deferComponent(const nlohmann::json&, std::string, std::function<bool(engine::Component*)>) override {}
};
}  // namespace

std::vector<std::string> loadFields(engine::Component& component, const nlohmann::ordered_json& fields) {
  Context ctx;
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    const engine::FieldInfo* f = component.type().findField(it.key());
    if (!f) {
      ctx.errors.push_back("unknown field " + it.key());
      continue;
    }
    // Copied because the codec takes plain json, while the caller's ordered_json keeps the fields
    // in their written order.
    f->load(component, nlohmann::json(it.value()), ctx);
  }
  return ctx.errors;
}

}  // namespace anim_test
