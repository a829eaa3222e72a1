// The rooms' next move for the idle hint (game/shell/idle_hint.h): what a stuck child should do
// next in the stage the room is at, read from what the room shows now.
//   portrait   a loose piece onto the slot named like its picture
//   search     a hidden piece to tap
//   bin        the bin tool onto the dust bin, which opens the trash stage
//   trash      a trash item into the dust bin
//   cleaning   the tool on offer onto a spot it cleans (the brush onto dust, the wiper onto a
//              puddle)
// Nothing in the other stages.
#include <optional>

#include "engine/core/engine.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "game/room/drage.h"
#include "game/room/items_drag.h"
#include "game/room/level1_manager.h"
#include "game/shell/idle_hint.h"

namespace game {

namespace {

using engine::SceneObject;

std::string pictureOf(SceneObject piece) {
  if (engine::Ref<engine::Image> image = piece.get<engine::Image>()) return image->spriteName();
  if (engine::Ref<engine::SpriteRenderer> sprite = piece.get<engine::SpriteRenderer>())
    return sprite->sprite ? sprite->sprite->name : std::string{};
  return {};
}

SceneObject firstActive(const std::vector<SceneObject>& objects) {
  for (SceneObject o : objects)
    if (o.alive() && o.activeInScene()) return o;
  return {};
}

// A tool that can be picked up now.
bool offered(SceneObject tool) {
  if (!tool.alive() || !tool.activeInScene()) return false;
  engine::Ref<ItemsDrag> drag = tool.get<ItemsDrag>();
  return drag && !drag->isStop;
}

std::optional<HintMove> nextRoomMove() {
  Level1Manager* room = Level1Manager::Instance.get();
  if (!room || room->isChangingScene()) return std::nullopt;
  if (room->puzzleWorking.alive() && room->puzzleWorking.activeInScene()) {
    for (engine::Ref<Drage> piece : room->puzzleWorking.getAllInChildren<Drage>()) {
      if (piece->isStop) continue;
      const std::string picture = pictureOf(piece->object());
      for (const engine::Ref<engine::Image>& slot : room->PuzzleImages)
        if (slot && !picture.empty() && slot->object().name() == picture)
          return HintMove{piece->object().position(), slot->object().position()};
    }
    return std::nullopt;
  }
  if (SceneObject hidden = engine::findWithTag("HiddenObj")) return HintMove{hidden.position(), hidden.position()};
  const std::vector<SceneObject>& tools = room->Tools;
  // The bin tool onto the dust bin (which shows while the tool is held) opens the trash stage.
  if (!tools.empty() && offered(tools[0]) && room->DustBin.alive())
    return HintMove{tools[0].position(), room->DustBin.position()};
  if (room->DustBin.alive())
    if (SceneObject item = firstActive(room->Binitems)) return HintMove{item.position(), room->DustBin.position()};
  if (tools.size() > 1 && offered(tools[1]))
    if (SceneObject dust = firstActive(room->Dusts)) return HintMove{tools[1].position(), dust.position()};
  if (tools.size() > 2 && offered(tools[2]))
    if (SceneObject puddle = firstActive(room->Waters)) return HintMove{tools[2].position(), puddle.position()};
  return std::nullopt;
}

[[maybe_unused]] const bool kRegistered = [] {
  IdleHint::setMoveSource(&nextRoomMove);
  return true;
}();

}  // namespace

}  // namespace game
