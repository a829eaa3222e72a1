// The ad service and the ad manager: one of each for the whole game, the banner loaded once and
// only hidden and shown after, one interstitial request per show attempt, and the manager's 5 s
// fallback with its cancellation.
#include <gtest/gtest.h>

#include "engine/platform/log.h"
#include "engine/testing/harness.h"
#include "engine/testing/stand_in_content.h"
#include "game/ads/ads_manager.h"
#include "game/ads/ads_service.h"
#include "engine/ui/ui_rect.h"
#include "tests/game/ads/recording_network.h"

namespace {

using engine::testing::standInScene;
using game::AdsManager;
using game::AdsService;

// Each test gets its own harness and ad record, loads a small scene from text, steps it by frames
// or seconds, then compares the record's counters or the scene's objects with what the service or
// the manager should have done. The record is not reset between scene loads within a test, so its
// counts are totals for the whole test.
class AdsServiceTest : public ::testing::Test {
 protected:
  engine::testing::Harness h;
  // Must stay below h: members are built in the order they are declared, and this one needs h's
  // engine. It is also in place before a test loads a scene, so the service's first request is
  // already counted.
  std::shared_ptr<ads_test::NetworkRecord> ads = ads_test::recordAds(h.engine());
};

TEST_F(AdsServiceTest, TheFirstServiceStaysAndALaterScenesCopyRequestsNothing) {
  ASSERT_TRUE(h.loadSceneText(standInScene(R"({"name": "Ads", "components": [{"type": "AdsService"}]})"), "Home"));
  h.frames(2);
  EXPECT_EQ(ads->initialised, std::vector<std::string>{AdsService::kAppId});
  EXPECT_EQ(ads->bannersMade, 1);
  EXPECT_EQ(ads->bannerLoads, 1);
  EXPECT_TRUE(ads->bannerShown) << "the banner shows as soon as it is loading";
  EXPECT_EQ(ads->interstitialLoads, 1);

  // The first Ads object outlives this scene change, so for a moment the game holds two services
  // and the newcomer has to give way.
  ASSERT_TRUE(h.loadSceneText(standInScene(R"({"name": "Ads2", "components": [{"type": "AdsService"}]})"), "Terrace"));
  h.frames(2);
  EXPECT_FALSE(h.find("Ads2")) << "the newcomer removes itself";
  ASSERT_TRUE(AdsService::Instance);
  EXPECT_EQ(AdsService::Instance->object().name(), "Ads");
  // Totals over both scenes: a count still at 1 means the second scene's copy asked the network
  // for nothing.
  EXPECT_EQ(ads->initialised.size(), 1u);
  EXPECT_EQ(ads->bannersMade, 1);
  EXPECT_EQ(ads->interstitialsMade, 1);
}

TEST_F(AdsServiceTest, TheBannerIsHiddenAndShownAgainWithoutANewLoad) {
  ASSERT_TRUE(h.loadSceneText(standInScene(R"({"name": "Ads", "components": [{"type": "AdsService"}]})"), "Home"));
  // Calls made before the service's first frame find no banner and do nothing.
  h.find("Ads").get<AdsService>()->RemoveBannerAd();
  EXPECT_EQ(ads->bannerHides, 0);
  // The service makes its banner in its first frame, so from here on the hide and show calls have
  // something to act on.
  h.frames(1);
  AdsService::Instance->RemoveBannerAd();
  EXPECT_FALSE(ads->bannerShown);
  AdsService::Instance->ShowBannerAd();
  EXPECT_TRUE(ads->bannerShown);
  // Still one banner and one load after a hide and a show: the same banner is switched off and on,
  // never made again.
  EXPECT_EQ(ads->bannersMade, 1);
  EXPECT_EQ(ads->bannerLoads, 1);
}

TEST_F(AdsServiceTest, EachInterstitialCallShowsOnlyALoadedAdvertAndRequestsAFreshOne) {
  ASSERT_TRUE(h.loadSceneText(standInScene(R"({"name": "Ads", "components": [{"type": "AdsService"}]})"), "Home"));
  h.frames(1);
  AdsService& service = *AdsService::Instance;
  // Nothing has loaded yet, so both calls show nothing, yet each still requests a replacement: 1
  // from start-up + 2 calls = 3 made.
  service.showInterStetialAds();
  service.showInterStetialAds();
  EXPECT_EQ(ads->interstitialShows, 0) << "nothing had loaded";
  EXPECT_EQ(ads->interstitialsMade, 3) << "one at start-up, one after each call";
  // Keeps hold of the interstitial left by the second call, to compare with the service's current
  // one at the end.
  const auto last = service.interstitial;
  EXPECT_FALSE(last->isLoaded());

  // Set before the next request, so that the interstitial it makes counts as loaded and the show
  // call finds one to show.
  ads->interstitialsLoad = true;
  service.RequestInterstitial();
  service.showInterStetialAds();
  EXPECT_EQ(ads->interstitialShows, 1);
  EXPECT_NE(service.interstitial, last) << "a fresh interstitial replaces the one shown";
}

// A canvas with a top row (a timer against the edge, a column that starts lower and is told to
// stay), a full-screen panel with its own top row, a centred window with a top-anchored title
// inside, and a bottom row; the recording banner is 90 pixels high.
constexpr const char* kClearanceScene = R"(
  {"name": "Ads", "components": [{"type": "AdsService"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "BannerClearance", "stay": ["Canvas/Column"]}], "children": [
    {"name": "Timer", "components": [{"type": "UiRect", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                                      "anchoredPosition": [20, -16], "sizeBeyondAnchors": [260, 80]}]},
    {"name": "Column", "components": [{"type": "UiRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "anchoredPosition": [-60, -136],
                                       "sizeBeyondAnchors": [100, 62]}]},
    {"name": "Panel", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeBeyondAnchors": [0, 0]}],
     "children": [{"name": "Gear", "components": [{"type": "UiRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "anchoredPosition": [-60, -60],
                                                  "sizeBeyondAnchors": [96, 96]}]}]},
    {"name": "Window", "components": [{"type": "UiRect", "anchoredPosition": [0, 10], "sizeBeyondAnchors": [600, 400]}],
     "children": [{"name": "Title", "components": [{"type": "UiRect", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "anchoredPosition": [0, -30]}]}]},
    {"name": "Next", "components": [{"type": "UiRect", "anchorMin": [1, 0], "anchorMax": [1, 0], "anchoredPosition": [-80, 60]}]}]})";

