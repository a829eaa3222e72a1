#pragma once
// LoadControl: the behaviour of the boot scene. While the title shows, it waits a random 3 to 5
// seconds (any fraction, game time) and then opens the home screen directly, with no loading
// panel and no advert.
#include "engine/core/behaviour.h"

namespace game {

class LoadControl : public engine::Behaviour {
  ENGINE_COMPONENT(LoadControl)
  // Shortest and longest wait on the boot screen, seconds; every value between can be drawn.
  static constexpr float kMinDelaySeconds = 3.0f;
  static constexpr float kMaxDelaySeconds = 5.0f;

  // The boot scene starts: schedules loadHome.
  void onFirstFrame() override;
  // Delayed call: loads "Home" through the engine.
  void loadHome();
};

}  // namespace game
