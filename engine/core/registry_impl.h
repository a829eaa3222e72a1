/*
 * Turns each describe() table into a TypeInfo whose fields and methods are type-erased functions.
 * TypeBuilder captures member pointers and takes load and remap from the field type's FieldCodec
 * and the reading from its FieldInspector. ENGINE_REGISTER defines staticType() through buildType,
 * and a static AutoRegister calls it at start-up so the type reaches the Registry. Reference
 * codecs finish late: they give LoadContext a callback that holds the field's address, so a
 * component must stay in place until those have run. Copying takes two steps in a fixed order,
 * copy and then remap, since copy brings over the old ids.
 */
#pragma once
// TypeBuilder, the field codecs and the field inspectors: include in the .cpp that writes a
// describe() table.
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <nlohmann/json.hpp>
#include <type_traits>

#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/core/sequence.h"

namespace engine {

// How a field type is read from scene data, copied and remapped. Specialise for new field types
// (assets do, in their own modules).
template <class F, class Enable = void>
struct FieldCodec {
  // An unlisted field type lands here, and the static_assert in TypeBuilder turns that into a
  // readable compile error. The Enable parameter lets one specialisation cover a whole family,
  // such as the integers.
  static constexpr bool supported = false;
};

namespace detail {
template <class F>
void copyPlain(const F& src, F& dst) {
  dst = src;
}
inline bool isNumber(const nlohmann::json& j) { return j.is_number(); }
// Accepts from 2 to N numbers and leaves the rest of out as the caller set it. A bad element stops
// the read after earlier ones were written, so callers pass a temporary and assign the field only
// on success.
template <int N>
bool readFloats(const nlohmann::json& j, float* out, LoadContext& ctx, const char* expected) {
  if (!j.is_array() || j.size() < 2 || j.size() > static_cast<std::size_t>(N)) {
    ctx.error(expected);
    return false;
  }
  for (std::size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) {
      ctx.error(expected);
      return false;
    }
    out[i] = j[i].get<float>();
  }
  return true;
}
}  // namespace detail

template <>
struct FieldCodec<bool> {
  static constexpr bool supported = true;
  static const char* typeName() { return "bool"; }
  static void load(bool& out, const nlohmann::json& j, LoadContext& ctx) {
    // Besides true and false, the whole numbers 0 and 1 are taken; 2 and 1.0 are errors.
    if (j.is_boolean()) out = j.get<bool>();
    else if (j.is_number_integer() && (j.get<std::int64_t>() == 0 || j.get<std::int64_t>() == 1))
      out = j.get<std::int64_t>() == 1;
    else ctx.error("true or false");
  }
  static void remap(bool&, const RemapTable&) {}
};

template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_integral_v<F> && !std::is_same_v<F, bool>>> {
  static constexpr bool supported = true;
  static const char* typeName() { return "int"; }
  static void load(F& out, const nlohmann::json& j, LoadContext& ctx) {
    // Whole numbers only, and only those the field can hold: 1e19 or 3000000000 in an int field
    // is an error, not a wrapped or undefined value.
    using Limits = std::numeric_limits<F>;
    // The library reports unsigned values as integers too, so this test must come first: a value
    // above the signed 64-bit maximum would change sign if read as int64_t below.
    if (j.is_number_unsigned()) {
      if (const auto v = j.get<std::uint64_t>(); std::in_range<F>(v)) {
        out = static_cast<F>(v);
        return;
      }
    } else if (j.is_number_integer()) {
      if (const auto v = j.get<std::int64_t>(); std::in_range<F>(v)) {
        out = static_cast<F>(v);
        return;
      }
    } else if (j.is_number_float()) {
      const double d = j.get<double>();
      // Both bounds are powers of two, so they are exact as doubles.
      const double lo = static_cast<double>(Limits::min());
      // Adding 1 to max() directly would overflow, and a 64-bit max() is not exact as a double.
      // Halving first avoids both: for a 32-bit int, 2147483647 / 2 + 1 is 1073741824, and doubled
      // it is 2147483648.
      const double hiExclusive = static_cast<double>(Limits::max() / 2 + 1) * 2.0;
      // The range is tested before the cast, since casting a double the type cannot hold is
      // undefined. 5.0 and 1e3 pass, 5.5 fails the trunc test, and NaN fails every comparison.
      if (d >= lo && d < hiExclusive && d == std::trunc(d)) {
        out = static_cast<F>(d);
        return;
      }
    }
    ctx.error("an integer");
  }
  static void remap(F&, const RemapTable&) {}
};

