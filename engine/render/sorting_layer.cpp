/*
 * Translates sorting layers between names and numbers through one small table, and loads them from
 * JSON in either form. Names must match exactly, case included.
 */
#include "engine/render/sorting_layer.h"

#include <nlohmann/json.hpp>

#include "engine/core/registry.h"

namespace engine {

namespace {
struct NamedLayer {
  std::string_view name;
  int id;
};
constexpr NamedLayer kLayers[] = {{"Background", -1}, {"Default", 0}, {"Foreground", 1}, {"UI", 2}};
}  // namespace

std::optional<int> sortingLayerFromName(std::string_view name) {
  for (const auto& l : kLayers)
    if (l.name == name) return l.id;
  return std::nullopt;
}

std::string_view sortingLayerName(int id) {
  for (const auto& l : kLayers)
    if (l.id == id) return l.name;
  return {};
}

void FieldCodec<SortingLayer, void>::load(SortingLayer& out, const nlohmann::json& j, LoadContext& ctx) {
  if (j.is_number_integer()) {
    out = j.get<int>();
  } else if (j.is_string()) {
    // An unknown name is reported and leaves out as it was. Integers above are taken without a
    // table lookup, so 7 is accepted although it has no name.
    if (auto id = sortingLayerFromName(j.get<std::string>())) out = *id;
    else ctx.error("a sorting layer (a number, or Background, Default, Foreground or UI)");
  } else {
    ctx.error("a sorting layer (a number, or Background, Default, Foreground or UI)");
  }
}

}  // namespace engine
