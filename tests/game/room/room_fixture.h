#pragma once
// A room scene as a player finds it, for the room tests: entered, with the magnifier at rest in
// its holder, or past the search with the tool bar in place and the magnifier put away. And a
// clock that counts a test's seconds in whole frames.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/testing/harness.h"
#include "game/room/level1_manager.h"

namespace room_test {

// Seconds since a moment of the test (a press, a call), counted in whole frames of 1/60 s, so
// each check lands on the frame it names. `elapsedFrames`: frames already run since the moment.
class FrameClock {
 public:
  explicit FrameClock(engine::testing::Harness& h, int elapsedFrames = 0) : h_(h), frame_(elapsedFrames) {}
  // Runs frames until `seconds` have passed.
  void runTo(double seconds) {
    const int due = static_cast<int>(std::lround(seconds * 60));
    h_.frames(due - frame_);
    frame_ = due;
  }

 private:
  engine::testing::Harness& h_;
  int frame_;
};

class RoomFixture : public ::testing::Test {
 protected:
  // The room loaded and its magnifier slid in (1 s).
  game::Level1Manager& enter(const char* scene = "Terrace") {
    EXPECT_TRUE(h.loadScene(scene)) << scene;
    h.advance(1.2);
    EXPECT_TRUE(game::Level1Manager::Instance.alive()) << scene;
    return *game::Level1Manager::Instance;
  }
  // The same, as after the search: the tool bar at its marker, the magnifier gone.
  game::Level1Manager& enterWithToolBar(const char* scene = "Terrace") {
    game::Level1Manager& room = enter(scene);
    room.Magnifierbg.setActive(false);
    room.Grid.setPosition(room.GridPos.position());
    h.frames(2);
    return room;
  }

  engine::testing::Harness h;
};

}  // namespace room_test