TEST_F(AdsServiceTest, TheTopRowMovesBelowTheBannerWhileItShowsAndBackWhenItIsHidden) {
  ASSERT_TRUE(h.loadSceneText(standInScene(kClearanceScene), "Home"));
  auto y = [&](const char* path) { return h.find(path).get<engine::UiRect>()->anchoredPosition().y; };
  struct Case {
    const char* path;
    float shown;  // its y while the banner shows
    float hidden;
  };
  // Rows at the canvas's top edge drop by the banner's 90 pixels: Timer -16 - 90 = -106, and Gear
  // -60 - 90 = -150, because its full-screen panel shares that edge. Column is in the stay list
  // and keeps -136. Title is anchored to the top of a centred window, not of the screen, so it
  // stays, as do Window and the bottom row's Next.
  const Case cases[] = {{"Canvas/Timer", -106, -16}, {"Canvas/Column", -136, -136}, {"Canvas/Panel/Gear", -150, -60},
                        {"Canvas/Window", 10, 10}, {"Canvas/Window/Title", -30, -30}, {"Canvas/Next", 60, 60}};
  h.frames(2);
  ASSERT_TRUE(ads->bannerShown);
  for (const Case& c : cases) EXPECT_FLOAT_EQ(y(c.path), c.shown) << c.path;
  AdsService::Instance->RemoveBannerAd();
  // One frame is enough for the rows to follow a change of the banner.
  h.frames(1);
  for (const Case& c : cases) EXPECT_FLOAT_EQ(y(c.path), c.hidden) << c.path;
  // Shown again, then moved by the game meanwhile: the row keeps the game's move.
  AdsService::Instance->ShowBannerAd();
  h.frames(1);
  EXPECT_FLOAT_EQ(y("Canvas/Timer"), -106);
  // The game moves the row to -116 while it is pushed down, 10 below its -106. Hiding the banner
  // then adds the 90 back: -116 + 90 = -26, not the scene's -16. The clearance is thus undone as
  // an offset; putting back a remembered position would lose the game's move.
  h.find("Canvas/Timer").get<engine::UiRect>()->setAnchoredPosition({20, -116});
  AdsService::Instance->RemoveBannerAd();
  h.frames(1);
  EXPECT_FLOAT_EQ(y("Canvas/Timer"), -26);
}

