#pragma once
// The monkey: random pointer presses, drags and releases (on the screen and beyond its edges),
// back keys, waits, scene changes and time-scale changes over every scene of the content folder,
// all through one Hand, deterministic for a seed. It counts the scenes it saw, the error lines
// the game logged and the scenes it found stuck, and ends with one line:
//
//   monkey EVENTS events, SCENES scenes, ERRORS error lines, STUCK stuck
//
// Stuck: a scene in which nothing the monkey did changed anything for 60 s of game time while the
// scene had something to do.
//   - Changed anything: the scene's fingerprint moved: which objects exist and which of them are
//     active in the scene (a panel opening, a piece going, a hint appearing, a new scene). A
//     picture that only moves or waves on its own does not count, so an idle animation cannot
//     hide a dead screen.
//   - Something to do: an active, interactable button or an enabled collider that a finger
//     reaches: nothing in front of it takes the press (an advert or a panel over a room leaves
//     only its own buttons to do). A scene with none (a loading screen) is waiting, not stuck.
// The monkey aims two presses of three at such things, the rest anywhere.
// The monkey never presses the button that ends the game (the exit panel's yes): the game would
// be over there. The clock is game time, so a frozen time scale never makes a scene stuck; it starts again at
// every change and every scene change. Each stuck stretch is counted once and named on stderr.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "game/autoplay/hand.h"

namespace testers {

struct MonkeyResult {
  std::int64_t events = 0;
  int scenes = 0;  // distinct scenes seen
  int errors = 0;  // error lines the game logged
  int stuck = 0;
  std::string line() const;  // the closing line
};

// Plays `events` random events on the scenes named (the game's scenes: every .json of the
// content folder's scenes/). The Hand's session is already in its first scene. Stuck scenes go to
// `err`, one line each.
MonkeyResult runMonkey(game::autoplay::Hand& hand, std::int64_t events, std::uint64_t seed,
                       const std::vector<std::string>& scenes, std::ostream& err);

// The scenes of a content folder (scenes/*.json), sorted by name.
std::vector<std::string> contentScenes(const std::string& contentDir);

}  // namespace testers
