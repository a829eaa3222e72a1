#pragma once
// RateUsControl: the rate button. RateUs opens this game's page in the app store, behind the
// grown-up gate. The page is the one the game's settings name (NetSettings::storePage), never a
// value from the scene; with none configured the button logs one line and does nothing.
#include "engine/core/behaviour.h"

namespace game {

class RateUsControl : public engine::Behaviour {
  ENGINE_COMPONENT(RateUsControl)
  void RateUs();
};

}  // namespace game
