/*
 * Moves the object along a sine wave around the world position it had on its first frame, on one
 * axis at a time.
 */
#include "game/fx/floating.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/registry_impl.h"
#include "game/fx/extension_methods.h"

namespace game {

using namespace engine;

void Floating::describe(TypeBuilder<Floating>& t) {
  t.field("floatSpeed", &Floating::floatSpeed)
      .field("floatDistance", &Floating::floatDistance)
      .field("isFloating", &Floating::isFloating)
      .field("Vertical", &Floating::Vertical)
      .field("Horizontal", &Floating::Horizontal);
}
ENGINE_REGISTER(Floating)

void Floating::onFirstFrame() {
  const Vec3 start = ExtensionMethods::GetPosition(object());
  posX = start.x;
  posY = start.y;
}

void Floating::onFrame() {
  if (!isFloating) return;
  // Follows total game time, so objects with equal floatSpeed move in step. Speed 2 and distance
  // 10 swing 10 units each way every 3.14 s.
  const float wave = floatDistance * std::sin(floatSpeed * static_cast<float>(time().gameTime));
  const Vec3 p = ExtensionMethods::GetPosition(object());
  // Vertical wins when both are set. The other axes are re-read, so outside movement on them
  // survives.
  if (Vertical)
    ExtensionMethods::SetPosition(object(), p.x, posY + wave, p.z);
  else if (Horizontal)
    ExtensionMethods::SetPosition(object(), posX + wave, p.y, p.z);
}

}  // namespace game
