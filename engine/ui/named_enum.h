#pragma once
// Internal to engine/ui: reading the toolkit's enums from scene data by name ("radial360",
// "middleCenter") or by number, so scenes stay readable. Include only in .cpp files that write
// describe() tables, after registry_impl.h.
#include <nlohmann/json.hpp>
#include <span>
#include <string>

#include "engine/core/registry.h"

namespace engine::ui_detail {

template <class E>
struct EnumName {
  const char* name;
  E value;
};

// Fills `out` from a name in `names` or from an integer that is one of their values; anything
// else is a content error listing the names.
template <class E>
void loadNamedEnum(E& out, const nlohmann::json& j, LoadContext& ctx, std::span<const EnumName<E>> names) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    for (const auto& n : names)
      if (s == n.name) {
        out = n.value;
        return;
      }
  } else if (j.is_number_integer()) {
    const int v = j.get<int>();
    for (const auto& n : names)
      if (static_cast<int>(n.value) == v) {
        out = n.value;
        return;
      }
  }
  std::string expected = "one of";
  for (std::size_t i = 0; i < names.size(); ++i) expected += (i ? ", \"" : " \"") + std::string(names[i].name) + "\"";
  ctx.error(expected);
}

}  // namespace engine::ui_detail
