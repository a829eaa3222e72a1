#include "engine/ui/canvas_group.h"

#include <vector>

#include "engine/core/engine_internal.h"
#include "engine/core/registry_impl.h"

namespace engine {

void CanvasGroup::describe(TypeBuilder<CanvasGroup>& t) {
  t.field("alpha", &CanvasGroup::alpha)
      .field("interactable", &CanvasGroup::interactable)
      .field("blocksInput", &CanvasGroup::blocksInput)
      .field("ignoreOuterGroups", &CanvasGroup::ignoreOuterGroups);
}
ENGINE_REGISTER(CanvasGroup)

GroupState applyGroup(const GroupState& above, const CanvasGroup& g) {
  if (g.ignoreOuterGroups) return {g.alpha, g.interactable, g.blocksInput};
  return {above.alpha * g.alpha, above.interactable && g.interactable, above.blocksInput && g.blocksInput};
}

GroupState groupStateOf(SceneObject object) {
  // Groups from the object upwards, then folded from the top down; a group that ignores its
  // parents ends the climb, since nothing above it can matter.
  std::vector<const CanvasGroup*> chain;
  Engine& e = Engine::current();
  for (ObjectId id = object.id(); !id.isNull();) {
    ObjectData* d = internals(e).data(id);
    if (!d) break;
    bool stop = false;
    for (auto& c : d->components)
      if (auto* g = dynamic_cast<const CanvasGroup*>(c.get()); g && g->enabled()) {
        chain.push_back(g);
        stop = g->ignoreOuterGroups;
        break;
      }
    if (stop) break;
    id = d->parent;
  }
  GroupState s;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) s = applyGroup(s, **it);
  return s;
}

}  // namespace engine
