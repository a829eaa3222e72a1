/*
 * Reads clip, controller and curve fields from scene JSON. For clips and controllers the JSON type
 * picks the way: null clears the field, a string is loaded by name and an object is parsed in
 * place.
 */
#include "engine/anim/anim_codecs.h"

namespace engine {

void FieldCodec<AnimClipRef>::load(AnimClipRef& out, const nlohmann::json& j, LoadContext& ctx) {
  if (j.is_null()) {
    out = nullptr;
  } else if (j.is_string()) {
    out = loadClip(j.get<std::string>());
  } else if (j.is_object()) {
    std::string error;
    // A failed parse leaves the field null, and its reason goes into the reported error.
    out = parseClip(j, "", "inline clip", error);
    if (!out) ctx.error("a valid clip (" + error + ")");
  } else {
    ctx.error("a clip name or an inline clip object");
  }
}

void FieldCodec<ControllerRef>::load(ControllerRef& out, const nlohmann::json& j, LoadContext& ctx) {
  if (j.is_null()) {
    out = nullptr;
  } else if (j.is_string()) {
    out = loadController(j.get<std::string>());
  } else if (j.is_object()) {
    std::string error;
    out = parseController(j, "", "inline controller", error);
    if (!out) ctx.error("a valid controller (" + error + ")");
  } else {
    ctx.error("a controller name or an inline controller object");
  }
}

void FieldCodec<Curve>::load(Curve& out, const nlohmann::json& j, LoadContext& ctx) {
  std::string error;
  // Curves have no named form, so every value, a string or null included, goes to the parser.
  if (!parseCurve(j, "curve", out, error)) ctx.error("a curve (" + error + ")");
}

}  // namespace engine
