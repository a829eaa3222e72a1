#include "engine/ui/toggle_group.h"

#include "engine/core/registry_impl.h"
#include "engine/ui/toggle.h"

namespace engine {

void ToggleGroup::describe(TypeBuilder<ToggleGroup>& t) { t.field("allowSwitchOff", &ToggleGroup::allowSwitchOff); }
ENGINE_REGISTER(ToggleGroup)

namespace {
// The live toggles that name the group. A walk over the scene, but only on a toggle's change.
std::vector<Ref<Toggle>> membersOf(const ToggleGroup& group) {
  std::vector<Ref<Toggle>> out;
  for (const Ref<Toggle>& t : findAllOfType<Toggle>())
    if (t->group.get() == &group) out.push_back(t);
  return out;
}
}  // namespace

void ToggleGroup::turnOthersOff(const Toggle& keep) {
  for (const Ref<Toggle>& t : membersOf(*this))
    if (Toggle* other = t.get(); other && other != &keep && other->isOn()) other->setIsOn(false);
}

bool ToggleGroup::anyOtherOn(const Toggle& except) const {
  for (const Ref<Toggle>& t : membersOf(*this))
    if (Toggle* other = t.get(); other && other != &except && other->isOn()) return true;
  return false;
}

}  // namespace engine
