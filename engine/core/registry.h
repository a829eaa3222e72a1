#pragma once
// The type registry: every component type declares its fields and methods by name in one
// describe() table next to the class. The scene loader fills fields from it, copying an object
// copies the described fields, scripted sessions read field values through it, and delayed
// calls, tween completions and bindings call methods through it. Declaring a field of a type the
// registry cannot read, or a method with a signature it cannot call, fails to compile (see
// registry_impl.h).
//
// In a header:                          In the .cpp:
//   class Spinner : public Behaviour {    #include "engine/core/registry_impl.h"
//     ENGINE_COMPONENT(Spinner)           void Spinner::describe(TypeBuilder<Spinner>& t) {
//    public:                                t.field("speed", &Spinner::speed)
//     float speed = 90;                      .method("Reverse", &Spinner::Reverse);
//     void Reverse();                      }
//   };                                    ENGINE_REGISTER(Spinner)
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace engine {

// The optional argument of a call by name (bindings, tween completions, delayed calls).
using MethodArg = std::variant<std::monostate, int, float, bool, std::string, SceneObject>;
enum class ArgKind { None, Int, Float, Bool, Text, Object };
const char* argKindName(ArgKind kind);

// Old-to-new ids while an object tree is copied, so references inside the copy point into it.
struct RemapTable {
  std::unordered_map<ObjectId, ObjectId> objects;
  std::unordered_map<ComponentId, ComponentId> components;
  ObjectId map(ObjectId id) const {
    auto it = objects.find(id);
    return it == objects.end() ? id : it->second;
  }
  ComponentId map(ComponentId id) const {
    auto it = components.find(id);
    return it == components.end() ? id : it->second;
  }
};

// What the scene loader offers a field while it reads one value.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  // Records a content error at the value being read; `expected` says what was expected there
  // ("a number", "an array of 3 numbers"). The load fails after the whole file was checked.
  virtual void error(const std::string& expected) = 0;
  // An object reference, resolved once the whole scene or prefab exists.
  virtual void deferObject(const nlohmann::json& value, std::function<void(SceneObject)> assign) = 0;
  // A component reference; `accept` returns true for a component of the wanted type.
  virtual void deferComponent(const nlohmann::json& value, std::string wantedType,
                              std::function<bool(Component*)> accept) = 0;
};

// One element of a field's value as an inspector sees it: a flag, a number (whole numbers and
// enums too), a text, the numbers of a vector or colour in order (x,y[,z] or r,g,b,a), or an
// object (a component reference stands for its component's object; empty when unset or gone).
using FieldElement = std::variant<bool, double, std::string, std::vector<double>, SceneObject>;

// A field's value at one moment: one element for a plain field, one per entry for a list or an
// array (none when it is empty).
struct FieldValue {
  bool isList = false;
  std::vector<FieldElement> elements;
};

struct FieldInfo {
  std::string name;
  std::string typeName;  // "float", "Vec3", "object", "ref<Text>", "list<binding>", ...
  std::function<void(Component&, const nlohmann::json&, LoadContext&)> load;
  std::function<void(const Component&, Component&)> copy;
  std::function<void(Component&, const RemapTable&)> remap;
  // The value now, for inspection (scripted sessions print it). Empty for a field type that has
  // no inspector (FieldInspector in registry_impl.h): such a field loads and copies, but cannot
  // be read this way.
  std::function<FieldValue(const Component&)> inspect;
};

struct MethodInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  bool startsSequence = false;  // the method returns a timed sequence; a call starts it
  // Raises EngineError when the argument does not fit.
  std::function<void(Component&, const MethodArg&)> call;
};

class Behaviour;
class BoxCollider;

// The behaviour callbacks a type overrides, one bit each. The engine lists a behaviour for a
// callback only when its type overrides it, so the frame and the trigger contacts never visit a
// behaviour for a callback it leaves empty.
namespace callback {
inline constexpr std::uint16_t kFirstFrame = 1u << 0;
inline constexpr std::uint16_t kFrame = 1u << 1;
inline constexpr std::uint16_t kPhysicsStep = 1u << 2;
inline constexpr std::uint16_t kTriggerBegin = 1u << 3;
inline constexpr std::uint16_t kTriggerStay = 1u << 4;
inline constexpr std::uint16_t kTriggerEnd = 1u << 5;
inline constexpr std::uint16_t kPointer = 1u << 6;  // pressed, dragged or released
inline constexpr std::uint16_t kAll = 0x7F;
inline constexpr int kKinds = 7;
}  // namespace callback

