// The ad networks: house adverts from the promotion server, loaded, drawn in a headless render
// and tapped; "none" failing softly; the house-ads list format.
#include <gtest/gtest.h>

#include "engine/ads/ad_network.h"
#include "engine/ads/house_ads_list.h"
#include "engine/ads/house_network.h"
#include "engine/input/input.h"
#include "engine/net/open_link.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "tests/engine/net/net_fixture.h"

using namespace engine;
using namespace engine::ads;
using engine::testing::kFrameSeconds;

namespace {

// Pure blue lies far from the banner's yellow in red, green and blue alike, so near() cannot take
// one for the other.
constexpr Color kBackground{0, 0, 1, 1};
constexpr Color kBannerYellow{1.0f, 209 / 255.0f, 102 / 255.0f, 1};  // the castle banner's ground

// Alpha is left out. The tolerance of 0.02 is about five steps of an 8-bit channel (0.02 * 255 =
// 5.1), enough to absorb rounding in the render.
bool near(Color a, Color b) {
  return std::abs(a.r - b.r) < 0.02f && std::abs(a.g - b.g) < 0.02f && std::abs(a.b - b.b) < 0.02f;
}

// Stands for the game's UI and world under the adverts: takes every press that reaches it.
struct GameUnderneath : PointerHandler {
  // Counts presses, not releases, so one tap that gets through adds exactly one, and a count that
  // stays put after a tap means something above took it.
  int presses = 0;
  int priority() const override { return 500; }
  bool pointerDown(Vec2) override {
    ++presses;
    return true;
  }
  void pointerMove(Vec2) override {}
  void pointerUp(Vec2) override {}
};

class HouseAds : public engine::testing::NetFixture {
 protected:
  void SetUp() override {
    NetFixture::SetUp();
    // A fatal assertion in the base SetUp ends only that function, so without this check the lines
    // below could run on an engine that was never made.
    if (HasFatalFailure()) return;
    auto cam = engine->createObject("Main Camera").add<Camera>();
    cam->background = kBackground;
    Input::of(*engine).addHandler(&game);
    // Replaces the real opener, so a tap only records its URL. The lambda holds this fixture's
    // address, which is why TearDown has to take it out again.
    net::setLinkOpener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
  }
  void TearDown() override {
    // The engine can be null here when the base SetUp failed. The handler was given by address, so
    // it is taken out while both the engine and the fixture's game member still exist.
    if (engine) Input::of(*engine).removeHandler(&game);
    net::setLinkOpener({});
    NetFixture::TearDown();
  }

  // Every advert given this listener writes to the same list, so a test with two adverts sees
  // their events mixed in order of delivery, for example "loaded" or "failed: no fill".
  AdListener record() {
    return [this](AdEvent e, const std::string& message) {
      events.push_back(std::string(adEventName(e)) + (message.empty() ? "" : ": " + message));
    };
  }
  // The count is the total since the test began, not the number of new events: after "loaded" and
  // "clicked", waiting for the next event means asking for 3.
  bool eventArrives(std::size_t count = 1) {
    return runUntil([&] { return events.size() >= count; });
  }
  // Renders anew on each call but does not step the engine, so a check right after hide() or
  // reset() sees their effect without a frame in between. y grows upwards.
  Color pixel(int x, int yFromBottom) { return engine->system<RenderSystem>()->renderToImage().atScreen(x, yFromBottom); }
  // Press and release fall in separate frames, as with a real finger. A tap therefore moves the
  // clock on by three frames, which counts towards the close button's delay.
  void tap(Vec2 screen) {
    Input::of(*engine).pointerDown(screen);
    engine->step(kFrameSeconds);
    Input::of(*engine).pointerUp(screen);
    engine->step(kFrameSeconds);
    engine->step(kFrameSeconds);  // the events' delivery
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine->step(kFrameSeconds);
  }
  // An interstitial of the initialised house network, its events recorded.
  std::shared_ptr<Interstitial> newInterstitial() {
    // The link gate test arrives here with the network already initialised, so initialise has to
    // accept a second call.
    network().initialise("app");
    auto advert = network().createInterstitial("inter-unit");
    advert->setListener(record());
    return advert;
  }
  static Vec2 closeCentre() {
    const ScreenRect r = closeButtonRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }

  std::vector<std::string> events;
  // URLs that got as far as the opener. A tap whose link is held by a gate gives a "clicked" event
  // but no entry here.
  std::vector<std::string> opened;
  GameUnderneath game;
};

TEST_F(HouseAds, ABannerLoadsAfterInitialisingAndShowsAcrossTheTopUntilHiddenAndAgainWithoutANewLoad) {
  AdNetwork& ads = network();
  EXPECT_EQ(ads.name(), "house");
  auto banner = ads.createBanner("banner-unit", BannerPosition::Top);
  banner->setListener(record());
  // Both calls come before initialise on purpose: the load is kept until then, and show() is
  // remembered, so the banner appears on loading without being shown again.
  banner->load();
  banner->show();
  frames(20);
  EXPECT_TRUE(events.empty()) << "a load before initialising waits for it";
  EXPECT_EQ(net()->inFlight(), 0u);

  ads.initialise("app");
  ASSERT_TRUE(eventArrives());
  EXPECT_EQ(events, (std::vector<std::string>{"loaded"}));
  EXPECT_TRUE(banner->isLoaded());
  // The 1280 x 100 picture at the banner's most height, 64: 819 pixels wide, centred.
  EXPECT_FLOAT_EQ(banner->heightPixels(), kBannerMaxHeight);
  // The scaled width is 1280 * 64 / 100 = 819.2, so around the middle at x = 640 the left edge
  // lies near 230. x = 236 is just inside it, on the plain ground, and x = 4 is well outside.
  EXPECT_TRUE(near(pixel(236, 715), kBannerYellow));
  EXPECT_TRUE(near(pixel(4, 715), kBackground)) << "beside the banner the game shows";
  EXPECT_TRUE(near(pixel(640, 600), kBackground)) << "below the banner the game shows";

  // Hiding keeps the loaded picture but gives up the height, so a layout that reads heightPixels()
  // gets its space back.
  banner->hide();
  EXPECT_TRUE(near(pixel(236, 715), kBackground));
  EXPECT_FLOAT_EQ(banner->heightPixels(), 0);
  banner->show();
  EXPECT_EQ(net()->inFlight(), 0u) << "shown again without a new load";
  EXPECT_TRUE(near(pixel(236, 715), kBannerYellow));

  tap({640, 690});
  EXPECT_EQ(opened, (std::vector<std::string>{"https://store.example/apps/castle-quest"}));
  EXPECT_EQ(events.back(), "clicked");
  EXPECT_EQ(game.presses, 0);
  tap({640, 300});
  EXPECT_EQ(opened.size(), 1u) << "a press below the banner is not the banner's";
  EXPECT_EQ(game.presses, 1) << "it reaches the game";

  // The next load takes the list's next banner; a dropped banner leaves the screen.
  banner->load();
  // "loaded" and "clicked" are already in the list, so the third event is the new load's. The
  // second banner has a different picture, hence the check that the yellow is gone.
  ASSERT_TRUE(eventArrives(3));
  EXPECT_FALSE(near(pixel(236, 715), kBannerYellow));
  banner.reset();
  EXPECT_TRUE(near(pixel(236, 715), kBackground));
  EXPECT_TRUE(netErrors().empty());
}

TEST_F(HouseAds, AnInterstitialCoversTheScreenAndClosesFromItsButtonOnlyAfterThreeSeconds) {
  auto advert = newInterstitial();
  // Unlike a banner's, an interstitial's show() is not remembered: called with nothing loaded it
  // does nothing, and the advert stays unopened after the load below until show() is called again.
  advert->show();
  frames(2);
  EXPECT_TRUE(events.empty()) << "nothing to show before a load";
  advert->load();
  ASSERT_TRUE(eventArrives());
  ASSERT_TRUE(advert->isLoaded());
  advert->show();
  frames(1);
  EXPECT_EQ(events.back(), "opened");
  EXPECT_TRUE(advert->isShowing());
  // Showing uses up the load, so isLoaded() turns false as soon as the advert opens, not when it
  // closes.
  EXPECT_FALSE(advert->isLoaded());

  const Vec2 button = closeCentre();
  // Sampled while the button is still absent, to be compared with the same pixel once the delay
  // has passed.
  const Color beforeButton = pixel(static_cast<int>(button.x), static_cast<int>(button.y));
  EXPECT_FALSE(near(pixel(640, 360), kBackground)) << "the advert covers the game";
  EXPECT_FALSE(near(pixel(10, 10), kBackground)) << "to the corners";
  // Only a few frames have gone by since show(), well within the delay, so this tap must neither
  // close the advert nor count later as a press on the button.
  tap(button);
  EXPECT_TRUE(advert->isShowing()) << "the close button is not there yet";

  frames(static_cast<int>(kCloseButtonDelaySeconds * 60));
  EXPECT_FALSE(near(pixel(static_cast<int>(button.x), static_cast<int>(button.y)), beforeButton))
      << "the close button has appeared";

  tap({640, 360});
  // The single entry also proves that the early tap at the button's place did not open the link.
  EXPECT_EQ(opened, (std::vector<std::string>{"https://store.example/apps/castle-quest"}));
  EXPECT_TRUE(advert->isShowing()) << "opening the link leaves the advert up";

  // Dropping the handle while it shows leaves it on screen until closed.
  std::weak_ptr<Interstitial> dropped = advert;
  // This was the test's only owning handle, so from here the advert lives on only because
  // something else holds it while it is on screen. The weak pointer tells when that hold ends.
  advert.reset();
  EXPECT_FALSE(near(pixel(640, 360), kBackground));
  tap(button);
  EXPECT_TRUE(near(pixel(640, 360), kBackground)) << "closed";
  EXPECT_EQ(game.presses, 0) << "while it showed, no press reached the game";
  tap({640, 360});
  EXPECT_EQ(game.presses, 1);
  EXPECT_TRUE(dropped.expired());
  // There is no "closed" at the end: the advert was closed after its handle had been dropped, and
  // the listener hears nothing more from then on.
  EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opened", "clicked"}));
}

// A tap on a house advert goes through the link gate: the link opens only when the gate lets it.
TEST_F(HouseAds, ATapOnTheBannerOrTheInterstitialWaitsForTheLinkGate) {
  std::vector<std::string> asked;
  std::vector<std::function<void()>> opens;
  // The gate keeps each open function instead of calling it, so the test can tell a link that was
  // asked for from one that was opened.
  net::setLinkGate([&](const std::string& url, std::function<void()> open) {
    asked.push_back(url);
    opens.push_back(std::move(open));
  });
  network().initialise("app");
  auto banner = network().createBanner("banner-unit", BannerPosition::Top);
  banner->setListener(record());
  banner->load();
  banner->show();
  ASSERT_TRUE(eventArrives());
  tap({640, 690});
  auto advert = newInterstitial();
  advert->load();
  // The three events are the banner's "loaded" and "clicked" and the interstitial's "loaded". The
  // click is reported although its link is still held.
  ASSERT_TRUE(eventArrives(3));
  advert->show();
  frames(1);
  tap({640, 360});
  net::setLinkGate({});
  EXPECT_EQ(asked, (std::vector<std::string>{"https://store.example/apps/castle-quest",
                                             "https://store.example/apps/castle-quest"}));
  EXPECT_EQ(opened, std::vector<std::string>{}) << "nothing opens while the gate holds the links";
  ASSERT_EQ(opens.size(), 2u);
  // Runs one of the two held functions, so exactly one link opens; the other is dropped uncalled
  // and its link stays closed.
  opens[1]();
  EXPECT_EQ(opened, std::vector<std::string>{"https://store.example/apps/castle-quest"});
}

TEST_F(HouseAds, AShownInterstitialFiresClosedAndMustBeLoadedAfresh) {
  auto advert = newInterstitial();
  advert->load();
  ASSERT_TRUE(eventArrives());
  advert->show();
  // The extra frame goes past the end of the delay, so the button is there when the tap comes.
  frames(static_cast<int>(kCloseButtonDelaySeconds * 60) + 1);
  tap(closeCentre());
  EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opened", "closed"}));
  EXPECT_FALSE(advert->isShowing());
  EXPECT_FALSE(advert->isLoaded()) << "an advert shows once";
  advert->show();
  frames(2);
  EXPECT_EQ(events.size(), 3u);
  advert->load();
  ASSERT_TRUE(eventArrives(4));
  EXPECT_EQ(events.back(), "loaded");
  EXPECT_TRUE(advert->isLoaded());
}

TEST_F(HouseAds, WithoutAContentHostEveryLoadFailsSoftlyWithOneLine) {
  // Empty settings take away the content host. This comes before network() is asked for, and the
  // house network still answers, as the failure text about its list shows.
  net()->configure({});
  AdNetwork& ads = network();
  ads.initialise("app");
  auto banner = ads.createBanner("b", BannerPosition::Top);
  banner->setListener(record());
  banner->load();
  banner->show();
  ASSERT_TRUE(eventArrives());
  ASSERT_EQ(events.size(), 1u);
  // rfind with position 0 matches only at the start, so the text after this prefix is free to
  // vary.
  EXPECT_EQ(events[0].rfind("failed: the house-ads list could not be fetched: no content host is set", 0), 0u) << events[0];
  EXPECT_EQ(netErrors().size(), 1u);
  EXPECT_FALSE(banner->isLoaded());
  EXPECT_TRUE(near(pixel(236, 715), kBackground));
}

TEST_F(HouseAds, TheNoneNetworkFailsEveryLoadOnTheNextFrameWithoutTraffic) {
  // The host and certificate file stay valid, so the lack of traffic can only come from choosing
  // "none".
  net()->configure({.contentHost = server->base(), .caFile = server->caFile(), .adNetwork = "none"});
  AdNetwork& ads = network();
  EXPECT_EQ(ads.name(), "none");
  ads.initialise("app");
  auto banner = ads.createBanner("b", BannerPosition::Top);
  auto advert = ads.createInterstitial("i");
  banner->setListener(record());
  advert->setListener(record());
  banner->load();
  advert->load();
  banner->show();
  advert->show();
  EXPECT_TRUE(events.empty()) << "never inside the call";
  EXPECT_EQ(net()->inFlight(), 0u);
  frames(1);
  // Banner and interstitial report the same text, so this checks that both failed but not which
  // came first.
  EXPECT_EQ(events, (std::vector<std::string>{"failed: no fill", "failed: no fill"}));
  EXPECT_FALSE(banner->isLoaded());
  EXPECT_FALSE(advert->isLoaded());
  EXPECT_FALSE(advert->isShowing());
  EXPECT_FLOAT_EQ(banner->heightPixels(), 0);
  EXPECT_TRUE(near(pixel(236, 715), kBackground));
  // No fill is an ordinary answer and logs no error, whereas the missing content host above logs
  // one.
  EXPECT_TRUE(netErrors().empty());
}

TEST(HouseAdsList, KeepsTheGoodEntriesAndNamesTheFirstBadOne) {
  // A false result does not mean an empty list. In the second case banners[0] lacks its image and
  // the next banner is kept, giving 1; the interstitial's image is the number 4, not text, giving
  // 0; and only the first fault is named.
  struct Case {
    const char* what;
    const char* text;
    bool ok;
    std::size_t banners, interstitials;
    const char* complaint;
  } cases[] = {
      {"both kinds", R"({"banners": [{"image": "a.png", "link": "https://x/"}], "interstitials": [{"image": "b.png"}]})",
       true, 1, 1, ""},
      {"an entry without a picture",
       R"({"banners": [{"link": "https://x/"}, {"image": "a.png"}], "interstitials": [{"image": 4}]})", false, 1, 0,
       "banners[0] has no \"image\" text"},
      {"a kind that is not a list", R"({"banners": {"image": "a.png"}})", false, 0, 0, "\"banners\" is not a list"},
      {"not json", "banners: a.png", false, 0, 0, "not a JSON object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HouseAdsList list;
    std::string error;
    EXPECT_EQ(parseHouseAdsList(c.text, list, error), c.ok);
    EXPECT_EQ(list.banners.size(), c.banners);
    EXPECT_EQ(list.interstitials.size(), c.interstitials);
    EXPECT_NE(error.find(c.complaint), std::string::npos) << error;
  }
}

}  // namespace