template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_floating_point_v<F>>> {
  static constexpr bool supported = true;
  static const char* typeName() { return "float"; }
  static void load(F& out, const nlohmann::json& j, LoadContext& ctx) {
    // Whole numbers are welcome here, so a scene may write 90 for a float field.
    if (j.is_number()) out = j.get<F>();
    else ctx.error("a number");
  }
  static void remap(F&, const RemapTable&) {}
};

template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_enum_v<F>>> {
  static constexpr bool supported = true;
  static const char* typeName() { return "enum"; }
  static void load(F& out, const nlohmann::json& j, LoadContext& ctx) {
    // The test covers the range of int, not the enumerators: a number that the enum does not name
    // is stored as it is.
    if (j.is_number_integer() && std::in_range<int>(j.get<std::int64_t>())) out = static_cast<F>(j.get<int>());
    else ctx.error("an integer (enum value)");
  }
  static void remap(F&, const RemapTable&) {}
};

template <>
struct FieldCodec<std::string> {
  static constexpr bool supported = true;
  static const char* typeName() { return "text"; }
  static void load(std::string& out, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_string()) out = j.get<std::string>();
    else ctx.error("a string");
  }
  static void remap(std::string&, const RemapTable&) {}
};

template <>
struct FieldCodec<Vec2> {
  static constexpr bool supported = true;
  static const char* typeName() { return "Vec2"; }
  static void load(Vec2& out, const nlohmann::json& j, LoadContext& ctx) {
    float v[2] = {0, 0};
    // readFloats reports a bad element itself, so the else branch speaks up only for a wrong
    // shape; otherwise one mistake would be recorded twice.
    if (j.is_array() && j.size() == 2 && detail::readFloats<2>(j, v, ctx, "an array of 2 numbers")) out = {v[0], v[1]};
    else if (!(j.is_array() && j.size() == 2)) ctx.error("an array of 2 numbers");
  }
  static void remap(Vec2&, const RemapTable&) {}
};

template <>
struct FieldCodec<Vec3> {
  static constexpr bool supported = true;
  static const char* typeName() { return "Vec3"; }
  static void load(Vec3& out, const nlohmann::json& j, LoadContext& ctx) {
    // Two numbers are enough, and z then becomes 0 rather than keeping its earlier value: [3, 4]
    // loads as (3, 4, 0).
    float v[3] = {0, 0, 0};
    if (detail::readFloats<3>(j, v, ctx, "an array of 2 or 3 numbers")) out = {v[0], v[1], v[2]};
  }
  static void remap(Vec3&, const RemapTable&) {}
};

// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> {
  static constexpr bool supported = true;
  static const char* typeName() { return "Color"; }
  static void load(Color& out, const nlohmann::json& j, LoadContext& ctx);
  static void remap(Color&, const RemapTable&) {}
};

template <>
struct FieldCodec<SceneObject> {
  static constexpr bool supported = true;
  static const char* typeName() { return "object"; }
  static void load(SceneObject& out, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_null()) {
      out = SceneObject{};
      return;
    }
    // The field keeps its current value until the callback runs, and the captured reference must
    // still be valid then.
    ctx.deferObject(j, [&out](SceneObject g) { out = g; });
  }
  // An id outside the copied tree maps to itself, so a copy goes on pointing at the same outside
  // object, while references within the tree move to the new one.
  static void remap(SceneObject& g, const RemapTable& t) { g = SceneObject(t.map(g.id())); }
};

