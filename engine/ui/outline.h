#pragma once
// Outline ("Outline"): draws the graphic on the same object again behind it, in `effectColor`,
// offset by effectDistance (canvas units) in four directions: (+x, +y), (+x, -y), (-x, +y),
// (-x, -y). With useGraphicAlpha the effect colour's alpha is multiplied by the graphic's drawn
// alpha, so a fading label fades its outline too. Disable the component to hide the outline.
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace engine {

class Outline : public Component {
  ENGINE_COMPONENT(Outline)
  Color effectColor{0, 0, 0, 0.5f};
  Vec2 effectDistance{1, -1};
  bool useGraphicAlpha = true;
};

}  // namespace engine
