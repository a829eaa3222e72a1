/*
 * Registers Outline and names its fields for scene data; Graphic::drawInto is what draws the
 * effect.
 */
#include "engine/ui/outline.h"

#include "engine/core/registry_impl.h"

namespace engine {

void Outline::describe(TypeBuilder<Outline>& t) {
  t.field("effectColor", &Outline::effectColor)
      .field("effectDistance", &Outline::effectDistance)
      .field("useGraphicAlpha", &Outline::useGraphicAlpha);
}
ENGINE_REGISTER(Outline)

}  // namespace engine
