/*
 * Swaps one object's picture for a random one from a list, through a repeating call that the first
 * frame schedules by method name.
 */
#include "game/fx/circle_effect.h"

#include "engine/core/registry_impl.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"

namespace game {

using namespace engine;

void CircleEffect::describe(TypeBuilder<CircleEffect>& t) {
  // The method name here and the one given to callRepeating must stay the same.
  t.field("Cirlces", &CircleEffect::Cirlces).method("shuffleCircles", &CircleEffect::shuffleCircles);
}
ENGINE_REGISTER(CircleEffect)

void CircleEffect::onFirstFrame() {
  if (Cirlces.empty()) {
    log::error("CircleEffect: " + object().path() + " has no pictures in Cirlces");
    return;
  }
  callRepeating("shuffleCircles", 1, 2);
}

void CircleEffect::shuffleCircles() {
  // A call by name can also come with an empty list, which has no entry to index.
  if (Cirlces.empty()) return;
  const SpriteRef& pick = Cirlces[random::range(0, static_cast<int>(Cirlces.size()))];
  if (Ref<SpriteRenderer> renderer = object().get<SpriteRenderer>())
    renderer->setSprite(pick);
  else if (Ref<Image> image = object().get<Image>())
    image->setSprite(pick);
}

}  // namespace game
