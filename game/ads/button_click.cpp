/*
 * Sends the click by type and method name through callFirstOfType.
 */
#include "game/ads/button_click.h"

#include "game/common/object_lookup.h"

namespace game {

void playButtonClick() { callFirstOfType(kSettingsManagerType, "BtnClickSnd"); }

}  // namespace game