// The manager and a loader whose advert break ends in a promotion panel.
constexpr const char* kManagerScene = R"(
  {"name": "Manager", "components": [{"type": "AdsManager"}]},
  {"name": "Loader", "components": [{"type": "LoadSceneControl", "delayTime": 0.5, "loadPanel": "Loading",
                                     "adPanelCtrl": {"ref": "Promo", "component": "CanvasGroup"}}]},
  {"name": "Loading", "active": false},
  {"name": "Promo", "active": false, "components": [{"type": "CanvasGroup"}]})";

TEST_F(AdsServiceTest, TheManagerLogsItsStartOnceAndALaterCopyRemovesItself) {
  // The log is shared by the whole program, so the test notes where it stands and compares only
  // the lines added after.
  const std::size_t from = engine::log::count();
  ASSERT_TRUE(h.loadSceneText(standInScene(kManagerScene), "Home"));
  ASSERT_TRUE(h.loadSceneText(standInScene(R"({"name": "Manager2", "components": [{"type": "AdsManager"}]})"), "Terrace"));
  // The third line comes from the copy: it logs its awakening but not the "ads inited" line. No
  // frame is stepped after the load, so the copy must already be gone when the load returns.
  EXPECT_EQ(engine::log::since(from),
            (std::vector<std::string>{"info: From Awake ad", "info: ads inited -------------", "info: From Awake ad"}));
  EXPECT_FALSE(h.find("Manager2"));
  EXPECT_EQ(AdsManager::Instance->object().name(), "Manager");
}

TEST_F(AdsServiceTest, AdCallTwiceWithinFiveSecondsGivesOneFallbackFiveSecondsAfterTheSecond) {
  ASSERT_TRUE(h.loadSceneText(standInScene(kManagerScene), "Home"));
  h.frames(1);
  AdsManager& manager = *AdsManager::Instance;
  // This is the first of the two calls and starts a 5 s fallback, due at 5 s on the test's clock.
  // The AdCall at 3 s replaces it with one due at 8 s.
  manager.ShowInterstitialAd();
  EXPECT_TRUE(manager.loadCtrl) << "the button finds the scene's loader";
  h.advance(3);
  manager.AdCall();
  h.advance(4.9);
  // The clock is at 3 + 4.9 = 7.9 s, past the first fallback's time and just short of the
  // second's. Promo starts inactive, so its flag tells whether a fallback has run. The next 0.2 s
  // crosses the 8 s mark.
  EXPECT_FALSE(h.find("Promo").activeFlag()) << "the first call's fallback was cancelled";
  h.advance(0.2);
  EXPECT_TRUE(h.find("Promo").activeFlag());
  EXPECT_FALSE(manager.hasDelayedCall("AdFailCheck")) << "only one fallback was pending";
}

TEST_F(AdsServiceTest, CallIntilAdCancelsThePendingFallback) {
  ASSERT_TRUE(h.loadSceneText(standInScene(kManagerScene), "Home"));
  h.frames(1);
  AdsManager& manager = *AdsManager::Instance;
  manager.ShowInterstitialAd();
  h.advance(2);
  manager.CallIntilAd();
  // The clock reaches 2 + 6 = 8 s, well past the 5 s at which the cancelled fallback would have
  // opened Promo.
  h.advance(6);
  EXPECT_FALSE(h.find("Promo").activeFlag());
  EXPECT_EQ(h.errorLines(), std::vector<std::string>{});
}

}  // namespace
