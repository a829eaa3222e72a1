// The home screen "Home": the intro timeline, where the moving buttons come to rest, and which
// scene each button asks for.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/anim/particle_emitter.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/render/sprite_renderer.h"
#include "engine/store/kv_store.h"
#include "game/shell/home.h"
#include "game/shell/load_scene_control.h"
#include "tests/game/shell/screens_fixture.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using engine::testing::Harness;
using screens_test::ScreensContent;
using HomeScreen = screens_test::ScreensTest<>;

void expectAt(SceneObject object, Vec3 expected) {
  Vec3 p = object.position();
  EXPECT_NEAR(p.x, expected.x, 1e-4) << object.name();
  EXPECT_NEAR(p.y, expected.y, 1e-4) << object.name();
  EXPECT_NEAR(p.z, expected.z, 1e-4) << object.name();
}

TEST_F(HomeScreen, ButtonsDropToTheMarkersAsTheyStandWhenTheTitleComes) {
  ASSERT_TRUE(h.loadScene("Home"));
  SceneObject title = h.find("HomeCanvas/Title"), titlePos = h.find("HomeCanvas/TitlePos");
  SceneObject play = h.find("HomeCanvas/PlayButton"), playPos = h.find("HomeCanvas/PlayButtonPos");
  SceneObject more = h.find("HomeCanvas/MoreGamesButton");
  h.frames(1);
  // Wherever the more-games button starts, and wherever the marker is by 6 s, it ends 2.7 left.
  more.setPosition(more.position() + Vec3{1.9f, -0.7f, 0});
  h.advance(3);
  playPos.setPosition(playPos.position() + Vec3{0.6f, 0.3f, 0});
  Vec3 titleStart = title.position();
  h.advance(2.8);
  expectAt(title, titleStart);  // still waiting just before 6 s

  h.advance(1.4);
  expectAt(title, titlePos.position());
  expectAt(play, playPos.position());
  expectAt(more, playPos.position() + Vec3{-2.7f, 0, 0});
}

TEST_F(HomeScreen, IntroStepsComeAtSixSevenAndEightSeconds) {
  h.store().setFloat("s", 42.5f);
  ASSERT_TRUE(h.loadScene("Home"));
  SceneObject stars = h.find("StarEffect"), water = h.find("Water"), princess = h.find("Princess");
  SceneObject butter = h.find("ButterflyPath/Butter");
  auto welcome = h.find("WelcomeSound").get<engine::AudioSource>();
  // The princess's depth comes from the controller's object, not from her own.
  h.find("HomeController").setPosition({0, 0, -0.5f});
  princess.setPosition({princess.position().x, princess.position().y, 1.5f});
  h.frames(1);
  EXPECT_LT(h.store().getFloat("s", -1), 0.1f);  // the carried play time starts again

  h.advance(5.9);
  EXPECT_FALSE(stars.activeFlag());
  EXPECT_FALSE(welcome->isPlaying());
  h.advance(0.2);
  EXPECT_TRUE(stars.activeFlag());
  EXPECT_TRUE(welcome->isPlaying());
  EXPECT_TRUE(water.get<engine::SpriteRenderer>()->enabled());
  EXPECT_FALSE(water.child(0).activeFlag());

  h.advance(1.0);  // 7.1 s
  EXPECT_FALSE(water.get<engine::SpriteRenderer>()->enabled());
  EXPECT_TRUE(water.child(0).activeFlag());
  EXPECT_FALSE(butter.get<engine::Animator>()->enabled());

  h.advance(1.0);  // 8.1 s
  EXPECT_TRUE(butter.get<engine::Animator>()->enabled());
  h.advance(0.6);  // the princess's 1.5 s walk is over
  Vec3 local = princess.localPosition();
  EXPECT_NEAR(local.x, 4.75f, 1e-4);
  EXPECT_NEAR(local.y, -2.1f, 1e-4);
  EXPECT_NEAR(local.z, -0.5f, 1e-4);
}

// The buttons in place from the start work at once, before the intro has run.
struct DirectButton {
  const char* button;
  const char* scene;
};
class HomeDirectButton : public screens_test::ScreensTest<::testing::TestWithParam<DirectButton>> {};

TEST_P(HomeDirectButton, OpensItsSceneAtOnceBeforeTheIntro) {
  ASSERT_TRUE(h.loadScene("Home"));
  h.advance(0.5);
  h.tap(std::string("HomeCanvas/") + GetParam().button);
  EXPECT_EQ(h.engine().sceneName(), GetParam().scene);
}

INSTANTIATE_TEST_SUITE_P(Buttons, HomeDirectButton,
                         ::testing::Values(DirectButton{"StoryButton", "Story"}, DirectButton{"GardenButton", "Garden"},
                                           DirectButton{"BedRoomButton", "BedRoom"}),
                         [](const auto& info) { return std::string(info.param.scene); });

TEST_F(HomeScreen, PlayBurstsThenGoesThroughTheLoaderAfterOneAndAHalfSeconds) {
  ASSERT_TRUE(h.loadScene("Home"));
  auto loader = h.find("SceneLoader").get<game::LoadSceneControl>();
  float delay = loader->delayTime;
  h.advance(7.2);  // the play button has dropped in
  h.tap("HomeCanvas/PlayButton");
  EXPECT_TRUE(h.find("PlayBurst").get<engine::ParticleEmitter>()->isPlaying());
  h.advance(1.5 + delay - 0.1);
  EXPECT_EQ(h.engine().sceneName(), "Home");
  h.advance(0.2);
  EXPECT_EQ(h.engine().sceneName(), "LevelSelection");
}

TEST_F(HomeScreen, TwoQuickChoicesEachEndInTheirOwnLoaderCall) {
  // The first choice names a scene that does not exist: it logs one line and the screen stays,
  // so the second choice, made 0.5 s later, still reaches its scene.
  ASSERT_TRUE(h.loadScene("Home"));
  auto home = h.find("HomeController").get<game::Home>();
  float delay = h.find("SceneLoader").get<game::LoadSceneControl>()->delayTime;
  std::size_t logStart = h.log().size();
  h.frames(1);
  home->LoadLevel("NoSuchRoom");
  h.advance(0.5);
  home->LoadLevel("Garden");
  h.advance(1.0 + delay + 0.1);  // past the first one's load, before the second's
  EXPECT_EQ(h.engine().sceneName(), "Home");
  EXPECT_EQ(screens_test::logLinesWith(h, logStart, "NoSuchRoom"), 1);
  h.advance(0.5);
  EXPECT_EQ(h.engine().sceneName(), "Garden");
}

TEST_F(HomeScreen, AMissingSceneLogsOneLineAndTheScreenStaysUsable) {
  ScreensContent gardenOnly({"Garden"});  // no "Story" yet
  Harness partial(gardenOnly.options());
  ASSERT_TRUE(partial.loadScene("Home"));
  std::size_t logStart = partial.log().size();
  partial.advance(0.5);
  partial.tap("HomeCanvas/StoryButton");
  partial.advance(0.5);
  EXPECT_EQ(partial.engine().sceneName(), "Home");
  EXPECT_EQ(screens_test::logLinesWith(partial, logStart, "Story"), 1);
  partial.tap("HomeCanvas/GardenButton");
  EXPECT_EQ(partial.engine().sceneName(), "Garden");
}

}  // namespace
