#pragma once
// The game-wide button click: the settings controller's BtnClickSnd, reached by its registered
// type name so the ads part needs no link to the settings part. Nothing when the scene has no
// settings controller.
#include <string_view>

namespace game {

inline constexpr std::string_view kSettingsManagerType = "SettingsManager";

void playButtonClick();

}  // namespace game
