// Fills in the shell's link to the room controller (game/shell/room_link.h) when the room
// library loads, so the scene loader and the HUD see the room in play.
#include "game/shell/room_link.h"

#include "game/room/level1_manager.h"

namespace game {
namespace {

const bool linked = [] {
  roomLink = {[] { return Level1Manager::Instance.alive(); },
              [] { return Level1Manager::Instance->PuzzleButton; },
              [] { return Level1Manager::Instance->Loading; }};
  return true;
}();

}  // namespace
}  // namespace game
