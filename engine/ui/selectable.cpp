/*
 * Decides which look a control shows, puts it on the target graphic, and runs the control's
 * actions. state() combines the interactable flag, the canvas groups, the held_ and inside_ flags
 * and the current selection; updateLook turns the result into a tint or a sprite. The look is
 * written only to the graphic's transition tint and override sprite, so onDisable can undo it
 * without knowing the original values.
 */
#include "engine/ui/selectable.h"

#include <array>
#include <string>

#include "engine/core/registry_impl.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/named_enum.h"
#include "engine/ui/ui_walk.h"

namespace engine {

void FieldCodec<Transition, void>::load(Transition& out, const nlohmann::json& j, LoadContext& ctx) {
  static constexpr std::array<ui_detail::EnumName<Transition>, 3> kNames{{
      {"none", Transition::None}, {"colorTint", Transition::ColorTint}, {"spriteSwap", Transition::SpriteSwap}}};
  ui_detail::loadNamedEnum<Transition>(out, j, ctx, kNames);
}

// Before the control has a live object only the flag is stored; onEnable applies the look.
void Selectable::setInteractable(bool on) {
  interactable = on;
  if (!objectId().isNull() && object().alive()) updateLook();
}

bool Selectable::isInteractable() const {
  return interactable && isLive() && groupStateOf(object()).interactable;
}

// The order of the tests is the priority. A held control with the pointer dragged off it is no
// longer Pressed and falls through to the later states.
Selectable::State Selectable::state() const {
  if (!isInteractable()) return State::Disabled;
  if (held_ && inside_) return State::Pressed;
  EventSystem* es = EventSystem::current();
  if (es && es->currentSelected() == object()) return State::Highlighted;
  return State::Normal;
}

Graphic* Selectable::lookTarget() const {
  if (Graphic* g = targetGraphic.get()) return g;
  // The object's first graphic, found once and kept while it stays on the object (the look is
  // refreshed every frame).
  if (auto* g = static_cast<Graphic*>(internals(Engine::current()).component(ownGraphic_));
      g && g->objectId() == objectId())
    return g;
  // The id is kept rather than a pointer, so a removed graphic is not left dangling. When none is
  // found the search runs again next time.
  Graphic* g = ui_detail::componentOn<Graphic>(objectId());
  ownGraphic_ = g ? g->id() : ComponentId{};
  return g;
}

void Selectable::updateLook() {
  Graphic* g = lookTarget();
  if (!g) return;
  const State s = state();
  // Both defaults are written below whatever the transition, which clears the look left by a
  // previous one.
  Color tint = Color::white();
  SpriteRef swap;
  switch (transition) {
    case Transition::ColorTint: {
      const Color c = s == State::Disabled      ? disabledColor
                      : s == State::Pressed     ? pressedColor
                      : s == State::Highlighted ? highlightedColor
                                                : normalColor;
      const float m = colorMultiplier;
      // Alpha is multiplied as well, and each channel stops at 1: with multiplier 2, the default
      // disabled alpha 0.5 becomes 1 and 0.78 becomes 1, not 1.56.
      tint = {std::min(1.0f, c.r * m), std::min(1.0f, c.g * m), std::min(1.0f, c.b * m), std::min(1.0f, c.a * m)};
      break;
    }
    case Transition::SpriteSwap:
      swap = s == State::Disabled ? disabledSprite : s == State::Pressed ? pressedSprite
                                                 : s == State::Highlighted ? highlightedSprite : SpriteRef{};
      break;
    case Transition::None: break;
  }
  g->setTransitionTint(tint);
  // Image is final, so comparing the exact type misses no Image.
  if (&g->type() == &Image::staticType()) static_cast<Image*>(g)->setOverrideSprite(swap);
}

void Selectable::runActions(std::vector<Binding> bindings, const MethodArg& value,
                            std::vector<std::function<void()>> listeners) {
  Engine& e = Engine::current();
  // Id and type name are taken before any action runs, because `this` may be gone afterwards.
  const ComponentId self = id();
  const std::string kind = type().name;
  callAll(bindings, value);
  for (const auto& fn : listeners) {
    if (!fn) continue;
    // Looked up anew for each listener, since the one before may have destroyed the control; the
    // rest still run, reported under the type name.
    if (Component* me = e.component(self)) e.guarded(*me, "listener", fn);
    else e.guarded(kind + " listener", fn);
  }
}

void Selectable::onEnable() {
  if (EventSystem* es = EventSystem::current()) es->addSelectable(this);
  updateLook();
}

void Selectable::onDisable() {
  // Without this, a control disabled in mid-press would look pressed when enabled again.
  held_ = inside_ = false;
  if (EventSystem* es = EventSystem::current()) es->removeSelectable(this);
  // A disabled control leaves its graphic as the scene made it.
  if (Graphic* g = lookTarget()) {
    g->setTransitionTint(Color::white());
    if (auto* image = dynamic_cast<Image*>(g)) image->setOverrideSprite({});
  }
}

}  // namespace engine
