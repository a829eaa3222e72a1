// The promotion feeds and their pictures from the real promotion server: the promotion panel
// and the more-games screen filled, their links behind the grown-up gate, each fault answer of
// the server and no host at all.
#include "engine/testing/stand_in_content.h"
#include "engine/ui/image.h"
#include "game/ads/ad_panel_control.h"
#include "game/ads/ads_xml_loader.h"
#include "game/ads/more_game_control.h"
#include "game/ads/xml_loader.h"
#include "game/shell/grown_up_gate.h"
#include "game/shell/load_scene_control.h"
#include "game/shell/panel_handler.h"
#include "tests/game/ads/promo_fixture.h"

namespace {

using engine::SceneObject;
using engine::testing::StandInContent;
using engine::testing::standInScene;

// A scene with the loader making the advert break, its promotion panel, the panels with the
// more-games screen and the grown-up gate, all from the game's prefabs.
constexpr const char* kBreakScene = R"(
  {"name": "SceneLoader", "components": [{"type": "LoadSceneControl", "loadPanel": "LoadingPanel", "delayTime": 0.5,
                                           "adPanelCtrl": {"ref": "Promo/PromoPanel", "component": "AdPanelControl"}}]},
  {"prefab": "LoadingPanel"},
  {"prefab": "PromoPanel", "set": [{"path": "PromoPanel", "components": {"AdPanelControl": {"loadCtrl": {"ref": "SceneLoader", "component": "LoadSceneControl"}}}},
                                   {"path": ".", "components": {"AdsXMLLoader": {"timeoutSeconds": 2}}}]},
  {"prefab": "AdServices"},
  {"prefab": "Panels", "set": [{"path": "PanelCanvas/Moregame", "components": {"XMLLoader": {"timeoutSeconds": 2}}}]},
  {"prefab": "GrownUpGate"})";

// Adds the advert-break scene to the server and link recorder of PromoTest. A derived fixture
// changes the server's answer by overriding fault(). The raw pointers are looked up once, in the
// scene loaded by SetUp, so the tests use them only before the change to Target.
class PromoFeeds : public ads_test::PromoTest {
 protected:
  void SetUp() override {
    PromoTest::SetUp();
    // A failed ASSERT in the base SetUp returns from that function alone, so without this check
    // the scene would be loaded with no server ready.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(h.loadSceneText(standInScene(kBreakScene), "Terrace"));
    h.frames(1);
    loader = h.find("Promo").get<game::AdsXMLLoader>().get();
    panel = h.find("Promo/PromoPanel").get<game::AdPanelControl>().get();
    more = h.find("Panels/PanelCanvas/Moregame").get<game::MoreGameControl>().get();
  }
  // Opens the more-games screen (its feed loader starts when it first opens).
  game::XMLLoader& openMoreGames() {
    h.find("Panels").get<game::PanelHandler>()->ShowPanel(std::string("Moregame"));
    h.frames(1);
    return *h.find("Panels/PanelCanvas/Moregame").get<game::XMLLoader>();
  }
  // The feed and its picture are fetched by two sequences. Waiting for the first alone could end
  // while the picture is still on its way.
  bool promoLoaderDone() { return !loader->isSequenceRunning("DownloadAndSaveXML") && !loader->isSequenceRunning("GetGameSpr"); }
  // All three flags must agree, so a false result means only that at least one of them has
  // changed. Tests that expect false rely on this for the moment when the picture takes over.
  bool loadingLook() {
    return h.find("Promo/PromoPanel/Window/LoadBG").activeFlag() && h.find("Promo/PromoPanel/Window/LoadTxt").activeFlag() &&
           !h.find("Promo/PromoPanel/Window/AdBG").activeFlag();
  }
  // Presses the gate's answer button with the right sum.
  void passGate() {
    // The right answer's position is read from the gate, so the tap works whichever button holds
    // the sum.
    game::GrownUpGate& gate = *game::GrownUpGate::Instance;
    h.tap("GrownUpGate/Window/Box/Answer" + std::to_string(gate.rightAnswerIndex()));
  }
  game::AdsXMLLoader* loader = nullptr;
  game::AdPanelControl* panel = nullptr;
  game::MoreGameControl* more = nullptr;
};

