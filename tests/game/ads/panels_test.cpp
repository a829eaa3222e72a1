// The shell's panels and prompts: the pop-in and pop-out with the banner, the handler's
// more-games button, the exit confirmation on the back key, the tutorial hand, the grown-up gate
// in front of every link and the rate button.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/net/http.h"
#include "engine/net/open_link.h"
#include "engine/platform/log.h"
#include "engine/testing/harness.h"
#include "engine/testing/stand_in_content.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ads/ads_service.h"
#include "game/shell/exit_panel.h"
#include "game/shell/grown_up_gate.h"
#include "game/shell/hand.h"
#include "game/shell/panel_control.h"
#include "game/shell/panel_handler.h"
#include "game/shell/rate_us_control.h"
#include "tests/game/ads/recording_network.h"

namespace {

using engine::SceneObject;
using engine::testing::standInScene;
using game::PanelHandler;

// A panel: its image is the dimmed background, child 0 the window.
std::string panel(const std::string& name) {
  // The name is pasted into the JSON as it is, so it must hold no quotes or backslashes. The panel
  // starts inactive, so that its active flag alone tells whether something opened it.
  return R"({"name": ")" + name + R"(", "active": false, "components": [{"type": "UiRect"}, {"type": "Image"}],
             "children": [{"name": "Window", "components": [{"type": "UiRect"}]}]})";
}

