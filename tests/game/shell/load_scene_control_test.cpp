// The scene loader: plain changes after delayTime, the dialogue panel and room controller steps,
// the advert break, the music button and the input-blocking change.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/registry_impl.h"
#include "engine/testing/harness.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "game/shell/load_scene_control.h"
#include "game/common/room_controller.h"
#include "engine/testing/stand_in_content.h"
#include "tests/game/ads/recording_network.h"

namespace {

using game::LoadSceneControl;
using engine::testing::StandInContent;
using engine::testing::standInScene;

// A room scene's dialogue panel: children 0 and 1 are hidden before a change, 3 is the portrait button.
constexpr const char* kDialogueCanvas = R"({"name": "DialogueCanvas", "children": [
    {"name": "Top"}, {"name": "Bottom"}, {"name": "Box"}, {"name": "PuzzleButton"}]})";

// A loader object whose delayTime of 0.5 is 30 frames at 60 a second, the figure behind the frame
// counts below. extraFields is pasted in as raw JSON straight after that field, so it has to start
// with a comma; left empty, the object is still valid.
std::string loader(const std::string& extraFields = "") {
  return R"({"name": "Loader", "components": [{"type": "LoadSceneControl", "delayTime": 0.5)" + extraFields + "}]}";
}

StandInContent& content() {
  static StandInContent fixture(CB_CONTENT_DIR, {.standIns = {"Target"}});
  return fixture;
}

// The room controller as the loader sees it: its portrait button.
class StandInRoom : public game::RoomController {
  ENGINE_COMPONENT(StandInRoom)
  engine::SceneObject button;
  engine::SceneObject portraitButton() const override { return button; }
  bool isChangingScene() const override { return false; }
};
// No fields are described, so the test sets button from code on the component that add returns.
void StandInRoom::describe(engine::TypeBuilder<StandInRoom>&) {}
ENGINE_REGISTER(StandInRoom)

class LoadSceneControlTest : public ::testing::Test {
 protected:
  // Looks the loader up afresh on each call, so it belongs after a scene with a "Loader" object
  // has been loaded and before the change to "Target".
  engine::Ref<LoadSceneControl> loaderIn() { return h.find("Loader").get<LoadSceneControl>(); }
  engine::testing::Harness h{{.contentDir = content().dir()}};
};

TEST_F(LoadSceneControlTest, ChangesSceneAfterExactlyDelayTimeEvenFromAPausedRoom) {
  ASSERT_TRUE(h.loadSceneText(standInScene(std::string(kDialogueCanvas) + ", " + loader()), "Terrace"));
  h.frames(1);
  // A delay counted in game time would never run out at scale 0, so LoadScene itself has to put
  // the scale back to 1, and the check comes before any further frame.
  h.engine().setTimeScale(0);
  loaderIn()->LoadScene("Target");
  EXPECT_EQ(h.engine().time().timeScale, 1.0f);
  // The dialogue panel's top and bottom go at once; the box stays.
  EXPECT_FALSE(h.find("DialogueCanvas/Top").activeFlag());
  EXPECT_FALSE(h.find("DialogueCanvas/Bottom").activeFlag());
  EXPECT_TRUE(h.find("DialogueCanvas/Box").activeFlag());
  // 29 frames fall one short of the 30-frame delay; two more make 31, which leaves one frame of
  // slack for the change itself.
  h.frames(29);
  EXPECT_EQ(h.engine().sceneName(), "Terrace");
  h.frames(2);
  EXPECT_EQ(h.engine().sceneName(), "Target");
  EXPECT_EQ(h.errorLines(), std::vector<std::string>{});
}

TEST_F(LoadSceneControlTest, HidesTheRoomControllersPortraitButton) {
  ASSERT_TRUE(h.loadSceneText(standInScene(std::string(kDialogueCanvas) + ", " + loader()), "Kitchen"));
  const engine::SceneObject puzzleButton = h.find("DialogueCanvas/PuzzleButton");
  engine::createObject("Room").add<StandInRoom>()->button = puzzleButton;
  h.frames(1);
  loaderIn()->LoadScene("Target");
  // No frame runs between the call and this check, so the button has to be hidden inside
  // LoadScene, while the old scene still stands.
  EXPECT_FALSE(puzzleButton.activeFlag());
}

// Outside "Home", "Story" and "Load" a scene without a dialogue panel logs the failure once;
// either way the change goes on.
TEST_F(LoadSceneControlTest, AMissingDialoguePanelIsLoggedOnlyWhereOneBelongs) {
  struct Case {
    const char* scene;
    std::size_t logLines;
  };
  for (const Case& c : {Case{"Home", 0}, Case{"Story", 0}, Case{"Load", 0}, Case{"Library", 1}}) {
    SCOPED_TRACE(c.scene);
    // A harness for each case keeps one case's log lines out of the next one's count.
    engine::testing::Harness fresh({.contentDir = content().dir()});
    ASSERT_TRUE(fresh.loadSceneText(standInScene(loader()), c.scene));
    fresh.frames(1);
    fresh.find("Loader").get<LoadSceneControl>()->LoadScene("Target");
    // Counted straight after the call, so the line has to come from LoadScene itself and not from
    // the later change.
    EXPECT_EQ(fresh.errorLines().size(), c.logLines);
    fresh.advance(0.6);
    EXPECT_EQ(fresh.engine().sceneName(), "Target");
  }
}

