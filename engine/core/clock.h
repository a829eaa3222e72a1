#pragma once
// The engine's clocks, advanced once a frame by Engine::step.
#include <cstdint>

namespace engine {

struct Time {
  double gameTime = 0;           // seconds of game time (scaled) since start
  double realTime = 0;           // seconds of real time since start
  float deltaTime = 0;           // game seconds of this frame (0 when the time scale is 0)
  float realDeltaTime = 0;       // real seconds of this frame
  float timeScale = 1;           // 0 freezes game time
  double fixedDeltaTime = 0.02;  // game seconds per physics step (double, so 1/60 stays exact)
  float maxDeltaTime = 1.0f / 3.0f;  // a longer frame (a hitch) counts as this long
  double sceneLoadGameTime = 0;  // gameTime when the active scene was loaded
  std::uint64_t frameCount = 0;  // frames begun since start
  double timeSinceSceneLoad() const { return gameTime - sceneLoadGameTime; }
};

}  // namespace engine
