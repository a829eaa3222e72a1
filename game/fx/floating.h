#pragma once
// Floating: a decoration that bobs about where it stood on its first frame: up and down
// (`Vertical`, which wins when both are on) or side to side (`Horizontal`), by floatDistance
// world units either way, floatSpeed radians per second of game time (it rests while the game is
// paused). With both directions off, or isFloating off, it stays where it is.
#include "engine/core/behaviour.h"

namespace game {

class Floating : public engine::Behaviour {
  ENGINE_COMPONENT(Floating)
  float floatSpeed = 2;       // radians per second
  float floatDistance = 0.5f; // world units from the start position
  bool isFloating = true;
  bool Vertical = true;
  bool Horizontal = false;

  // Remembers the world x and y the object floats about.
  void onFirstFrame() override;
  void onFrame() override;

 private:
  float posX = 0;
  float posY = 0;
};

}  // namespace game