TEST_F(LoadSceneControlTest, TheAdvertBreakWaitsForThePromotionPanelsButton) {
  // The real ad service over a network that only records what it is asked.
  std::shared_ptr<ads_test::NetworkRecord> ads = ads_test::recordAds(h.engine());
  const std::string objects = loader(R"(, "loadPanel": "LoadingPanel",
      "adPanelCtrl": {"ref": "PromoPanel", "component": "CanvasGroup"}, "OPTxt": {"ref": "Canvas/Count"})") +
      R"(, {"prefab": "LoadingPanel"},
           {"name": "PromoPanel", "active": false, "components": [{"type": "CanvasGroup"}]},
           {"name": "Ads", "components": [{"type": "AdsService"}]},
           {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
             {"name": "Count", "components": [{"type": "UiRect"}, {"type": "Text"}]}]})";
  ASSERT_TRUE(h.loadSceneText(standInScene(objects), "Home")) << h.log().back();
  h.frames(1);
  engine::SceneObject loadingPanel = h.find("LoadingPanel");
  engine::SceneObject promoPanel = h.find("PromoPanel");
  EXPECT_FALSE(loadingPanel.activeFlag()) << "the loader hides its panel when the scene starts";

  h.engine().setTimeScale(0);
  loaderIn()->LoadScene("Elsewhere");
  EXPECT_TRUE(loadingPanel.activeFlag());
  // The second call comes at 1 s and does not restart the wait: 1 + 3.9 = 4.9 s after the first
  // call the promotion panel is still hidden, and at 5.1 s it is open.
  h.advance(1);
  // A second change within the 5 s replaces the scene waiting behind the break.
  loaderIn()->LoadScene("Target");
  EXPECT_EQ(ads->bannerHides, 2);
  // One made at the start plus one for each of the two LoadScene calls gives 3.
  EXPECT_EQ(ads->interstitialsMade, 3) << "one at the start, a fresh one after each break's show attempt";
  h.advance(3.9);
  EXPECT_FALSE(promoPanel.activeFlag());
  h.advance(0.2);
  EXPECT_TRUE(promoPanel.activeFlag());
  EXPECT_FALSE(loadingPanel.activeFlag());
  // Far longer than delayTime, to show that the open panel has no timeout of its own.
  h.advance(10);
  EXPECT_EQ(h.engine().sceneName(), "Home") << "the scene changes only through the panel's button";

  // The count adds up over calls, so two calls leave 2 in the label.
  loaderIn()->AdOPened();
  loaderIn()->AdOPened();
  EXPECT_EQ(h.find("Canvas/Count").get<engine::Text>()->getText(), "Ad Opened:2");

  loaderIn()->LoadSceneAfterAd();
  h.frames(29);
  EXPECT_EQ(h.engine().sceneName(), "Home");
  h.frames(2);
  EXPECT_EQ(h.engine().sceneName(), "Target");
  EXPECT_EQ(h.errorLines(), std::vector<std::string>{});
}

TEST_F(LoadSceneControlTest, TheFirstMusicClickStopsTheMusicAndTheNextPlaysIt) {
  // playOnEnable has the music running before any click, which is why the first click has to stop
  // it. The two sprites only need to differ, so that the icon tells the states apart.
  const std::string objects = loader(R"(, "SoundOn": "hud_coin", "SoundOff": "hud_clock", "bgSound": "Music")") +
      R"(, {"name": "Music", "components": [{"type": "AudioSource", "clip": "cue_music", "loop": true, "playOnEnable": true}]},
           {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
             {"name": "MusicButton", "components": [
               {"type": "UiRect", "sizeBeyondAnchors": [200, 200]}, {"type": "Image"},
               {"type": "Button", "onClick": [{"object": "Loader", "behaviour": "LoadSceneControl", "method": "SoundSwitch"}]}]}]})";
  ASSERT_TRUE(h.loadSceneText(standInScene(objects), "Terrace"));
  h.frames(1);
  auto music = h.find("Music").get<engine::AudioSource>();
  auto icon = h.find("Canvas/MusicButton").get<engine::Image>();
  ASSERT_TRUE(music->isPlaying());
  // The tap reaches SoundSwitch through the button's onClick entry, which names object, component
  // and method as text; renaming any of them in code breaks this test and not the build.
  h.tap(engine::Vec2{0, 0});
  EXPECT_FALSE(music->isPlaying());
  EXPECT_EQ(icon->spriteName(), "hud_clock");
  h.tap(engine::Vec2{0, 0});
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(icon->spriteName(), "hud_coin");
  EXPECT_EQ(h.errorLines(), std::vector<std::string>{});
}

TEST_F(LoadSceneControlTest, LoadSceneWithAdsStopsPointerInputAndChangesAfterDelayTime) {
  ASSERT_TRUE(h.loadSceneText(standInScene(loader()), "Home"));
  h.frames(1);
  loaderIn()->LoadSceneWithAds("Target");
  // The scene text gives the loader no CanvasGroup, so the one found here was added at run time.
  // It is looked up after the call, and the alive check guards the reads that follow.
  auto group = h.find("Loader").get<engine::CanvasGroup>();
  ASSERT_TRUE(group.alive());
  EXPECT_FALSE(group->interactable);
  EXPECT_FALSE(group->blocksInput);
  h.frames(29);
  EXPECT_EQ(h.engine().sceneName(), "Home");
  h.frames(2);
  EXPECT_EQ(h.engine().sceneName(), "Target");
}

}  // namespace