template <class T>
struct FieldCodec<Ref<T>> {
  static constexpr bool supported = true;
  static const char* typeName() { return "ref"; }
  static void load(Ref<T>& out, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_null()) {
      out = Ref<T>{};
      return;
    }
    std::string wanted;
    // A class without staticType() leaves the wanted name empty. The name is only passed along;
    // the dynamic_cast below decides, so a component of a class derived from T is accepted too.
    if constexpr (requires { T::staticType(); }) wanted = T::staticType().name;
    ctx.deferComponent(j, wanted, [&out](Component* c) {
      auto* t = dynamic_cast<T*>(c);
      if (!t) return false;
      out = Ref<T>(t);
      return true;
    });
  }
  static void remap(Ref<T>& r, const RemapTable& t) { r = Ref<T>(t.map(r.id())); }
};

template <>
struct FieldCodec<Binding> {
  static constexpr bool supported = true;
  static const char* typeName() { return "binding"; }
  static void load(Binding& out, const nlohmann::json& j, LoadContext& ctx);
  static void remap(Binding& b, const RemapTable& t) { b.target = SceneObject(t.map(b.target.id())); }
};

template <class F>
struct FieldCodec<std::vector<F>> {
  static constexpr bool supported = FieldCodec<F>::supported;
  static const char* typeName() { return "list"; }
  static void load(std::vector<F>& out, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_array()) {
      ctx.error("an array");
      return;
    }
    // Elements may be filled later (references), so the vector is sized once and never resized.
    out.clear();
    out.resize(j.size());
    // A bad element keeps its default value and the loop goes on, so one load reports the errors
    // of all elements.
    for (std::size_t i = 0; i < j.size(); ++i) FieldCodec<F>::load(out[i], j[i], ctx);
  }
  static void remap(std::vector<F>& v, const RemapTable& t) {
    for (auto& e : v) FieldCodec<F>::remap(e, t);
  }
};

// Fixed-size arrays: a scene array of exactly N values.
template <class F, std::size_t N>
struct FieldCodec<std::array<F, N>> {
  // Support follows the element type, which lets lists and arrays nest to any depth as long as the
  // innermost type has a codec.
  static constexpr bool supported = FieldCodec<F>::supported;
  static const char* typeName() { return "array"; }
  static void load(std::array<F, N>& out, const nlohmann::json& j, LoadContext& ctx) {
    // A wrong length leaves the whole array untouched. With the right length, elements load
    // straight into the field, where their addresses stay fixed for late references.
    if (!j.is_array() || j.size() != N) {
      ctx.error("an array of " + std::to_string(N) + " values");
      return;
    }
    for (std::size_t i = 0; i < N; ++i) FieldCodec<F>::load(out[i], j[i], ctx);
  }
  static void remap(std::array<F, N>& a, const RemapTable& t) {
    for (auto& e : a) FieldCodec<F>::remap(e, t);
  }
};

// How one value of a field type reads for inspection (FieldInfo::inspect). Lists and arrays of
// these are read element by element. A field type without an inspector is still described; only
// inspecting it is refused. Specialise for new field types that have a natural reading.
template <class F, class Enable = void>
struct FieldInspector {
  static constexpr bool supported = false;
};

template <>
struct FieldInspector<bool> {
  static constexpr bool supported = true;
  static FieldElement element(bool v) { return v; }
};

// Whole numbers, floating-point numbers and enums (by their number) all read as numbers.
template <class F>
struct FieldInspector<F, std::enable_if_t<(std::is_arithmetic_v<F> || std::is_enum_v<F>) && !std::is_same_v<F, bool>>> {
  static constexpr bool supported = true;
  // A double holds whole numbers exactly only up to 2^53, so larger 64-bit values may read back
  // rounded: 9007199254740993 shows as 9007199254740992.
  static FieldElement element(F v) {
    if constexpr (std::is_enum_v<F>) return static_cast<double>(static_cast<std::underlying_type_t<F>>(v));
    else return static_cast<double>(v);
  }
};

template <>
struct FieldInspector<std::string> {
  static constexpr bool supported = true;
  static FieldElement element(const std::string& v) { return v; }
};

