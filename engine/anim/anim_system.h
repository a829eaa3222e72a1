#pragma once
// AnimSystem: advances every live Animation, Animator and ParticleEmitter once a frame, in the
// frame's late phase (after tweens; see engine/core/engine.h), by the frame's game delta, so a time
// scale of 0 freezes them all. Order within the phase: animations, then animators, then particle
// emitters (an emitter moved by an animation this frame emits from its new place). Components join
// when created and take part from the next late phase; each is skipped while it is disabled or its
// object is inactive. One per Engine, created with it. Internal to engine/anim.
#include <vector>

#include "engine/core/engine.h"

namespace engine {

// What AnimSystem calls on the components it advances.
class LateTicked {
 public:
  enum class Phase { Animation = 0, Animator = 1, Particles = 2 };
  virtual ~LateTicked() = default;
  // Called once a late phase while the component is active and enabled; `deltaSeconds` is game time.
  virtual void lateTick(float deltaSeconds) = 0;
};

class AnimSystem : public System {
 public:
  // Registers a component (called from its onCreate); it is dropped once it is gone.
  void track(const Component& component, LateTicked::Phase phase);
  void onLateFrame(Engine& engine) override;

  // The system of the current engine; nullptr when there is no engine.
  static AnimSystem* current();

 private:
  std::vector<ComponentId> lists_[3];
};

}  // namespace engine
