// The advert break through a real room's loader, with the room's own prefabs: the banner hidden,
// the loading panel for 5 s, the promotion panel, its continue button, the next room with the
// banner shown again; and the exit confirmation on the back key in a room.
#include "engine/input/input.h"
#include "engine/store/kv_store.h"
#include "game/ads/ads_service.h"
#include "game/ads/ads_xml_loader.h"
#include "game/shell/exit_panel.h"
#include "game/room/items_drag.h"
#include "game/room/level1_manager.h"
#include "game/shell/hand.h"
#include "game/shell/load_scene_control.h"
#include "tests/game/ads/promo_fixture.h"

namespace {

class RoomBreak : public ads_test::PromoTest {};

TEST_F(RoomBreak, ARoomsNavigationButtonGoesThroughTheBreakToTheNextRoom) {
  ASSERT_TRUE(h.loadScene("Terrace"));
  h.advance(1);
  ASSERT_TRUE(game::AdsService::Instance);
  EXPECT_TRUE(ads->bannerShown) << "the room shows the banner";
  ASSERT_TRUE(runUntil([&] { return !h.find("Room/Promo").get<game::AdsXMLLoader>()->isSequenceRunning("DownloadAndSaveXML") &&
                                    !h.find("Room/Promo").get<game::AdsXMLLoader>()->isSequenceRunning("GetGameSpr"); }));

  h.find("Room/SceneLoader").get<game::LoadSceneControl>()->LoadScene("LivingRoom");
  EXPECT_FALSE(ads->bannerShown);
  EXPECT_TRUE(h.find("Room/LoadingPanel").activeFlag());
  EXPECT_EQ(ads->interstitialsMade, 2) << "the break asked for an interstitial and a fresh one loads";
  h.advance(4.9);
  EXPECT_TRUE(h.find("Room/LoadingPanel").activeFlag());
  EXPECT_FALSE(h.find("Room/Promo/PromoPanel").activeFlag());
  h.advance(0.2);
  EXPECT_FALSE(h.find("Room/LoadingPanel").activeFlag());
  EXPECT_TRUE(h.find("Room/Promo/PromoPanel").activeFlag());
  EXPECT_TRUE(h.find("Room/Promo/PromoPanel/Window/AdBG").activeFlag()) << "the promoted game's picture shows";
  h.advance(3);
  EXPECT_EQ(h.engine().sceneName(), "Terrace") << "the room waits for the button";

  h.tap("Room/Promo/PromoPanel/ContinueButton");
  h.advance(0.6);
  ASSERT_EQ(h.engine().sceneName(), "LivingRoom");
  h.frames(2);
  EXPECT_TRUE(ads->bannerShown) << "the next room shows the banner again";
  EXPECT_EQ(ads->bannersMade, 1) << "the same banner, kept by the one service";
}

TEST_F(RoomBreak, TheBackKeyOpensTheExitConfirmationInARoom) {
  ASSERT_TRUE(h.loadScene("Terrace"));
  h.frames(2);
  ASSERT_TRUE(game::ExitPanel::Instance);
  engine::SceneObject confirm = game::ExitPanel::Instance->object().child(0);
  EXPECT_FALSE(confirm.activeFlag());
  h.key(engine::Key::Back);
  EXPECT_TRUE(confirm.activeFlag());
  h.tap(game::ExitPanel::Instance->object().findChild("Confirm/Box/StayButton"));
  EXPECT_FALSE(confirm.activeFlag());
}

// The idle hint in a room: after 8 s without a touch the hand points at the next move (in a new
// room, a hidden piece to tap); a touch hides it; with the small-tutorial switch off it never shows.
TEST_F(RoomBreak, AChildWhoDoesNothingForEightSecondsSeesTheHandShowTheNextMove) {
  for (const int miniTutor : {1, 0}) {
    SCOPED_TRACE(miniTutor);
    h.store().setInt("MiniTutor", miniTutor);
    ASSERT_TRUE(h.loadScene("Terrace"));
    h.frames(1);
    ASSERT_TRUE(game::Hand::Instance);
    engine::SceneObject picture = game::Hand::Instance->hand;
    h.advance(7.5);
    EXPECT_FALSE(picture.activeFlag());
    h.advance(1);
    EXPECT_EQ(picture.activeFlag(), miniTutor == 1);
    if (miniTutor != 1) continue;
    const engine::SceneObject hidden = engine::findWithTag("HiddenObj");
    ASSERT_TRUE(hidden);
    EXPECT_LT((game::Hand::Instance->object().position() - hidden.position()).length(), 0.01f)
        << "the hand points at a hidden piece to tap";
    h.tap(engine::Vec2{0, -3.4f});
    EXPECT_FALSE(picture.activeFlag()) << "a touch hides the hand";
  }
}

// The hand's move follows the room's stage: the bin tool onto the dust bin, then a trash item
// into the bin, then the brush onto a dust spot.
TEST_F(RoomBreak, TheHandsMoveFollowsTheRoomsStage) {
  struct Case {
    const char* stage;
    std::function<void(game::Level1Manager&)> reach;  // brings the room to the stage
    std::function<engine::SceneObject(game::Level1Manager&)> from, to;
  };
  auto clearSearch = [](game::Level1Manager&) {
    for (engine::SceneObject hidden : engine::findAllWithTag("HiddenObj")) hidden.setActive(false);
  };
  auto placeBinTool = [=](game::Level1Manager& room) {
    clearSearch(room);
    room.Tools[0].get<game::ItemsDrag>()->isStop = true;
  };
  auto binAll = [=](game::Level1Manager& room) {
    placeBinTool(room);
    for (engine::SceneObject item : room.Binitems) item.setActive(false);
  };
  const std::vector<Case> cases{
      {"bin tool", clearSearch, [](game::Level1Manager& r) { return r.Tools[0]; }, [](game::Level1Manager& r) { return r.DustBin; }},
      {"trash", placeBinTool, [](game::Level1Manager& r) { return r.Binitems[0]; }, [](game::Level1Manager& r) { return r.DustBin; }},
      {"dust", binAll, [](game::Level1Manager& r) { return r.Tools[1]; }, [](game::Level1Manager& r) { return r.Dusts[0]; }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    ASSERT_TRUE(h.loadScene("Terrace"));
    h.frames(1);
    game::Level1Manager& room = *game::Level1Manager::Instance;
    c.reach(room);
    const engine::Vec3 from = c.from(room).position(), to = c.to(room).position();
    h.advance(8.05);
    ASSERT_TRUE(game::Hand::Instance->isShown());
    EXPECT_LT((game::Hand::Instance->object().position() - from).length(), 0.3f) << "it starts at what to take";
    h.advance(0.6);
    EXPECT_LT((game::Hand::Instance->object().position() - to).length(), (from - to).length()) << "it glides towards the target";
  }
}

}  // namespace
