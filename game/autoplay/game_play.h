#pragma once
// The whole game played by touch, as a child would: from the boot screen to the home screen, its
// story button, the story with each button tapped as it comes, its home button to the room
// selection, the first room's picture there, and then every room from entry to its reward card,
// the card's next button leading to the next room and, after the last, back to the selection.
#include <functional>
#include <string>

#include "game/autoplay/hand.h"
#include "game/autoplay/room_play.h"

namespace game::autoplay {

// A scene played to its end: the story or a room, the coins then and the game seconds it took.
struct SceneDone {
  std::string scene;
  int coins = 0;
  double seconds = 0;
};

// Plays from the scene the game is in (the boot screen, or any scene before the home screen);
// `done` hears of each scene finished. Throws Stuck when a scene cannot be finished.
void playGame(Hand& h, Checks& c, const std::function<void(const SceneDone&)>& done);

// Taps each of the story's buttons as it comes (never skip), until the story leaves for the
// room selection.
void playStory(Hand& h, Checks& c);

}  // namespace game::autoplay
