/*
 * Keeps two separate counts: entries rises in memory when an object with a DragBox enters the
 * trigger, while BoxDropped raises a stored integer by reading it and writing back one more.
 */
#include "samples/demo/drop_target.h"

#include "engine/core/engine.h"
#include "engine/core/registry_impl.h"
#include "engine/physics/box_collider.h"
#include "engine/store/kv_store.h"
#include "samples/demo/drag_box.h"

namespace demo {

using namespace engine;

void DropTarget::describe(TypeBuilder<DropTarget>& t) {
  t.field("storeKey", &DropTarget::storeKey).field("entries", &DropTarget::entries).method("BoxDropped", &DropTarget::BoxDropped);
}
ENGINE_REGISTER(DropTarget)

void DropTarget::onTriggerBegin(BoxCollider& other) {
  if (other.object().get<DragBox>()) ++entries;
}

void DropTarget::BoxDropped() { store().setInt(storeKey, store().getInt(storeKey) + 1); }

}  // namespace demo