template <>
struct FieldInspector<Vec2> {
  static constexpr bool supported = true;
  static FieldElement element(Vec2 v) { return std::vector<double>{v.x, v.y}; }
};

template <>
struct FieldInspector<Vec3> {
  static constexpr bool supported = true;
  static FieldElement element(Vec3 v) { return std::vector<double>{v.x, v.y, v.z}; }
};

template <>
struct FieldInspector<Color> {
  static constexpr bool supported = true;
  static FieldElement element(Color c) { return std::vector<double>{c.r, c.g, c.b, c.a}; }
};

template <>
struct FieldInspector<SceneObject> {
  static constexpr bool supported = true;
  // A handle to a destroyed object is replaced by an empty one, so readers need not tell "unset"
  // from "gone".
  static FieldElement element(SceneObject g) { return g.alive() ? g : SceneObject{}; }
};

template <class T>
struct FieldInspector<Ref<T>> {
  static constexpr bool supported = true;
  static FieldElement element(const Ref<T>& r) {
    // The reference is resolved at the moment of reading, and what is shown is the object that
    // holds the component, not the component itself.
    Component* c = resolveComponent(r.id());
    return c ? c->object() : SceneObject{};
  }
};

namespace detail {
template <class F>
struct ListOf {
  static constexpr bool isList = false;
};
template <class F>
struct ListOf<std::vector<F>> {
  static constexpr bool isList = true;
  using Element = F;
};
template <class F, std::size_t N>
struct ListOf<std::array<F, N>> {
  static constexpr bool isList = true;
  using Element = F;
};

// Whether a field of type F can be inspected: a plain value with an inspector, or a list or
// array of such values.
template <class F>
constexpr bool inspectable() {
  // Only one level is unwrapped. A list of lists has a codec but no inspector, so it loads and
  // copies while its inspect stays empty.
  if constexpr (ListOf<F>::isList) return FieldInspector<typename ListOf<F>::Element>::supported;
  else return FieldInspector<F>::supported;
}

template <class F>
FieldValue inspectValue(const F& value) {
  FieldValue out;
  if constexpr (ListOf<F>::isList) {
    // Set even when there are no entries, which is how an empty list differs from a plain value,
    // whose elements vector has exactly one entry.
    out.isList = true;
    for (const auto& e : value) out.elements.push_back(FieldInspector<typename ListOf<F>::Element>::element(e));
  } else {
    out.elements.push_back(FieldInspector<F>::element(value));
  }
  return out;
}
}  // namespace detail

