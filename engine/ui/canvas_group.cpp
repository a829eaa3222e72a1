#include "engine/ui/canvas_group.h"

#include <atomic>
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

namespace {
std::atomic<int> g_groups{0};
}
CanvasGroup::CanvasGroup() { g_groups.fetch_add(1, std::memory_order_relaxed); }
CanvasGroup::~CanvasGroup() { g_groups.fetch_sub(1, std::memory_order_relaxed); }
int CanvasGroup::existing() { return g_groups.load(std::memory_order_relaxed); }

GroupState applyGroup(const GroupState& above, const CanvasGroup& g) {
  if (g.ignoreOuterGroups) return {g.alpha, g.interactable, g.blocksInput};
  return {above.alpha * g.alpha, above.interactable && g.interactable, above.blocksInput && g.blocksInput};
}

GroupState groupStateOf(SceneObject object) {
  // Groups from the object upwards, then folded from the top down; a group that ignores its
  // parents ends the climb, since nothing above it can matter. Runs for every selectable and
  // graphic each frame: the type is told by its entry (no class derives from CanvasGroup), and
  // a chain as deep as UI ever nests stays off the heap.
  if (CanvasGroup::existing() == 0) return {};
  constexpr std::size_t kInline = 16;
  const CanvasGroup* near[kInline];
  std::size_t count = 0;
  std::vector<const CanvasGroup*> deep;  // past kInline groups
  static const TypeInfo* const groupType = &CanvasGroup::staticType();
  Engine& e = Engine::current();
  for (ObjectId id = object.id(); !id.isNull();) {
    ObjectData* d = internals(e).data(id);
    if (!d) break;
    bool stop = false;
    for (auto& c : d->components)
      if (&c->type() == groupType && c->enabled()) {
        const auto* g = static_cast<const CanvasGroup*>(c.get());
        if (count < kInline) near[count] = g;
        else deep.push_back(g);
        ++count;
        stop = g->ignoreOuterGroups;
        break;
      }
    if (stop) break;
    id = d->parent;
  }
  GroupState s;
  for (std::size_t i = count; i-- > 0;) s = applyGroup(s, i < kInline ? *near[i] : *deep[i - kInline]);
  return s;
}

}  // namespace engine
