#pragma once
// Animation targets: how clips reach the colour and sprite of components this module does not
// own. A module with a coloured component (rendering's SpriteRenderer, the UI's Image and Text)
// registers one GraphicAccess under the component's type name; a clip's color/alpha/sprite curves
// then act on the first registered component of the animated object (in component order).
// This module registers SpriteRenderer itself and, when the UI library is built, Image and Text.
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

struct GraphicAccess {
  std::function<Color(const Component&)> getColor;
  std::function<void(Component&, const Color&)> setColor;
  // Shows the named sprite; empty when the component type shows no sprite (a text label).
  std::function<void(Component&, const std::string&)> setSprite;
};

// Registers (or replaces) the access for a component type name ("SpriteRenderer"). Call during
// static initialisation or before clips play; main thread.
void registerGraphicTarget(std::string componentType, GraphicAccess access);

// The first component of `object` whose type is registered, with its access; {nullptr, nullptr}
// when there is none. Transient: do not keep the pointers past the call that asked.
struct GraphicTarget {
  Component* component = nullptr;
  const GraphicAccess* access = nullptr;
  explicit operator bool() const { return component != nullptr; }
};
GraphicTarget graphicTargetOf(SceneObject object);
// The access for this very component, if its type is registered.
GraphicTarget graphicTargetOf(Component* component);

}  // namespace engine
