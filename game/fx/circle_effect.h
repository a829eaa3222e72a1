#pragma once
// CircleEffect: a hint circle whose picture changes at random, so it twinkles while it waits to
// be noticed. From its first frame it picks a new picture from `Cirlces` after 1 s and then
// every 2 s of game time (it rests while the game is paused).
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/render/sprite.h"

namespace game {

class CircleEffect : public engine::Behaviour {
  ENGINE_COMPONENT(CircleEffect)
  // The pictures to pick from; set in the scene. An empty list logs one line and the circle
  // keeps the picture it has.
  std::vector<engine::SpriteRef> Cirlces;

  // Schedules shuffleCircles (first after 1 s, then every 2 s).
  void onFirstFrame() override;
  // Shows a uniformly random entry of Cirlces on the object's sprite renderer (or, on a
  // user-interface circle, its image). Called by name by the repeating delayed call.
  void shuffleCircles();
};

}  // namespace game
