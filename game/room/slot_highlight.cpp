#include "game/room/slot_highlight.h"

#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "engine/ui/image.h"

namespace game {

using namespace engine;

void SlotHighlight::ApplyGlow(SceneObject temp, const SpriteRef& Glow, const SpriteRef& simple, SceneObject FlowEffect) {
  if (!temp.alive()) {
    log::error("ApplyGlow: the chosen object is gone");
    return;
  }
  const SceneObject frame = temp.parent();
  const SceneObject bar = frame ? frame.parent() : SceneObject{};
  if (!bar) {
    log::error("ApplyGlow: \"" + temp.name() + "\" is not in a slot frame of a bar");
    return;
  }
  // A flow effect that holds the bar would have to become its own descendant.
  if (FlowEffect.alive() && (FlowEffect == bar || bar.isChildOf(FlowEffect))) {
    log::error("ApplyGlow: the flow effect \"" + FlowEffect.name() + "\" holds the bar \"" + bar.name() + "\"");
    return;
  }

  // 1-2. The flow effect joins this bar, first of its children.
  if (FlowEffect.alive()) {
    FlowEffect.setActive(true);
    FlowEffect.setParent(bar);
    FlowEffect.setSiblingIndex(0);
  }

  // 3. Every frame plain, the two markers aside.
  for (int i = 0; i < bar.childCount(); ++i) {
    const SceneObject child = bar.child(i);
    if (child.name() == "ButtonPos" || child.name() == "tickButton") continue;
    if (Ref<Image> image = child.get<Image>()) image->setSprite(simple);
  }

  // 4. The chosen frame glows, with the flow effect on it.
  if (Ref<Image> image = frame.get<Image>())
    image->setSprite(Glow);
  else
    log::error("ApplyGlow: the slot frame \"" + frame.name() + "\" has no Image");
  if (FlowEffect.alive()) FlowEffect.setPosition(frame.position());
}

}  // namespace game
