/*
 * Registers a set of per-object values with the engine and fills in one of them itself, the
 * starting local position.
 */
#include "game/fx/obj_manager.h"

#include "engine/core/registry_impl.h"

namespace game {

using namespace engine;

void ObjManager::describe(TypeBuilder<ObjManager>& t) {
  // myStartPos is registered like the rest, but onFirstFrame overwrites whatever value it was
  // given before.
  t.field("obj", &ObjManager::obj)
      .field("btn", &ObjManager::btn)
      .field("myImg", &ObjManager::myImg)
      .field("myAC", &ObjManager::myAC)
      .field("myParticle", &ObjManager::myParticle)
      .field("myID", &ObjManager::myID)
      .field("myGroup", &ObjManager::myGroup)
      .field("rewardPrice", &ObjManager::rewardPrice)
      .field("myStartPos", &ObjManager::myStartPos)
      .field("isDragable", &ObjManager::isDragable)
      .field("myParts", &ObjManager::myParts);
}
ENGINE_REGISTER(ObjManager)

void ObjManager::onFirstFrame() { myStartPos = object().localPosition(); }

}  // namespace game