TEST_F(PromoFeeds, BothFeedsArriveAndTheirPicturesLandWhereTheyBelong) {
  // The screen has to be opened before the wait: until then its loader has not started, and a
  // loader that has not started looks the same as one that has finished.
  game::XMLLoader& icons = openMoreGames();
  ASSERT_TRUE(runUntil([&] {
    if (!promoLoaderDone() || icons.isSequenceRunning("DownloadAndSaveXML1") || icons.isSequenceRunning("GetSmallSpr")) return false;
    return true;
  })) << "the downloads did not finish";
  EXPECT_EQ(gameErrors(), std::vector<std::string>{});

  ASSERT_EQ(loader->moreGames.size(), 2u);
  const game::MoreGameInfo& first = loader->moreGames[0];
  EXPECT_EQ(first.name, "Star Garden");
  EXPECT_EQ(first.potImg, server->base() + "games/star-garden-wide.png");
  EXPECT_EQ(first.landImg, first.potImg);
  EXPECT_EQ(first.link, "https://store.example/apps/star-garden?from=castlebright&panel=1") << "the escape is decoded";
  EXPECT_EQ(first.isAdShow, "1");
  EXPECT_FALSE(loadingLook()) << "the picture replaced the loading look";
  ASSERT_TRUE(panel->gameImg->sprite);
  // A downloaded sprite carries the address it came from as its name, so comparing names proves
  // which picture landed here and, below, in each icon slot.
  EXPECT_EQ(panel->gameImg->sprite->name, first.potImg);

  ASSERT_EQ(icons.moreGames1.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(more->smallImgs[i]->sprite);
    EXPECT_EQ(more->smallImgs[i]->sprite->name, icons.moreGames1[i].img) << "each icon in its own entry's slot";
    EXPECT_FALSE(more->loadObjs[i].activeFlag());
  }
}


TEST_F(PromoFeeds, TheBreaksPromotionPanelShowsThePromotedPictureAndItsButtonChangesTheScene) {
  ASSERT_TRUE(runUntil([&] { return promoLoaderDone(); }));
  h.find("SceneLoader").get<game::LoadSceneControl>()->LoadScene("Target");
  EXPECT_TRUE(h.find("LoadingPanel").activeFlag());
  // The loading panel gives way to the promotion panel after five seconds, so 5.1 s is just past
  // the change. The NoHost test checks both sides of that limit.
  h.advance(5.1);
  EXPECT_FALSE(h.find("LoadingPanel").activeFlag());
  EXPECT_TRUE(h.find("Promo/PromoPanel").activeFlag());
  EXPECT_FALSE(loadingLook()) << "the picture had arrived: the advert look shows at once";
  h.tap("Promo/PromoPanel/ContinueButton");
  // This is slightly longer than the delayTime of 0.5 that kBreakScene gives the scene loader.
  h.advance(0.6);
  EXPECT_EQ(h.engine().sceneName(), "Target");
}

TEST_F(PromoFeeds, StoreLinksOpenOnlyOnceAGrownUpHasPassedTheGate) {
  game::XMLLoader& icons = openMoreGames();
  // The icons themselves need not have arrived, because the links come with the feed's text.
  ASSERT_TRUE(runUntil([&] { return promoLoaderDone() && !icons.isSequenceRunning("DownloadAndSaveXML1"); }));
  // Two requests are made without passing the gate in between. The gate holds one link, so the
  // second replaces the first, and passing it opens one link, not two.
  panel->ShowAdGame();
  more->ShowMoreGame(5);
  EXPECT_EQ(opened, std::vector<std::string>{}) << "nothing opens before the gate is passed";
  EXPECT_EQ(game::GrownUpGate::Instance->waitingLink(), icons.moreGames1[5].link) << "the latest link waits";
  passGate();
  EXPECT_EQ(opened, std::vector<std::string>{"https://store.example/apps/heart-house?from=castlebright&list=2"});
  // Entries are counted from 0 and there are six, so 5 above was the last one; 6 and -1 lie just
  // outside on either side and must be ignored.
  more->ShowMoreGame(6);
  more->ShowMoreGame(-1);
  EXPECT_FALSE(h.find("GrownUpGate/Window").activeFlag()) << "no entry, no gate";
}

