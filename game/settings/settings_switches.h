#pragma once
// The two stored switches of the settings popup as the rest of the game consults them. They read
// the store each time, so a scene without the popup (the story) follows them too.
namespace game {

// Whether the small tutorial is on ("MiniTutor" reads 1): the rooms' hint circles and the
// story's tap-hint pointer show only then.
bool tutorialHintsOn();

// A short rumble for a reward (coins, a finished room) when vibration is on ("Vibrate" reads 1)
// and the device has a motor; nothing otherwise.
void rewardPulse();

}  // namespace game
