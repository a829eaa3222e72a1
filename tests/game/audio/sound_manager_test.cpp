// The sound-cue holder: one survivor across scene loads, whose music is never restarted by the
// copies in later scenes.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/testing/harness.h"
#include "game/audio/sound_manager.h"
#include "engine/testing/stand_in_content.h"

namespace {

using game::SoundManager;
using engine::testing::StandInContent;
using engine::testing::standInScene;

// The first scene holds its copy under a parent, as a scene may; the second holds another copy.
StandInContent& content() {
  // Built on first use and then shared by both tests, each of which starts its own engine on the
  // same folder.
  static StandInContent fixture(CB_CONTENT_DIR, {.written = {
      {"First", standInScene(R"({"name": "Group", "children": [{"prefab": "SoundCues"}]})")},
      {"Second", standInScene(R"({"prefab": "SoundCues"})")},
  }});
  return fixture;
}

TEST(SoundManager, TheFirstHolderSurvivesAndKeepsItsMusicPlayingThroughLaterCopies) {
  engine::testing::Harness h({.contentDir = content().dir()});
  ASSERT_TRUE(h.loadScene("First"));
  h.advance(1);
  ASSERT_TRUE(SoundManager::Instance.alive());
  // Kept so that the holder found after the second load can be compared with this very one.
  const engine::Ref<SoundManager> first = SoundManager::Instance;
  EXPECT_FALSE(first.object().parent().alive()) << "the holder makes itself a root";
  using Cue = engine::Ref<engine::AudioSource> SoundManager::*;
  // Pointers to members let one loop check every cue, so a source missing from the prefab is
  // caught here.
  for (Cue cue : {&SoundManager::bgSound, &SoundManager::dragSound, &SoundManager::workdone, &SoundManager::PickPiece,
                  &SoundManager::LeavePiece, &SoundManager::pastePiece, &SoundManager::pastSound, &SoundManager::DustSound,
                  &SoundManager::ToolEnd, &SoundManager::waterSound, &SoundManager::leave, &SoundManager::ApplyDecoration})
    EXPECT_TRUE(((*first).*cue).alive()) << "every cue has its source";
  ASSERT_TRUE(first->bgSound->isPlaying());
  const float before = first->bgSound->time();

  ASSERT_TRUE(h.loadScene("Second"));
  h.advance(0.5);
  EXPECT_EQ(engine::findAllOfType<SoundManager>(true).size(), 1u);
  EXPECT_TRUE(SoundManager::Instance == first);
  EXPECT_FALSE(h.find("Group").alive()) << "the old parent went with its scene";
  ASSERT_TRUE(first->bgSound->isPlaying());
  // With 1.0 s played before the load, uninterrupted music reads 1.5 now, whereas a restart during
  // the load would read 0.5 at most. The tolerance of 0.02 is a little more than one frame of 1/60
  // s.
  EXPECT_NEAR(first->bgSound->time(), before + 0.5f, 0.02f) << "the music went on without a restart";
  EXPECT_EQ(h.errorLines(), std::vector<std::string>{});
}

// The scenes are loaded in the opposite order here, so the surviving holder comes from Second and
// the later copy from First. That copy brings music of its own, and its arrival must not set the
// survivor's stopped music going again.
TEST(SoundManager, MusicStoppedInOneSceneStaysStoppedInTheNext) {
  engine::testing::Harness h({.contentDir = content().dir()});
  ASSERT_TRUE(h.loadScene("Second"));
  h.frames(2);
  SoundManager::Instance->bgSound->stop();
  ASSERT_TRUE(h.loadScene("First"));
  h.advance(0.5);
  EXPECT_FALSE(SoundManager::Instance->bgSound->isPlaying());
}

}  // namespace
