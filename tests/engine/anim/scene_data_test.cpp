// Animations, animators and particle effects declared in scene files, read by the scene loader.
#include <gtest/gtest.h>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/anim/particle_emitter.h"
#include "engine/scene/scene_loader.h"
#include "tests/engine/anim/anim_test_support.h"

using namespace engine;

namespace {

// Loads scene text into a real engine and checks that the animation components come out configured
// and running as written. Names of clips, controllers and presets sit beside definitions written
// inline, and both have to end in working components. One scene carries most of the checks, so the
// steps taken for one object also advance the others. A second, faulty scene is then loaded over
// it to test the failure path.
struct SceneDataTest : anim_test::QuietLog {};

TEST_F(SceneDataTest, SceneFilesNameClipsControllersAndPresets) {
  EngineOptions options;
  options.contentDir = CB_CONTENT_DIR;
  Engine e(options);
  ASSERT_TRUE(loadSceneFromText(e, R"({"objects": [
      {"name": "DustBin", "components": [{"type": "Animation", "clip": "BinShake", "playAutomatically": false}]},
      {"name": "StarEffect", "components": [
        {"type": "ParticleEmitter", "burstCount": 3, "preset": "StarSparkle", "playOnEnable": false}]},
      {"name": "DialoguePrincess", "components": [{"type": "Animator", "controller": "PrincessTalk"}]},
      {"name": "Door", "components": [{"type": "Animation", "clip": {"name": "Open", "curves": [
        {"property": "localScale.x", "keys": [[0, 1], [1, 0.5]]}]}}]}
    ]})",
                                "AnimScene"))
      << log::lines().back();

  auto bin = e.find("DustBin").get<Animation>();
  ASSERT_TRUE(bin->clip);
  EXPECT_EQ(bin->clip->name, "BinShake");
  EXPECT_FALSE(bin->isPlaying());

  auto star = e.find("StarEffect").get<ParticleEmitter>();
  // The text puts burstCount before the preset, so the preset must not overwrite a field that is
  // already set.
  EXPECT_EQ(star->burstCount.get(), 3) << "the scene's value wins over the preset";
  EXPECT_EQ(star->shape.get(), "star") << "the rest is the preset's";
  EXPECT_FALSE(star->isPlaying());
  star->play();
  e.step(0.25);
  EXPECT_EQ(star->particleCount(), 3);

  auto princess = e.find("DialoguePrincess").get<Animator>();
  EXPECT_EQ(princess->currentStateName(), "Quiet");
  princess->setBool("Lipsing", true);
  // The parameter alone does not change the state; the transition is taken during a step.
  e.step(0.25);
  EXPECT_EQ(princess->currentStateName(), "Talking");

  // Two steps of 0.25 s have passed, and the last key makes the clip 1 s long, so it is still
  // running.
  EXPECT_TRUE(e.find("Door").get<Animation>()->isPlaying("Open")) << "an inline clip, played automatically";

  // A bad inline value fails the scene with the place named; the scene in play stays.
  EXPECT_FALSE(loadSceneFromText(e, R"({"objects": [{"name": "X", "components": [
      {"type": "Animator", "controller": {"states": [{"name": "A"}], "defaultState": "B"}}]}]})",
                                 "Broken"));
  // The default state "B" is not among the listed states. The path leads through the object and
  // component indexes to the field at fault.
  EXPECT_TRUE(log::contains("/objects/0/components/0/controller")) << log::lines().back();
  EXPECT_TRUE(e.find("DustBin"));
}

}  // namespace