struct TypeInfo {
  std::string name;
  std::function<std::unique_ptr<Component>()> create;  // empty for abstract types
  // The callbacks the type overrides (callback::k...); every bit for a type that is not a
  // behaviour or whose overrides could not be told apart.
  std::uint16_t callbacks = callback::kAll;
  const std::type_info* cppType = nullptr;  // the C++ class the entry was made for
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  const FieldInfo* findField(std::string_view n) const;
  const MethodInfo* findMethod(std::string_view n) const;
};

class Registry {
 public:
  static Registry& instance();
  void add(const TypeInfo& type);
  const TypeInfo* find(std::string_view name) const;
  std::vector<const TypeInfo*> all() const;

 private:
  std::unordered_map<std::string, const TypeInfo*> types_;
};

// Calls a method by name on a component; raises EngineError if it has none or the argument does
// not fit.
void callMethod(Component& c, std::string_view method, const MethodArg& arg = {});

// Calls the method on every component of the object whose type declares it; returns how many
// were called. Errors inside are logged, one line each.
int callByName(SceneObject target, std::string_view method, const MethodArg& arg = {});

// A click-style binding from scene data: call `method` on the component of type `component` on
// `target`, with `arg` (or, when the binding has none, the caller's value such as a slider's).
struct Binding {
  SceneObject target;
  std::string component;
  std::string method;
  MethodArg arg;
  // Logs one line and returns false when the target, component or method is missing.
  bool call(const MethodArg& callerValue = {}) const;
};
// Calls every binding in order; one failing does not stop the others.
void callAll(const std::vector<Binding>& bindings, const MethodArg& callerValue = {});

template <class T>
class TypeBuilder;

}  // namespace engine

namespace engine::detail {
// Whether a callback is overridden below Behaviour: `&T::f` names the class that declares the
// one T uses. A name T overloads (so `&T::f` has no single type) counts as overridden.
template <class Self, class Signature>
constexpr bool overridden(auto pointerOf) {
  if constexpr (requires { pointerOf.template operator()<Self>(); })
    return !std::is_same_v<decltype(pointerOf.template operator()<Self>()), Signature>;
  else
    return true;
}
}  // namespace engine::detail

// The callback bits of T, computed inside the class so that private overrides are seen.
#define ENGINE_CALLBACK_BIT(fn, bit, ...)                                                       \
  (::engine::detail::overridden<Self, void (::engine::Behaviour::*)(__VA_ARGS__)>(              \
       []<class S>() -> decltype(&S::fn) { return &S::fn; })                                    \
       ? (bit)                                                                                  \
       : 0)

// Declares the registry hooks; put first in the class body. Leaves the access at public.
#define ENGINE_COMPONENT(T)                                                                     \
 public:                                                                                       \
  static const ::engine::TypeInfo& staticType();                                               \
  const ::engine::TypeInfo& type() const override { return staticType(); }                     \
  static void describe(::engine::TypeBuilder<T>& t);                                           \
  template <class Self = T>                                                                    \
  static constexpr std::uint16_t engineCallbacks() {                                           \
    namespace cb = ::engine::callback;                                                         \
    if constexpr (!std::is_base_of_v<::engine::Behaviour, Self>) {                             \
      return cb::kAll;                                                                         \
    } else {                                                                                   \
      return static_cast<std::uint16_t>(                                                       \
          ENGINE_CALLBACK_BIT(onFirstFrame, cb::kFirstFrame) | ENGINE_CALLBACK_BIT(onFrame, cb::kFrame) | \
          ENGINE_CALLBACK_BIT(onPhysicsStep, cb::kPhysicsStep) |                               \
          ENGINE_CALLBACK_BIT(onTriggerBegin, cb::kTriggerBegin, ::engine::BoxCollider&) |     \
          ENGINE_CALLBACK_BIT(onTriggerStay, cb::kTriggerStay, ::engine::BoxCollider&) |       \
          ENGINE_CALLBACK_BIT(onTriggerEnd, cb::kTriggerEnd, ::engine::BoxCollider&) |         \
          ENGINE_CALLBACK_BIT(onPointerPressed, cb::kPointer) |                                \
          ENGINE_CALLBACK_BIT(onPointerDragged, cb::kPointer) |                                \
          ENGINE_CALLBACK_BIT(onPointerReleased, cb::kPointer));                               \
    }                                                                                          \
  }                                                                                            \
                                                                                               \
 public:
