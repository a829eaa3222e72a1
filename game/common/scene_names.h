#pragma once
// The names of the game's scenes, compared as exact, case-sensitive strings. The room names
// double as the rooms' flags in the persistent store (progress_keys.h).
#include <array>
#include <string_view>

namespace game::scenes {

inline constexpr std::string_view kHome = "Home";                      // title screen
inline constexpr std::string_view kStory = "Story";                    // intro story
inline constexpr std::string_view kLevelSelection = "LevelSelection";  // room selection
inline constexpr std::string_view kLoad = "Load";                      // the boot scene
// Named by the settings popup's menu button only; the game has no such scene.
inline constexpr std::string_view kShop = "Shop";

// The eight rooms of the castle, one scene each.
inline constexpr std::array<std::string_view, 8> kRooms = {
    "Terrace", "LivingRoom", "BedRoom", "Library", "DiningRoom", "Kitchen", "WashRoom", "Garden"};

}  // namespace game::scenes
