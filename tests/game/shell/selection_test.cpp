// The room-selection screen "LevelSelection": the labels' bobbing schedule on the real clock, the
// music button, and which scene each tile and button asks for.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/store/kv_store.h"
#include "engine/ui/image.h"
#include "game/audio/sound_manager.h"
#include "game/shell/selection2.h"
#include "tests/game/shell/screens_fixture.h"

namespace {

using engine::SceneObject;
using engine::testing::Harness;
using screens_test::ScreensContent;
using SelectionScreen = screens_test::ScreensTest<>;

// Runs frames until `seconds` of real time have passed since `start` (a realTime reading).
void runUntil(Harness& h, double start, double seconds) {
  while (h.engine().time().realTime < start + seconds - 1e-9) h.frames(1);
}

float heightAbove(SceneObject label, float rest) { return label.position().y - rest; }

class SelectionLabels : public screens_test::ScreensTest<::testing::TestWithParam<float>> {};

// Label k bobs from 2 + 2k s to 4 + 2k s of each pass (a pass lasts 2 + 2n s), whatever the
// game's time scale.
TEST_P(SelectionLabels, EachLabelBobsInItsTurnOnTheRealClock) {
  ASSERT_TRUE(h.loadScene("LevelSelection"));
  auto controller = h.find("Selection").get<game::selection2>();
  const std::vector<SceneObject> labels = controller->Texts;
  ASSERT_EQ(labels.size(), 8u);
  std::vector<float> rest;
  for (SceneObject l : labels) rest.push_back(l.position().y);
  h.engine().setTimeScale(GetParam());
  h.frames(1);  // the first frame starts the animation
  const double start = h.engine().time().realTime;

  runUntil(h, start, 1.9);
  for (std::size_t i = 0; i < labels.size(); ++i) EXPECT_FLOAT_EQ(labels[i].position().y, rest[i]) << i;

  // Label 1's turn: from 4 s to 6 s. A quarter second in it has risen about half of 0.07.
  runUntil(h, start, 4.25);
  EXPECT_NEAR(heightAbove(labels[1], rest[1]), 0.035f, 0.006f);
  EXPECT_NEAR(heightAbove(labels[0], rest[0]), 0.0f, 0.006f);  // its turn ended at 4 s, back near rest
  EXPECT_FLOAT_EQ(labels[2].position().y, rest[2]);
  runUntil(h, start, 4.5);
  EXPECT_NEAR(heightAbove(labels[1], rest[1]), 0.07f, 0.006f);  // the top of its first leg

  // After its turn it is paused where it was: it no longer moves while label 2 bobs.
  runUntil(h, start, 6.1);
  float paused = labels[1].position().y;
  EXPECT_GT(heightAbove(labels[2], rest[2]), 0.0f);
  runUntil(h, start, 6.6);
  EXPECT_FLOAT_EQ(labels[1].position().y, paused);

  // The second pass begins at 2 + 2 * 8 = 18 s: label 0 bobs again from 20 s.
  runUntil(h, start, 19.9);
  float before = labels[0].position().y;
  runUntil(h, start, 20.25);
  EXPECT_NEAR(labels[0].position().y - before, 0.035f, 0.006f);
}

INSTANTIATE_TEST_SUITE_P(TimeScale, SelectionLabels, ::testing::Values(1.0f, 0.0f),
                         [](const auto& info) { return info.param == 0 ? std::string("Paused") : std::string("Running"); });

TEST_F(SelectionScreen, SoundButtonTurnsTheMusicOffFirstThenOnAgain) {
  ASSERT_TRUE(h.loadScene("LevelSelection"));
  h.frames(2);
  ASSERT_TRUE(game::SoundManager::Instance.alive());
  auto music = game::SoundManager::Instance->bgSound;
  auto image = h.find("SelectionCanvas/SoundButton").get<engine::Image>();
  auto controller = h.find("Selection").get<game::selection2>();
  ASSERT_TRUE(music->isPlaying());

  h.tap("SelectionCanvas/SoundButton");
  EXPECT_FALSE(music->isPlaying());
  EXPECT_EQ(image->spriteName(), controller->SoundOff->name);

  h.tap("SelectionCanvas/SoundButton");
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(image->spriteName(), controller->SoundOn->name);

  // The music was switched on again; a tile still stops it before its room opens.
  h.tap("Garden");
  EXPECT_FALSE(music->isPlaying());
  EXPECT_EQ(h.engine().sceneName(), "Garden");
}

struct Destination {
  const char* ref;    // what the player taps
  const char* scene;  // the scene it opens at once
};
class SelectionDestination : public screens_test::ScreensTest<::testing::TestWithParam<Destination>> {};

TEST_P(SelectionDestination, TappingItOpensItsSceneAtOnce) {
  h.store().setInt(GetParam().scene, 1);  // finished rooms stay open
  ASSERT_TRUE(h.loadScene("LevelSelection"));
  h.frames(2);
  h.tap(GetParam().ref);
  EXPECT_EQ(h.engine().sceneName(), GetParam().scene);
}

INSTANTIATE_TEST_SUITE_P(
    Tiles, SelectionDestination,
    ::testing::Values(Destination{"Terrace", "Terrace"}, Destination{"LivingRoom", "LivingRoom"},
                      Destination{"BedRoom", "BedRoom"}, Destination{"Library", "Library"},
                      Destination{"DiningRoom", "DiningRoom"}, Destination{"Kitchen", "Kitchen"},
                      Destination{"WashRoom", "WashRoom"}, Destination{"Garden", "Garden"},
                      Destination{"SelectionCanvas/HomeButton", "Home"}),
    [](const auto& info) { return std::string(info.param.scene); });

TEST_F(SelectionScreen, ARoomNotBuiltYetLogsOneLineAndTheScreenStaysUsable) {
  ScreensContent gardenOnly({"Garden"});
  Harness partial(gardenOnly.options());
  ASSERT_TRUE(partial.loadScene("LevelSelection"));
  partial.frames(2);
  std::size_t logStart = partial.log().size();
  partial.tap("Kitchen");
  partial.frames(2);
  EXPECT_EQ(partial.engine().sceneName(), "LevelSelection");
  EXPECT_EQ(screens_test::logLinesWith(partial, logStart, "Kitchen"), 1);
  partial.tap("Garden");
  EXPECT_EQ(partial.engine().sceneName(), "Garden");
}

}  // namespace
