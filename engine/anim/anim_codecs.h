#pragma once
// How scene data names the anim module's assets, for describe() tables: include this (after or
// instead of engine/core/registry_impl.h) in the .cpp that declares a field of these types.
//   AnimClipRef        "CoinFlip" (a file in <contentDir>/anims), an inline clip object, or null
//   ControllerRef  "PrincessController", an inline controller object, or null
//   Curve          [[0, 0], [0.3, 1, "smooth"], [1, 0]] or a number (constant)
// A named file that is missing or broken logs one line and leaves the field empty, so the scene
// still loads; a malformed inline value is an error of the scene file itself.
#include "engine/anim/animation_clip.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/curve.h"
#include "engine/core/registry_impl.h"

namespace engine {

template <>
struct FieldCodec<AnimClipRef> {
  static constexpr bool supported = true;
  static const char* typeName() { return "clip"; }
  static void load(AnimClipRef& out, const nlohmann::json& j, LoadContext& ctx);
  static void remap(AnimClipRef&, const RemapTable&) {}
};

template <>
struct FieldCodec<ControllerRef> {
  static constexpr bool supported = true;
  static const char* typeName() { return "controller"; }
  static void load(ControllerRef& out, const nlohmann::json& j, LoadContext& ctx);
  static void remap(ControllerRef&, const RemapTable&) {}
};

template <>
struct FieldCodec<Curve> {
  static constexpr bool supported = true;
  static const char* typeName() { return "curve"; }
  static void load(Curve& out, const nlohmann::json& j, LoadContext& ctx);
  static void remap(Curve&, const RemapTable&) {}
};

}  // namespace engine
