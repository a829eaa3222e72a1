#include "game/fx/flower_particle.h"

#include "engine/core/engine.h"
#include "engine/core/registry_impl.h"

namespace game {

using namespace engine;

void FlowerParticle::describe(TypeBuilder<FlowerParticle>& t) {
  t.field("FlowerP", &FlowerParticle::FlowerP).method("PlayFlowerParticle", &FlowerParticle::PlayFlowerParticle);
}
ENGINE_REGISTER(FlowerParticle)

void FlowerParticle::onCreate() {
  for (const Ref<ParticleEmitter>& effect : FlowerP)
    if (effect) effect.object().setActive(false);
  // The first copy wins. It is told by Instance rather than by counting tagged objects, so an
  // unrelated object with the same tag cannot make the only copy destroy itself.
  if (Instance.alive() && !(Instance == Ref<FlowerParticle>(this))) {
    destroy(object());
    return;
  }
  Instance = Ref<FlowerParticle>(this);
  keepAcrossLoads(object());
}

void FlowerParticle::PlayFlowerParticle() {
  for (const Ref<ParticleEmitter>& effect : FlowerP) {
    if (!effect) continue;
    effect.object().setActive(true);
    effect->play();
  }
}

}  // namespace game
