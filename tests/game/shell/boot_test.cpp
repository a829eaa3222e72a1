// The boot scene: the wait before the home screen, played through the game's own Load scene.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>

#include "engine/session/script.h"
#include "engine/store/kv_store.h"
#include "engine/testing/harness.h"
#include "game/audio/sound_manager.h"
#include "game/shell/sound_manager2.h"
#include "engine/testing/stand_in_content.h"
#include "game/ads/ads_manager.h"
#include "game/ads/ads_service.h"
#include "tests/game/ads/recording_network.h"

namespace {

using engine::testing::StandInContent;

StandInContent& content() {
  static StandInContent fixture(CB_CONTENT_DIR, {.real = {"Load"}, .standIns = {"Home"}});
  return fixture;
}

TEST(Boot, OpensHomeAfterAFractionalWaitOfThreeToFiveSeconds) {
  std::set<long> waitsInFrames;
  bool sawFraction = false;
  for (std::uint64_t seed = 1; seed <= 12; ++seed) {
    engine::testing::Harness h({.seed = seed, .contentDir = content().dir()});
    ASSERT_TRUE(h.loadScene("Load"));
    // The wait is scheduled on the boot scene's first frame.
    h.frames(1);
    const double scheduledAt = h.engine().time().gameTime;
    while (h.engine().sceneName() == "Load" && h.engine().time().gameTime < 6) h.frames(1);
    ASSERT_EQ(h.engine().sceneName(), "Home") << "seed " << seed;
    // The load happens in the first frame whose game time reaches the end of the wait.
    const double waited = h.engine().time().gameTime - scheduledAt;
    EXPECT_GE(waited, 3.0 - 1e-6) << "seed " << seed;
    EXPECT_LT(waited, 5.0 + 1.0 / 60 + 1e-6) << "seed " << seed;
    const double fraction = waited - std::floor(waited);
    if (fraction > 0.05 && fraction < 0.95) sawFraction = true;
    waitsInFrames.insert(std::lround(waited * 60));
  }
  EXPECT_TRUE(sawFraction) << "every wait was a whole number of seconds";
  EXPECT_GE(waitsInFrames.size(), 6u) << "the waits hardly vary between seeds";
}

TEST(Boot, LeavesTheSurvivorsRunningOnTheHomeScreen) {
  engine::testing::Harness h({.contentDir = content().dir()});
  std::shared_ptr<ads_test::NetworkRecord> ads = ads_test::recordAds(h.engine());
  h.store().setInt("TotalCoin", 70);
  ASSERT_TRUE(h.loadScene("Load"));
  h.frames(2);
  EXPECT_TRUE(ads->bannerShown) << "the banner shows from the boot scene on";
  h.advance(5.1);
  ASSERT_EQ(h.engine().sceneName(), "Home");
  // The ad services made at boot are the game's: started once, one banner, kept on the home screen.
  ASSERT_TRUE(game::AdsService::Instance.alive());
  ASSERT_TRUE(game::AdsManager::Instance.alive());
  EXPECT_EQ(ads->initialised.size(), 1u);
  EXPECT_EQ(ads->bannersMade, 1);
  EXPECT_TRUE(ads->bannerShown);
  ASSERT_TRUE(game::SoundManager::Instance.alive());
  ASSERT_TRUE(game::SoundManager2::Instance.alive());
  EXPECT_TRUE(game::SoundManager::Instance->bgSound->isPlaying());
  // The HUD made by the boot scene shows the stored total and follows it when it changes.
  EXPECT_EQ(game::SoundManager2::Instance->Coins->getText(), "70");
  h.store().setInt("TotalCoin", 80);
  h.frames(1);
  EXPECT_EQ(game::SoundManager2::Instance->Coins2->getText(), "80");
  EXPECT_EQ(h.errorLines(), std::vector<std::string>{});
}

TEST(Boot, AScriptedRunShowsHomeAfterFiveSecondsAndNotBeforeThree) {
  engine::Session session({.contentDir = content().dir(), .seed = 7});
  ASSERT_TRUE(session.load("Load"));
  std::ostringstream out, err;
  engine::ScriptRunner runner(session, out, err);
  std::istringstream script("advance 2.9\nprint scene\nadvance 2.2\nprint scene\n");
  EXPECT_EQ(runner.run(script), 0) << err.str();
  EXPECT_EQ(out.str(), "scene Load\nscene Home\n");
}

}  // namespace
