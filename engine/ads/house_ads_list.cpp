/*
 * Turns the text of the house adverts' list into banner and interstitial entries. Reading goes on
 * past a bad entry or a kind that is not a list, and only the first problem is described.
 */
#include "engine/ads/house_ads_list.h"

#include <nlohmann/json.hpp>

namespace engine::ads {

// `error` must come in empty: it is not cleared here, and the result is simply whether it is still
// empty at the end.
bool parseHouseAdsList(std::string_view text, HouseAdsList& out, std::string& error) {
  out = {};
  // With exceptions switched off, broken text comes back as a discarded value.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "the house-ads list is not a JSON object";
    return false;
  }
  auto read = [&](const char* key, std::vector<HouseAd>& into) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_array()) {
      if (error.empty()) error = std::string("the house-ads list's \"") + key + "\" is not a list";
      return;
    }
    for (std::size_t i = 0; i < it->size(); ++i) {
      const nlohmann::json& entry = (*it)[i];
      // Only an object is searched; another kind of entry takes end() here and is turned away by
      // the first test below.
      const auto image = entry.is_object() ? entry.find("image") : entry.end();
      if (!entry.is_object() || image == entry.end() || !image->is_string() || image->get<std::string>().empty()) {
        if (error.empty())
          error = std::string("the house-ads list's ") + key + "[" + std::to_string(i) + "] has no \"image\" text";
        continue;
      }
      HouseAd ad{image->get<std::string>(), {}};
      if (auto link = entry.find("link"); link != entry.end() && link->is_string()) ad.link = link->get<std::string>();
      into.push_back(std::move(ad));
    }
  };
  read("banners", out.banners);
  read("interstitials", out.interstitials);
  return error.empty();
}

}  // namespace engine::ads