// MethodArg conversions for calls by name.
namespace detail {
// Declared but not defined, so an argument type missing from the list below cannot compile.
template <class A>
struct ArgOf;
template <>
struct ArgOf<void> {
  static constexpr ArgKind kind = ArgKind::None;
};
template <>
struct ArgOf<int> {
  static constexpr ArgKind kind = ArgKind::Int;
};
template <>
struct ArgOf<float> {
  static constexpr ArgKind kind = ArgKind::Float;
};
template <>
struct ArgOf<bool> {
  static constexpr ArgKind kind = ArgKind::Bool;
};
template <>
struct ArgOf<std::string> {
  static constexpr ArgKind kind = ArgKind::Text;
};
template <>
struct ArgOf<SceneObject> {
  static constexpr ArgKind kind = ArgKind::Object;
};
int argAsInt(const MethodArg& a, std::string_view method);
float argAsFloat(const MethodArg& a, std::string_view method);
bool argAsBool(const MethodArg& a, std::string_view method);
std::string argAsText(const MethodArg& a, std::string_view method);
SceneObject argAsObject(const MethodArg& a, std::string_view method);
template <class A>
A convertArg(const MethodArg& a, std::string_view method) {
  // The last branch takes whatever is left as an object, which holds only because
  // TypeBuilder::method() has already restricted the argument types.
  if constexpr (std::is_same_v<A, int>) return argAsInt(a, method);
  else if constexpr (std::is_same_v<A, float>) return argAsFloat(a, method);
  else if constexpr (std::is_same_v<A, bool>) return argAsBool(a, method);
  else if constexpr (std::is_same_v<A, std::string>) return argAsText(a, method);
  else return argAsObject(a, method);
}
void startSequenceOn(Component& c, Sequence s, const std::string& name);
template <class R>
inline constexpr bool kSupportedReturn = std::is_same_v<R, void> || std::is_same_v<R, Sequence>;
}  // namespace detail

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  // A plain field, read from scene data and copied with its object.
  template <class F>
  TypeBuilder& field(const char* name, F T::*member) {
    static_assert(FieldCodec<F>::supported, "this field type cannot be read from scene data");
    FieldInfo f;
    f.name = name;
    f.typeName = FieldCodec<F>::typeName();
    // The downcast is unchecked, so a FieldInfo may be used only on a component whose own type
    // lists it. It also holds for entries added through inherit(), where T is a base of the real
    // class.
    f.load = [member](Component& c, const nlohmann::json& j, LoadContext& ctx) {
      FieldCodec<F>::load(static_cast<T&>(c).*member, j, ctx);
    };
    // Plain assignment: references in the copy still carry the source's ids until remap runs.
    // Calling remap first would be useless, as this would overwrite its result.
    f.copy = [member](const Component& src, Component& dst) {
      static_cast<T&>(dst).*member = static_cast<const T&>(src).*member;
    };
    f.remap = [member](Component& c, const RemapTable& t) { FieldCodec<F>::remap(static_cast<T&>(c).*member, t); };
    // Otherwise inspect stays an empty std::function, and calling that throws, so callers must
    // test it first.
    if constexpr (detail::inspectable<F>())
      f.inspect = [member](const Component& c) { return detail::inspectValue(static_cast<const T&>(c).*member); };
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // A field behind a getter and a setter (engine components that must react to a change).
  // Plain values only: references are resolved after the read, into the member itself.
  template <class F, class G, class S>
  TypeBuilder& property(const char* name, G getter, S setter) {
    static_assert(FieldCodec<F>::supported, "this property type cannot be read from scene data");
    // load reads into a local that is gone when it returns, so a reference resolved later would
    // write to dead memory. The value_type test catches lists and arrays; std::string has one as
    // well and is let through by name.
    static_assert(!std::is_same_v<F, SceneObject> && !std::is_same_v<F, Binding> && (std::is_same_v<F, std::string> || !requires { typename F::value_type; }),
                  "references, bindings and lists are fields, not properties");
    FieldInfo f;
    f.name = name;
    f.typeName = FieldCodec<F>::typeName();
    f.load = [setter](Component& c, const nlohmann::json& j, LoadContext& ctx) {
      F value{};
      // After a content error value is still F{}, and the setter runs with it; the error itself
      // has been recorded in ctx.
      FieldCodec<F>::load(value, j, ctx);
      (static_cast<T&>(c).*setter)(value);
    };
    // Goes through the setter, not the member, so the destination reacts to the copied value just
    // as it does to a loaded one.
    f.copy = [getter, setter](const Component& src, Component& dst) {
      (static_cast<T&>(dst).*setter)((static_cast<const T&>(src).*getter)());
    };
    f.remap = [](Component&, const RemapTable&) {};
    // F is named explicitly so that a getter returning a reference or a convertible type is still
    // read as the declared property type.
    if constexpr (detail::inspectable<F>())
      f.inspect = [getter](const Component& c) { return detail::inspectValue<F>((static_cast<const T&>(c).*getter)()); };
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // A method callable by name: void() or void(int | float | bool | std::string | SceneObject),
  // or the same returning a Sequence (a call by name starts it as a timed sequence).
  template <class R>
  TypeBuilder& method(const char* name, R (T::*fn)()) {
    static_assert(detail::kSupportedReturn<R>, "methods called by name return void or Sequence");
    // For a Sequence the method is called first and its result then handed to startSequenceOn,
    // which throws if the component is not a Behaviour. The name is copied into the lambda because
    // the sequence is started under it.
    add(name, ArgKind::None, std::is_same_v<R, Sequence>, [fn, n = std::string(name)](Component& c, const MethodArg&) {
      if constexpr (std::is_same_v<R, Sequence>) detail::startSequenceOn(c, (static_cast<T&>(c).*fn)(), n);
      else (static_cast<T&>(c).*fn)();
    });
    return *this;
  }
  template <class R, class A>
  TypeBuilder& method(const char* name, R (T::*fn)(A)) {
    using Arg = std::remove_cvref_t<A>;
    // Arg has const and reference stripped, so a method taking const std::string& counts as one
    // taking a string. Const member functions do not match this parameter and cannot be
    // registered.
    static_assert(detail::kSupportedReturn<R>, "methods called by name return void or Sequence");
    static_assert(std::is_same_v<Arg, int> || std::is_same_v<Arg, float> || std::is_same_v<Arg, bool> ||
                      std::is_same_v<Arg, std::string> || std::is_same_v<Arg, SceneObject>,
                  "methods called by name take no argument or one int, float, bool, string or SceneObject");
    add(name, detail::ArgOf<Arg>::kind, std::is_same_v<R, Sequence>,
        [fn, n = std::string(name)](Component& c, const MethodArg& a) {
          // Converted before the call, so an argument that does not fit throws without the method
          // having run.
          Arg value = detail::convertArg<Arg>(a, n);
          if constexpr (std::is_same_v<R, Sequence>) detail::startSequenceOn(c, (static_cast<T&>(c).*fn)(value), n);
          else (static_cast<T&>(c).*fn)(value);
        });
    return *this;
  }

  // Adds the fields and methods of a registered base class.
  template <class B>
  TypeBuilder& inherit() {
    static_assert(std::is_base_of_v<B, T>);
    // A second builder over the same TypeInfo appends the base's entries to T's, while name,
    // create and callbacks remain T's own. The base's describe() may call inherit() in turn, which
    // brings in the whole chain.
    TypeBuilder<B> b(info_);
    B::describe(b);
    return *this;
  }

 private:
  void add(const char* name, ArgKind kind, bool seq, std::function<void(Component&, const MethodArg&)> call) {
    MethodInfo m;
    m.name = name;
    m.arg = kind;
    m.startsSequence = seq;
    m.call = std::move(call);
    info_.methods.push_back(std::move(m));
  }
  TypeInfo& info_;
};

namespace detail {
template <class T>
const TypeInfo& buildType(const char* name) {
  // One static per T, so the name given by the first call stays. It is a separate static from
  // described because its address must be final before the Registry stores it.
  static TypeInfo info = [name] {
    TypeInfo i;
    i.name = name;
    // An abstract class gets no create, so code that builds components by name must check for an
    // empty function.
    if constexpr (!std::is_abstract_v<T>) i.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    i.callbacks = T::template engineCallbacks<T>();
    i.cppType = &typeid(T);
    return i;
  }();
  // Runs once, with the entry added only after describe() has filled it. describe() must not call
  // T::staticType(): entering a static's initialisation again from within itself is undefined.
  static bool described = [] {
    TypeBuilder<T> b(info);
    T::describe(b);
    Registry::instance().add(info);
    return true;
  }();
  (void)described;
  return info;
}
// Exists for its constructor: a namespace-scope instance for each registered type runs
// staticType() during static initialisation, before any code has asked for the type.
struct AutoRegister {
  explicit AutoRegister(const TypeInfo& (*fn)()) { fn(); }
};
}  // namespace detail

}  // namespace engine

// Defines the registry entry of T under the name `Name` (a string). Use in T's namespace.
#define ENGINE_REGISTER_AS(T, Name)                                                             \
  const ::engine::TypeInfo& T::staticType() { return ::engine::detail::buildType<T>(Name); }    \
  namespace {                                                                                   \
  const ::engine::detail::AutoRegister engineAutoRegister_##T{&T::staticType};                  \
  }
// The registered name is the class name as written, so Spinner becomes "Spinner". T is also pasted
// into a variable name, so it must be a plain identifier without "::".
#define ENGINE_REGISTER(T) ENGINE_REGISTER_AS(T, #T)
