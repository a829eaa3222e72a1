#pragma once
// Sorting layers: the first key of draw order (then the order in the layer, then depth). A layer
// is an int; scene data may give it as a number or as one of these names:
//   "Background" = -1, "Default" = 0, "Foreground" = 1, "UI" = 2
// Higher layers draw later (on top) and win pointer picking.
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

namespace engine {

class LoadContext;
struct RemapTable;

struct SortingLayer {
  int id = 0;
  constexpr SortingLayer() = default;
  constexpr SortingLayer(int layer) : id(layer) {}  // NOLINT: a layer is its number
  constexpr operator int() const { return id; }     // NOLINT
};

// The layer a name stands for, or nothing for an unknown name.
std::optional<int> sortingLayerFromName(std::string_view name);
// The name of a layer id ("Default" for 0), or "" for an id without a name.
std::string_view sortingLayerName(int id);

template <class F, class Enable>
struct FieldCodec;
template <>
struct FieldCodec<SortingLayer, void> {
  static constexpr bool supported = true;
  static const char* typeName() { return "sortingLayer"; }
  // An integer or a layer name; anything else is a content error.
  static void load(SortingLayer& out, const nlohmann::json& j, LoadContext& ctx);
  static void remap(SortingLayer&, const RemapTable&) {}
};

}  // namespace engine
