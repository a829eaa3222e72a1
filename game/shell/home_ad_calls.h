#pragma once
// Calls into the ad service for the home screen, made only when that service exists. The service
// objects (`AdsService`, `AdsManager`) are optional singletons of their own part of the game; the
// home screen reaches them by their registered type name, so it builds and runs without them.
#include <string_view>

namespace game {

// Calls `method` (no argument) on the first component on an active object whose registered type is
// `typeName`; a failure inside is logged as one line. Returns false, and does nothing, when there
// is none. Main thread; cost: one walk over the objects of the world.
bool callAdsService(std::string_view typeName, std::string_view method);

}  // namespace game