TEST_F(PromoFeeds, IconsLandInTheirOwnSlotsInWhateverOrderTheyArriveAndSurplusIconsAreDropped) {
  // There are seven pictures for six slots. Number 6 has no slot and must be dropped without
  // disturbing the others, and number 2 is never delivered. The more-games screen stays closed, so
  // its own loader does not start and cannot fill slot 2 with a download.
  engine::SpriteRef pictures[7];
  for (int i = 0; i < 7; ++i) pictures[i] = engine::placeholderSprite("icon" + std::to_string(i));
  for (int id : {6, 4, 1, 5, 0, 3}) more->LoadSmallSpr(id, pictures[id]);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    if (i == 2) {
      EXPECT_TRUE(more->loadObjs[2].activeFlag()) << "the slot whose icon has not come keeps its marker";
      continue;
    }
    EXPECT_EQ(more->smallImgs[i]->sprite, pictures[i]);
    EXPECT_FALSE(more->loadObjs[i].activeFlag());
  }
}

TEST_F(PromoFeeds, TheStripSlidesOnceToTheRightGroupAndBackWithTheDot) {
  engine::SceneObject strip = h.find("Panels/PanelCanvas/Moregame/Window/Strip");
  engine::SceneObject dot = h.find("Panels/PanelCanvas/Moregame/Window/Dot");
  openMoreGames();
  h.advance(0.5);
  const float start = strip.position().x;
  const float end = h.find("Panels/PanelCanvas/Moregame/Window/EndPos").position().x;
  EXPECT_EQ(dot.get<engine::Image>()->spriteName(), "ads_dot_left");
  more->ShowLeftGroup();
  h.advance(0.3);
  EXPECT_FLOAT_EQ(strip.position().x, start) << "the left group is already on screen";
  more->ShowRightGroup();
  // Half of the slide's 0.7 s. The strip moves towards smaller x, which is why the later check
  // expects a value below halfway.
  h.advance(0.35);
  const float halfway = strip.position().x;
  EXPECT_NEAR(halfway, (start + end) / 2, 0.3f);
  more->ShowRightGroup();  // a second press while it slides changes nothing
  h.advance(0.05);
  EXPECT_LT(strip.position().x, halfway) << "the slide goes on instead of starting again";
  // The presses and waits add up to 0.35 + 0.05 + 0.4 = 0.8 s, enough for one slide of 0.7 s. Had
  // the second press started a new slide, only 0.45 s of it would have passed and the strip would
  // not be at the end yet.
  h.advance(0.4);
  EXPECT_FLOAT_EQ(strip.position().x, end);
  EXPECT_EQ(dot.get<engine::Image>()->spriteName(), "ads_dot_right");
  more->ShowLeftGroup();
  h.advance(0.75);
  EXPECT_FLOAT_EQ(strip.position().x, start);
  EXPECT_EQ(dot.get<engine::Image>()->spriteName(), "ads_dot_left");
}

TEST_F(PromoFeeds, TheGateOpensAfterThreeSecondsOfHoldingAndNotForAShorterHoldOrAWrongAnswer) {
  game::GrownUpGate& gate = *game::GrownUpGate::Instance;
  ASSERT_TRUE(game::GrownUpGate::askToOpen("https://store.example/apps/a"));
  // Holding the button is a second way through the gate beside the answer. A hold that is too
  // short leaves the window open with the same link waiting, so the next hold needs no new
  // request.
  h.hold("GrownUpGate/Window/Box/HoldButton", 2.5);
  EXPECT_EQ(opened, std::vector<std::string>{}) << "a release before 3 s opens nothing";
  EXPECT_TRUE(h.find("GrownUpGate/Window").activeFlag());
  h.hold("GrownUpGate/Window/Box/HoldButton", 3.1);
  EXPECT_EQ(opened, std::vector<std::string>{"https://store.example/apps/a"});
  EXPECT_FALSE(h.find("GrownUpGate/Window").activeFlag());

  ASSERT_TRUE(game::GrownUpGate::askToOpen("https://store.example/apps/b"));
  // There are three answers, so adding 1 and wrapping at 3 always picks a wrong one: a right index
  // of 2 gives button 0.
  h.tap("GrownUpGate/Window/Box/Answer" + std::to_string((gate.rightAnswerIndex() + 1) % 3));
  EXPECT_FALSE(h.find("GrownUpGate/Window").activeFlag()) << "a wrong answer closes the gate";
  ASSERT_TRUE(game::GrownUpGate::askToOpen("https://store.example/apps/c"));
  h.tap("GrownUpGate/Window/Box/CloseButton");
  EXPECT_FALSE(h.find("GrownUpGate/Window").activeFlag());
  // The single link is still the one from the long hold: neither the wrong answer nor the close
  // button opened anything.
  EXPECT_EQ(opened.size(), 1u);
}

