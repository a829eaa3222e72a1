#pragma once
// DropCelebration: what the player sees and hears when the box lands on the target. Every drop
// pops a burst of dots and rings a chime; every celebrateEvery-th drop of this visit also throws
// confetti over the whole view. Sits on the target beside DropTarget and hears the same
// "BoxDropped" message.
#include "engine/anim/particle_emitter.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"

namespace demo {

class DropCelebration : public engine::Behaviour {
  ENGINE_COMPONENT(DropCelebration)
  engine::Ref<engine::ParticleEmitter> burst;        // played at every drop
  engine::Ref<engine::ParticleEmitter> celebration;  // played at every celebrateEvery-th drop
  engine::Ref<engine::AudioSource> sounds;           // plays the chime as a one-shot
  engine::ClipRef chime;
  int celebrateEvery = 3;  // drops; 0 or less never celebrates

  // Called by the box when it is let go over the target.
  void BoxDropped();

  // Drops since the scene began.
  int drops() const { return drops_; }
  // How far the player is towards the next confetti, 0..1; 1 while the confetti is still coming.
  float progress() const;

 private:
  int drops_ = 0;
};

}  // namespace demo