// The handler and the chooser sit on one object and share three panels, but only the handler is
// given Learn; the banner cases rely on that difference. Spare is there to make MoreGamesButton
// the second child, which is the one the handler hides and brings back.
const std::string kPanels = std::string(R"(
  {"name": "Ads", "components": [{"type": "AdsService"}]},
  {"name": "Handler", "components": [{"type": "PanelHandler", "privacyPanel": "Canvas/Privacy",
       "moregamePanel": "Canvas/Moregame", "bigAdPanel": "Canvas/BigAd", "learnMorePanel": "Canvas/Learn"},
     {"type": "PanelControl", "panelHndlr": "Handler", "privacyPanel": "Canvas/Privacy",
       "moregamePanel": "Canvas/Moregame", "bigAdPanel": "Canvas/BigAd"}],
   "children": [{"name": "Spare"}, {"name": "MoreGamesButton"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)") +
    panel("Privacy") + "," + panel("Moregame") + "," + panel("BigAd") + "," + panel("Learn") + "]}";

// The tests drive the handler directly and read the result from the panels' flags, scale, turn and
// alpha, and from the ad record. The record is attached while the fixture is built, before SetUp
// loads the scene.
class PanelsTest : public ::testing::Test {
 protected:
  // A failed load is a fatal failure here, so gtest skips the test's body and the null handler is
  // never used.
  void SetUp() override {
    ASSERT_TRUE(h.loadSceneText(standInScene(kPanels), "Terrace"));
    // Gives the AdsService its first frame, in which it makes the banner that the panels hide and
    // show.
    h.frames(1);
    // A plain pointer into the loaded scene, good only while that scene stays; a test that loads
    // another scene must fetch it again.
    handler = h.find("Handler").get<PanelHandler>().get();
  }
  float alpha(const char* panelName) { return h.find(std::string("Canvas/") + panelName).get<engine::Image>()->alpha(); }
  engine::testing::Harness h;
  std::shared_ptr<ads_test::NetworkRecord> ads = ads_test::recordAds(h.engine());
  PanelHandler* handler = nullptr;
};

TEST_F(PanelsTest, APanelSpinsAndGrowsInWhileItsBackgroundFadesAndClosingReversesBoth) {
  SceneObject privacy = h.find("Canvas/Privacy");
  SceneObject window = h.find("Canvas/Privacy/Window");
  handler->ShowPanel(std::string("Privacy"));
  EXPECT_TRUE(privacy.activeFlag());
  h.advance(0.2);
  // At 0.2 s the pop-in is about halfway in all three: half size, 90 degrees still to turn, half
  // faded in. The tolerances are wide because only the midpoint matters; the end values at 0.45 s
  // are checked closely.
  EXPECT_NEAR(window.localScale().x, 0.5f, 0.05f);
  EXPECT_NEAR(window.localRotationDegrees().z, 90.0f, 10.0f);
  EXPECT_NEAR(alpha("Privacy"), 0.5f, 0.1f);
  h.advance(0.25);
  EXPECT_FLOAT_EQ(window.localScale().x, 1.0f);
  EXPECT_NEAR(window.localRotationDegrees().z, 0.0f, 0.01f);
  EXPECT_FLOAT_EQ(alpha("Privacy"), 1.0f);

  handler->HidePanel(std::string("Privacy"));
  h.advance(0.2);
  EXPECT_NEAR(window.localScale().x, 0.5f, 0.05f);
  // The panel has to stay active while it closes, or the shrink would not be seen.
  EXPECT_TRUE(privacy.activeFlag());
  h.advance(0.25);
  EXPECT_FALSE(privacy.activeFlag()) << "the panel goes when the shrink ends";
  EXPECT_LT(alpha("Privacy"), 0.1f);

  // Opened by object this time. Closing left the background almost clear, so a second opening must
  // fade it in again and not only grow the window.
  handler->ShowPanel(privacy);
  h.advance(0.45);
  EXPECT_FLOAT_EQ(alpha("Privacy"), 1.0f) << "opened again, the background fades in again";
  EXPECT_FLOAT_EQ(window.localScale().x, 1.0f);
}

TEST_F(PanelsTest, ClosingWhileThePopInStillRunsOnlyShowsTheBanner) {
  handler->ShowPanel(std::string("BigAd"));
  EXPECT_FALSE(ads->bannerShown);
  h.advance(0.2);
  // Only 0.2 s into the pop-in, so the panel is not closed: the banner returns at once, while the
  // window goes on growing to full size and stays open.
  handler->HidePanel(std::string("BigAd"));
  EXPECT_TRUE(ads->bannerShown);
  h.advance(0.5);
  EXPECT_TRUE(h.find("Canvas/BigAd").activeFlag());
  EXPECT_FLOAT_EQ(h.find("Canvas/BigAd/Window").localScale().x, 1.0f);
  handler->ShowPanel(h.find("Canvas/BigAd"));
  // Checked with no time passed, so a pop-in that began again from a small window would be caught.
  EXPECT_FLOAT_EQ(h.find("Canvas/BigAd/Window").localScale().x, 1.0f) << "an open panel is not opened again";
}

TEST_F(PanelsTest, OnlyTheHandlerByNameTouchesTheBanner) {
  struct Case {
    const char* how;
    std::function<void()> open;
    const char* opened;  // nullptr: nothing opens
    bool bannerAfter;
  };
  game::PanelControl* control = h.find("Handler").get<game::PanelControl>().get();
  // Opening by name through the handler hides the banner even when the name is unknown and nothing
  // opens. Opening by object, or through the chooser, leaves the banner alone. The chooser has no
  // Learn panel, so that name opens nothing there.
  const std::vector<Case> cases{
      {"handler, Privacy", [&] { handler->ShowPanel(std::string("Privacy")); }, "Privacy", false},
      {"handler, Learn", [&] { handler->ShowPanel(std::string("Learn")); }, "Learn", false},
      {"handler, an unknown name", [&] { handler->ShowPanel(std::string("Shop")); }, nullptr, false},
      {"handler, by object", [&] { handler->ShowPanel(h.find("Canvas/Moregame")); }, "Moregame", true},
      {"chooser, BigAd", [&] { control->ShowPanel("BigAd"); }, "BigAd", true},
      {"chooser, Learn", [&] { control->ShowPanel("Learn"); }, nullptr, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // An earlier case may have hidden the banner, so it is shown again for each case to start
    // alike.
    game::AdsService::Instance->ShowBannerAd();
    c.open();
    h.frames(1);
    EXPECT_EQ(ads->bannerShown, c.bannerAfter);
    for (const char* name : {"Privacy", "Moregame", "BigAd", "Learn"}) {
      SceneObject p = h.find(std::string("Canvas/") + name);
      // The test of c.opened comes first because a std::string must not be made from a null
      // pointer. With nullptr all four panels are expected to be closed.
      EXPECT_EQ(p.activeFlag(), c.opened && std::string(c.opened) == name) << name;
      // Switched off directly, with no pop-out to wait for, so that the next case finds the four
      // panels closed.
      p.setActive(false);
    }
  }
}


TEST(PanelHandlerMoreGames, TheMoreGamesButtonComesBackAfterFourSecondsOutsideHomeAndStory) {
  struct Case {
    const char* scene;
    bool shownAfter;
  };
  // The scene's objects are the same in all four cases; only the scene's name differs, and that
  // decides whether the button returns.
  for (const Case& c : {Case{"Home", false}, Case{"Story", false}, Case{"Library", true}, Case{"LevelSelection", true}}) {
    SCOPED_TRACE(c.scene);
    engine::testing::Harness h;
    ASSERT_TRUE(h.loadSceneText(standInScene(kPanels), c.scene));
    h.frames(1);
    SceneObject button = h.find("Handler/MoreGamesButton");
    // The scene text leaves the button active, so it is the handler that has hidden it by now.
    EXPECT_FALSE(button.activeFlag());
    h.advance(3.9);
    EXPECT_FALSE(button.activeFlag());
    // 3.9 + 0.2 = 4.1 s, just past the four seconds.
    h.advance(0.2);
    EXPECT_EQ(button.activeFlag(), c.shownAfter);
  }
}

TEST(PanelHandlerMoreGames, AHandlerWithoutASecondChildLogsNothingAndGoesOn) {
  engine::testing::Harness h;
  ASSERT_TRUE(h.loadSceneText(standInScene(R"({"name": "Handler", "components": [{"type": "PanelHandler"}]})"), "Kitchen"));
  // Runs past the 4 s mark, so that both the hiding at the start and the later return are tried
  // without a button.
  h.advance(5);
  EXPECT_EQ(h.errorLines(), std::vector<std::string>{});
}

// The exit confirmation: its child 0 opens on the back key in every later scene.
constexpr const char* kExitPanel = R"({"name": "%s", "components": [{"type": "ExitPanel"}],
    "children": [{"name": "Confirm", "active": false}]})";

std::string exitPanel(const std::string& name) {
  std::string s = kExitPanel;
  // Replaces the two characters of the placeholder. The template must keep its %s: without it find
  // gives npos and replace throws.
  s.replace(s.find("%s"), 2, name);
  return s;
}

TEST(ExitPanel, TheBackKeyOpensTheFirstExitPanelsConfirmationInEveryLaterScene) {
  engine::testing::Harness h;
  ASSERT_TRUE(h.loadSceneText(standInScene(exitPanel("Exit")), "Home"));
  h.frames(1);
  // This handle is used again after the next scene has loaded, which works because the first Exit
  // object is kept across scenes.
  SceneObject confirm = h.find("Exit/Confirm");
  h.key(engine::Key::Back);
  EXPECT_TRUE(confirm.activeFlag());
  game::ExitPanel::Instance->ClosePanel();
  EXPECT_FALSE(confirm.activeFlag());

  ASSERT_TRUE(h.loadSceneText(standInScene(exitPanel("ExitCopy")), "Garden"));
  h.frames(1);
  EXPECT_FALSE(h.find("ExitCopy")) << "the later copy removes itself";
  h.key(engine::Key::Back);
  // The first press opens the confirmation and the second must not toggle it shut. Neither press
  // may quit the game; only ExitApplication asks for that.
  h.key(engine::Key::Back);
  EXPECT_TRUE(confirm.activeFlag()) << "a further press leaves it open";
  EXPECT_FALSE(h.engine().quitRequested());
  game::ExitPanel::Instance->ExitApplication();
  EXPECT_TRUE(h.engine().quitRequested());
}

TEST(Hand, ThePointerWaitsHiddenAndShowsWhereItIsMovedAndTurned) {
  engine::testing::Harness h;
  ASSERT_TRUE(h.loadSceneText(standInScene(R"({"name": "Hand", "position": [3, 2], "components": [{"type": "Hand"}],
      "children": [{"name": "Picture"}]})"), "Terrace"));
  h.frames(1);
  game::Hand& hand = *game::Hand::Instance;
  SceneObject picture = h.find("Hand/Picture");
  EXPECT_FALSE(picture.activeFlag());
  // The scene puts the hand at (3, 2), but it moves itself to its own waiting place at the start,
  // whatever the scene says.
  EXPECT_EQ(h.find("Hand").position(), (engine::Vec3{-1.5f, 0, 0}));
  hand.Reposition({2, -1, 0});
  EXPECT_TRUE(picture.activeFlag());
  EXPECT_EQ(h.find("Hand").position(), (engine::Vec3{2, -1, 0}));
  // Hidden first, so that the next check proves Rotation shows the picture by itself, without a
  // Reposition.
  hand.HideHand();
  hand.Rotation({0, 0, 45});
  EXPECT_TRUE(picture.activeFlag());
  EXPECT_NEAR(h.find("Hand").rotationDegrees().z, 45.0f, 0.01f);
}

// The game puts its gate in front of the engine's opener: any link out (a house advert's too)
// waits for a grown-up, and a scene without a gate opens nothing.
TEST(GrownUpGate, EveryLinkTheEngineOpensWaitsForAGrownUp) {
  std::vector<std::string> opened;
  // The opener is set for the whole program and holds a reference to the local list, so it must be
  // cleared before the test returns.
  engine::net::setLinkOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  {
    // The inner block ends this harness, and its scene with the gate, before the harness without a
    // gate is made.
    engine::testing::Harness h;
    ASSERT_TRUE(h.loadSceneText(standInScene(R"({"prefab": "GrownUpGate"})"), "Home"));
    h.frames(1);
    game::GrownUpGate& gate = *game::GrownUpGate::Instance;
    // True means only that the link was taken, not opened: it waits at the gate, and the list
    // stays empty until the right answer is given.
    EXPECT_TRUE(engine::net::openLink("https://store.example/apps/castle-quest"));
    EXPECT_TRUE(gate.isWaiting());
    EXPECT_EQ(opened, std::vector<std::string>{});
    gate.Answer(gate.rightAnswerIndex());
    EXPECT_EQ(opened, std::vector<std::string>{"https://store.example/apps/castle-quest"});
  }
  engine::testing::Harness bare;
  ASSERT_TRUE(bare.loadSceneText(standInScene(""), "Home"));
  const std::size_t from = engine::log::count();
  engine::net::openLink("https://store.example/apps/star-garden");
  // The refused link leaves exactly one line in the log.
  EXPECT_EQ(engine::log::since(from).size(), 1u);
  engine::net::setLinkOpener({});
  EXPECT_EQ(opened.size(), 1u) << "without a gate in the scene the link stays closed";
}

// The rate button: the game's own store page from the settings, behind the grown-up gate.
TEST(RateUs, TheRateButtonAsksAGrownUpBeforeOpeningTheConfiguredStorePage) {
  std::vector<std::string> opened;
  engine::net::setLinkOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  for (const char* page : {"https://store.example/apps/castlebright", ""}) {
    SCOPED_TRACE(page);
    engine::testing::Harness h;
    // Set before the scene loads, so that the page is already there when the button is pressed.
    engine::net::Net::of(h.engine())->configure({.storePage = page});
    ASSERT_TRUE(h.loadSceneText(standInScene(R"({"prefab": "GrownUpGate"},
        {"name": "Rate", "components": [{"type": "RateUsControl"}]})"), "Library"));
    h.frames(1);
    const std::size_t from = engine::log::count();
    h.find("Rate").get<game::RateUsControl>()->RateUs();
    game::GrownUpGate& gate = *game::GrownUpGate::Instance;
    // *page is the first character, so the test is true when there is a page: the gate then waits
    // and nothing is logged. Without a page the gate is not asked and one line is logged instead.
    EXPECT_EQ(gate.isWaiting(), *page != 0);
    EXPECT_EQ(engine::log::since(from).size(), *page != 0 ? 0u : 1u) << "no page: one line, nothing opens";
    if (*page) gate.Answer(gate.rightAnswerIndex());
  }
  engine::net::setLinkOpener({});
  // The list gathers both rounds, so its single entry is the page that the right answer let
  // through.
  EXPECT_EQ(opened, std::vector<std::string>{"https://store.example/apps/castlebright"});
}

}  // namespace
