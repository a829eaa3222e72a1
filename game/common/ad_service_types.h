#pragma once
// The ad service's registered type names. The ad service (`AdsService`) and the ad manager
// (`AdsManager`) are optional singletons of the ads part of the game, which sits above the shell
// and the rooms; those reach them by these names (callFirstOfType in object_lookup.h) and call
// their operations by method name, so they build and run without them.
#include <string_view>

namespace game {

inline constexpr std::string_view kAdsServiceType = "AdsService";
inline constexpr std::string_view kAdsManagerType = "AdsManager";

}  // namespace game
