#pragma once
// The phone's services for the engine on Android, reached through the game's activity
// (android/app/src/main/java/com/castlebright/game/CastlebrightActivity.java). Built only for
// Android (the platform library adds the file there). Main thread.
#include <string>

namespace engine::platform::android {

// Opens an https address (a store page) in the app that claims it; false when none does or the
// activity is gone. Meant for engine::net::setLinkOpener.
bool openLink(const std::string& url);
// One rumble of the vibration motor; nothing on a device without one.
void vibrate(int milliseconds, float strength);
// Shows or hides the advert slot over the game (a mobile network's banner).
void showAdSlot(bool shown);

}  // namespace engine::platform::android
