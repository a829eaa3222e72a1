#pragma once
// IdleHint: help for a new player who is stuck. While the small-tutorial switch is on (store key
// "MiniTutor"), a child who has not touched the screen for 8 s of game time sees the tutorial hand
// (Hand) show the next move: it glides from what to pick up to where it goes, again and again, or
// taps on what to tap. Any touch hides it and the wait starts again. The next move comes from the
// scene's move source (the rooms set one; game/room/room_hint.cpp); without one, or when it knows
// no move, no hand shows.
#include <functional>
#include <optional>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace game {

struct HintMove {
  engine::Vec3 from;  // what to take (or tap, when `to` is the same point)
  engine::Vec3 to;    // where it goes
};

class IdleHint : public engine::Behaviour {
  ENGINE_COMPONENT(IdleHint)
  float idleSeconds = 8;   // seconds without a touch before the hand shows
  float glideSeconds = 1.2f;  // one pass of the hand from `from` to `to`

  using MoveSource = std::function<std::optional<HintMove>()>;
  // The source of the next move; one for the whole program (the rooms' library sets it).
  static void setMoveSource(MoveSource source);

  void onFrame() override;
  bool isShowing() const { return showing; }

 private:
  void show(const HintMove& move);
  void hide();
  float idle = 0;
  bool showing = false;
};

}  // namespace game