TEST_F(PromoFeeds, ALinkOtherThanHttpsIsRefusedBeforeTheGateAsks) {
  for (const char* link : {"http://store.example/apps/a", "intent://store", "javascript:alert(1)", ""}) {
    SCOPED_TRACE(link);
    // The count is taken anew for each link, so every refusal, including that of the empty link,
    // has to write exactly one line of its own.
    const std::size_t from = engine::log::count();
    EXPECT_FALSE(game::GrownUpGate::askToOpen(link));
    EXPECT_FALSE(game::GrownUpGate::Instance->isWaiting());
    EXPECT_EQ(opened, std::vector<std::string>{});
    const std::vector<std::string> lines = engine::log::since(from);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("error: link refused")) << lines[0];
  }
}

TEST(GrownUpGateMissing, ASceneWithoutAGateRefusesTheLinkWithOneLine) {
  engine::testing::Harness h;
  std::vector<std::string> opened;
  engine::net::setLinkOpener([&](const std::string& url) { opened.push_back(url); return true; });
  ASSERT_TRUE(h.loadSceneText(standInScene(""), "Home"));
  const std::size_t from = engine::log::count();
  EXPECT_FALSE(game::GrownUpGate::askToOpen("https://store.example/apps/a"));
  // The opener holds a reference to the local vector and is not tied to this harness, so it is
  // cleared before the vector goes out of scope.
  engine::net::setLinkOpener({});
  EXPECT_EQ(opened, std::vector<std::string>{});
  EXPECT_EQ(engine::log::since(from).size(), 1u);
}

// Every fault answer of the server: one line from the game (the net's own line gives the reason),
// the promotion panel keeps its loading look, the break still leads on.
class PromoFaults : public PromoFeeds, public ::testing::WithParamInterface<const char*> {
 protected:
  // The base class asks for this in SetUp and not in its constructor, where a virtual call would
  // not reach the override.
  std::string fault() const override { return GetParam(); }
};

TEST_P(PromoFaults, AFaultAnswerLogsOneLineAndKeepsTheLoadingLook) {
  // The scene sets timeoutSeconds to 2, far below the 20 s of wall time allowed here.
  ASSERT_TRUE(runUntil([&] { return promoLoaderDone(); }, 20));
  const std::vector<std::string> lines = gameErrors();
  ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
  // Two wordings are possible. A download that fails gives the plain "Error", as with no host,
  // while text that arrived but is no usable feed gives the parser's message, which begins with
  // the feed's name. The more-games screen is never opened, so its loader adds no second line.
  EXPECT_TRUE(lines[0] == "error: Error" || lines[0].starts_with("error: mobileGameAd.xml: ")) << lines[0];
  EXPECT_TRUE(loadingLook());
  h.find("SceneLoader").get<game::LoadSceneControl>()->LoadScene("Target");
  h.advance(5.1);
  EXPECT_TRUE(h.find("Promo/PromoPanel").activeFlag());
  EXPECT_TRUE(loadingLook());
  h.tap("Promo/PromoPanel/ContinueButton");
  h.advance(0.6);
  EXPECT_EQ(h.engine().sceneName(), "Target");
}

INSTANTIATE_TEST_SUITE_P(EachFault, PromoFaults, ::testing::Values("404", "500", "slow", "truncated", "malformed", "huge"));

// An empty fault makes the base SetUp skip both the server and the host setting, so server stays
// null and tests on this fixture must not use it.
class NoHost : public PromoFeeds {
 protected:
  std::string fault() const override { return ""; }
};

TEST_F(NoHost, WithNoHostTheFeedLogsErrorOnceAndTheBreakStillLeadsOnAfterFiveSeconds) {
  ASSERT_TRUE(runUntil([&] { return promoLoaderDone(); }, 5));
  EXPECT_EQ(gameErrors(), std::vector<std::string>{"error: Error"});
  h.find("SceneLoader").get<game::LoadSceneControl>()->LoadScene("Target");
  // 4.9 s and then 0.2 s more put one check on each side of the five-second mark, so a failed feed
  // neither shortens nor lengthens the break.
  h.advance(4.9);
  EXPECT_FALSE(h.find("Promo/PromoPanel").activeFlag());
  h.advance(0.2);
  EXPECT_TRUE(h.find("Promo/PromoPanel").activeFlag());
  EXPECT_TRUE(loadingLook());
  panel->CloseAndLoadScene();
  h.advance(0.6);
  EXPECT_EQ(h.engine().sceneName(), "Target");
}

}  // namespace
