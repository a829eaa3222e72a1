// The room's completion, from the completion button: the HUD and the portrait button go, the
// finished portrait shows from 2 s to 7 s, and then the reward card repeats the HUD's timer and
// coin texts of that moment, for good. Nothing is awarded or stored.
#include <gtest/gtest.h>

#include <string>

#include "engine/store/kv_store.h"
#include "engine/testing/harness.h"
#include "engine/ui/text.h"
#include "game/shell/sound_manager2.h"
#include "tests/game/room/decoration_room.h"
#include "tests/game/room/room_fixture.h"

namespace {

using engine::SceneObject;
using engine::testing::Harness;
using game::Level1Manager;
using game::SoundManager2;
using namespace room_test;

// The room decorated: its first category opened, so the completion button shows.
Level1Manager& decorated(Harness& h) {
  h.store().setInt("TotalCoin", 40);
  Level1Manager& room = enterDecorationRoom(h, "Kitchen");
  room.startSequence(room.showDecoGrid(), "showDecoGrid");
  h.advance(11.2);
  h.tap(room.GridButtons1[0]);
  h.advance(1.1);
  EXPECT_TRUE(room.doneButton.activeFlag());
  return room;
}

void expectCardShows(const Level1Manager& room, const std::string& time, const std::string& coins) {
  for (const auto& label : {room.Time1, room.Time2, room.Time3}) EXPECT_EQ(label->getText(), time) << label.object().name();
  for (const auto& label : {room.Coin1, room.Coin2, room.Coin3}) EXPECT_EQ(label->getText(), coins) << label.object().name();
}

// Runs frames until the reward card shows (at most `limit`); the frames it took.
int framesUntilCard(Harness& h, const Level1Manager& room, int limit) {
  int n = 0;
  while (!room.GameDonePop.activeFlag() && n < limit) {
    h.frames(1);
    ++n;
  }
  return n;
}

TEST(RoomCompletion, TheCardShowsExactlyTheHudsTimerAndCoinsOfSevenSecondsAfterThePressAndKeepsThem) {
  Harness h;
  Level1Manager& room = decorated(h);
  const SoundManager2& hud = *SoundManager2::Instance;
  const int roomFlag = h.store().getInt("Kitchen", 0);

  h.tap(room.doneButton);  // clicked on the release, the tap's last frame
  EXPECT_FALSE(hud.TotalCoins.activeFlag());
  EXPECT_FALSE(hud.TotalTime.activeFlag());
  EXPECT_FALSE(room.PuzzleButton.activeFlag());
  FrameClock sincePress(h);
  sincePress.runTo(1.95);
  EXPECT_FALSE(room.Portrait.activeFlag());
  sincePress.runTo(2.05);
  EXPECT_TRUE(room.Portrait.activeFlag());
  EXPECT_TRUE(room.FullScreenEffect->isPlaying());
  sincePress.runTo(6.95);
  EXPECT_TRUE(room.Portrait.activeFlag());
  EXPECT_FALSE(room.GameDonePop.activeFlag());
  EXPECT_NEAR(framesUntilCard(h, room, 10), 3, 1) << "7 s after the press";
  EXPECT_FALSE(room.Portrait.activeFlag());
  const std::string time = hud.TimeText->getText(), coins = hud.Coins->getText();
  EXPECT_EQ(coins, "40");
  expectCardShows(room, time, coins);

  // The HUD's timer runs on; the card keeps what it showed.
  h.advance(3.0);
  ASSERT_NE(hud.TimeText->getText(), time);
  expectCardShows(room, time, coins);
  // Nothing awarded, nothing written.
  EXPECT_EQ(h.store().getInt("TotalCoin", 0), 40);
  EXPECT_EQ(h.store().getInt("Kitchen", 0), roomFlag);
  EXPECT_FALSE(h.store().has("s"));
  EXPECT_FALSE(h.store().has("SliderVal"));
}

TEST(RoomCompletion, ASecondPressRenewsTheCardWithTheTextsOfSevenSecondsAfterIt) {
  Harness h;
  Level1Manager& room = decorated(h);
  const SoundManager2& hud = *SoundManager2::Instance;
  h.tap(room.doneButton);
  h.frames(178);
  h.tap(room.doneButton);  // 180 frames (3 s) after the first click
  h.frames(416 - 180);
  ASSERT_EQ(framesUntilCard(h, room, 10), 4) << "the first card, 7 s after the first press";
  const std::string first = hud.TimeText->getText(), coins = hud.Coins->getText();
  expectCardShows(room, first, coins);
  h.frames(179);  // a frame short of 7 s after the second press
  ASSERT_NE(hud.TimeText->getText(), first);
  expectCardShows(room, first, coins);
  h.frames(1);
  EXPECT_TRUE(room.GameDonePop.activeFlag());
  expectCardShows(room, hud.TimeText->getText(), coins);
}

}  // namespace
