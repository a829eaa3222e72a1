#include "engine/ui/toggle.h"

#include "engine/core/engine_internal.h"
#include "engine/core/registry_impl.h"

namespace engine {

void Toggle::describe(TypeBuilder<Toggle>& t) {
  describeSelectable(t);
  t.field("graphic", &Toggle::graphic)
      .field("group", &Toggle::group)
      .property<bool>("isOn", &Toggle::isOn, &Toggle::setIsOn)
      .field("onValueChanged", &Toggle::onValueChanged);
}
ENGINE_REGISTER(Toggle)

namespace {
// Notifications and the group rule apply only to a toggle in the world, not to one still being
// read from scene data or built dormant.
bool isInWorld(const Component& c) {
  if (c.objectId().isNull()) return false;
  ObjectData* d = internals(Engine::current()).data(c.objectId());
  return d && !d->dormant;
}
}  // namespace

void Toggle::setIsOn(bool on) { set(on, true); }
void Toggle::setIsOnWithoutNotify(bool on) { set(on, false); }

void Toggle::set(bool on, bool notify) {
  if (isOn_ == on) {
    if (isInWorld(*this)) showGraphic();
    return;
  }
  isOn_ = on;
  if (!isInWorld(*this)) return;
  if (on)
    if (ToggleGroup* g = group.get()) g->turnOthersOff(*this);
  showGraphic();
  if (!notify) return;
  runActions(onValueChanged, on, listeners_.boundTo(on));
}

void Toggle::clicked() {
  ToggleGroup* g = group.get();
  if (isOn_ && g && g->isLive() && !g->allowSwitchOff) return;
  setIsOn(!isOn_);
}

void Toggle::showGraphic() {
  if (Graphic* g = graphic.get()) g->setEnabled(isOn_);
}

void Toggle::onEnable() {
  Selectable::onEnable();
  showGraphic();
}

}  // namespace engine
