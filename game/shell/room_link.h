#pragma once
// RoomLink: the little the scene loader and the HUD need of the room controller
// (`Level1Manager`). The controller lives in the room library, which builds on this one, so it
// cannot be named here; instead its library fills the link in once, from a static registration
// in its .cpp:
//   game::roomLink = {[] { return Level1Manager::Instance.alive(); },
//                     [] { return Level1Manager::Instance->PuzzleButton; },
//                     [] { return Level1Manager::Instance->Loading; }};
// Until then, and while no room controller is alive, the link reports no room. Main thread only.
#include "engine/core/scene_object.h"

namespace game {

struct RoomLink {
  // The controller of the room in play is alive.
  bool (*exists)() = nullptr;
  // Its portrait button (`PuzzleButton`); only asked while exists() is true. May be unset.
  engine::SceneObject (*puzzleButton)() = nullptr;
  // Its `Loading` flag (a navigation button has started a scene change); only asked while
  // exists() is true.
  bool (*isLoading)() = nullptr;

  bool roomExists() const { return exists && exists(); }
};

inline RoomLink roomLink;

}  // namespace game
