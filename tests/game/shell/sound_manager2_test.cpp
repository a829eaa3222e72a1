// The rewards HUD: the timer's text, the carried-over time "s", the coin award and the HUD's life
// across scene changes.
#include <gtest/gtest.h>

#include <limits>

#include "engine/anim/animation.h"
#include "engine/core/registry_impl.h"
#include "engine/render/sprite_renderer.h"
#include "engine/store/kv_store.h"
#include "engine/testing/harness.h"
#include "game/shell/sound_manager2.h"
#include "game/common/room_controller.h"
#include "engine/testing/stand_in_content.h"

namespace {

using game::SoundManager2;
using engine::testing::StandInContent;
using engine::testing::standInScene;

StandInContent& content() {
  static StandInContent fixture(CB_CONTENT_DIR, {.written = {
      {"Home", standInScene(R"({"prefab": "Hud"})")},
      {"Terrace", standInScene(R"({"prefab": "Hud"})")},
  }});
  return fixture;
}

TEST(SoundManager2, TimerShowsHoursMinutesAndWholeSecondsWithoutDays) {
  struct Case {
    double seconds;
    const char* text;
  };
  const Case cases[] = {
      {0, "00:00:00"},
      {59 * 60 + 59.9, "00:59:59"},  // truncated, not rounded
      {3600 + 61, "01:01:01"},
      {25 * 3600, "01:00:00"},       // days are dropped
      {23 * 3600 + 59 * 60 + 59.99, "23:59:59"},
      {1e12, "01:46:40"},            // far beyond a day still shows the time of day
      {-5, "00:00:00"},
      {std::numeric_limits<double>::quiet_NaN(), "00:00:00"},
      {std::numeric_limits<double>::infinity(), "00:00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(SoundManager2::formatTimer(c.seconds), c.text) << c.seconds;
}

// The room controller as the HUD sees it: present, and whether a scene change has started.
class StandInRoom : public game::RoomController {
  ENGINE_COMPONENT(StandInRoom)
  bool changing = false;
  engine::SceneObject portraitButton() const override { return {}; }
  bool isChangingScene() const override { return changing; }
};
void StandInRoom::describe(engine::TypeBuilder<StandInRoom>&) {}
ENGINE_REGISTER(StandInRoom)

class SoundManager2Test : public ::testing::Test {
 protected:
  engine::testing::Harness h{{.contentDir = content().dir()}};
};

TEST_F(SoundManager2Test, HomeOverwritesTheCarriedTimeAndTheRoomTimerStartsFromIt) {
  h.store().setFloat("s", 100);
  ASSERT_TRUE(h.loadScene("Home"));
  h.advance(2);
  const engine::Ref<SoundManager2> hud = SoundManager2::Instance;
  ASSERT_TRUE(hud.alive());
  EXPECT_NEAR(h.store().getFloat("s"), 2.0f, 0.02f) << "overwritten with the home screen's own time";
  hud->TipActive();
  h.frames(1);
  EXPECT_FALSE(hud->TotalTime.activeFlag()) << "the home screen hides the totals";

  ASSERT_TRUE(h.loadScene("Terrace"));
  const engine::Ref<StandInRoom> room = engine::createObject("Room").add<StandInRoom>();
  EXPECT_EQ(engine::findAllOfType<SoundManager2>(true).size(), 1u) << "the room's copy removed itself";
  EXPECT_TRUE(SoundManager2::Instance == hud);
  h.advance(1.05);
  EXPECT_EQ(hud->TimeText->getText(), "00:00:03");
  EXPECT_EQ(hud->TimeText1->getText(), "00:00:03");
  EXPECT_EQ(hud->TimeText2->getText(), "00:00:03");
  EXPECT_NEAR(h.store().getFloat("s"), 2.0f, 0.02f) << "a room leaves the carried time alone";

  // Once a navigation button has started a change the timer stands still.
  room->changing = true;
  h.advance(3);
  EXPECT_EQ(hud->TimeText->getText(), "00:00:03");
}

TEST_F(SoundManager2Test, TwoAwardsInARowEachPlayAllCoinsAndHideThemAfterTheSecond) {
  h.store().setInt("TotalCoin", 5);
  ASSERT_TRUE(h.loadScene("Terrace"));
  h.frames(1);
  const engine::Ref<SoundManager2> hud = SoundManager2::Instance;
  ASSERT_TRUE(hud.alive());
  EXPECT_EQ(hud->Coins->getText(), "5");
  const int coins = hud->CoinPrefabe.childCount();
  ASSERT_GT(coins, 0);
  auto coin = [&](int i) { return hud->CoinPrefabe.child(i); };

  // The second award starts 0.2 s after the first, while the first still runs; each lasts about
  // coins * 0.1 s.
  hud->UpdateCoins();
  h.advance(0.2);
  hud->UpdateCoins();
  EXPECT_LT(coin(0).get<engine::Animation>()->time(), 0.05f) << "the second award plays the first coin again";
  for (int frame = 0; frame < 120 && h.store().getInt("TotalCoin") < 25; ++frame) h.frames(1);
  EXPECT_EQ(h.store().getInt("TotalCoin"), 25);
  for (auto& label : {hud->Coins, hud->Coins1, hud->Coins2}) EXPECT_EQ(label->getText(), "25");

  // The first award's hiding would come 0.2 s before the second's; only the second's counts.
  h.advance(1.4);
  for (int i = 0; i < coins; ++i) EXPECT_TRUE(coin(i).get<engine::SpriteRenderer>()->enabled()) << i;
  h.advance(0.15);
  for (int i = 0; i < coins; ++i) EXPECT_FALSE(coin(i).get<engine::SpriteRenderer>()->enabled()) << i;

  // A later award shows its coins again.
  hud->UpdateCoins();
  h.frames(1);
  EXPECT_TRUE(coin(0).get<engine::SpriteRenderer>()->enabled());
  h.advance(coins * 0.1 + 0.1);
  EXPECT_EQ(h.store().getInt("TotalCoin"), 35);
  EXPECT_EQ(h.errorLines(), std::vector<std::string>{});
}

TEST_F(SoundManager2Test, TheTipShowsForFourSecondsWithTheTotals) {
  ASSERT_TRUE(h.loadScene("Terrace"));
  h.frames(1);
  const engine::Ref<SoundManager2> hud = SoundManager2::Instance;
  EXPECT_FALSE(hud->Tip.activeFlag());
  hud->TipActive();
  EXPECT_TRUE(hud->Tip.activeFlag());
  EXPECT_TRUE(hud->TotalTime.activeFlag());
  EXPECT_TRUE(hud->TotalCoins.activeFlag());
  h.advance(3.9);
  EXPECT_TRUE(hud->Tip.activeFlag());
  h.advance(0.2);
  EXPECT_FALSE(hud->Tip.activeFlag());
  hud->Deactivate();
  EXPECT_FALSE(hud->TotalTime.activeFlag());
  EXPECT_FALSE(hud->TotalCoins.activeFlag());
}

}  // namespace
