#pragma once
// FlowerParticle: the flower-burst effect that celebrates a finished step. One copy lives for the
// whole run: the first one created becomes `Instance` and is kept across scene loads; a copy
// created later (every scene may carry one, so each can be played on its own) destroys itself.
// Its effects stay hidden until PlayFlowerParticle, which the scene binds (a button, an event).
#include <vector>

#include "engine/anim/particle_emitter.h"
#include "engine/core/behaviour.h"

namespace game {

class FlowerParticle : public engine::Behaviour {
  ENGINE_COMPONENT(FlowerParticle)
  // The surviving copy; reads as absent before the first one is created and once it is gone.
  static inline engine::Ref<FlowerParticle> Instance;

  // The bursts, played together in this order; set in the scene (children of this object, so
  // they survive with it).
  std::vector<engine::Ref<engine::ParticleEmitter>> FlowerP;

  // Hides every effect, then either destroys this newcomer (a copy already lives) or becomes
  // Instance and is kept across scene loads.
  void onCreate() override;
  // For each effect in FlowerP, in order: activates its object and starts it. Effects that are
  // gone are skipped.
  void PlayFlowerParticle();
};

}  // namespace game
