#pragma once
// The house adverts' list: a small JSON file, "house-ads.json", that the content host serves next
// to the feeds. It names the pictures and links the "house" network shows:
//   {
//     "banners":       [{"image": "https://host/house/banner.png", "link": "https://store/..."}],
//     "interstitials": [{"image": "house/full.png",               "link": "https://store/..."}]
//   }
// An image address without a scheme is taken on the content host, as every download is. Banners
// are wide strips drawn across the full width of the screen (1280 x 100 pixels suits it);
// interstitial pictures are fitted into the screen. Each load takes the next entry of its kind,
// round the list. A link that is not https is kept but never opened (the opener refuses it).
#include <string>
#include <string_view>
#include <vector>

namespace engine::ads {

struct HouseAd {
  std::string image;
  std::string link;
};

struct HouseAdsList {
  std::vector<HouseAd> banners;
  std::vector<HouseAd> interstitials;
};

inline constexpr std::string_view kHouseAdsListName = "house-ads.json";

// Reads the list. An entry without a text "image" is left out; the first such problem (or a text
// that is not a JSON object) is described in `error` (one line) and false is returned, with every
// good entry still in `out`.
bool parseHouseAdsList(std::string_view text, HouseAdsList& out, std::string& error);

}  // namespace engine::ads
