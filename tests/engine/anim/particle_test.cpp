// The ParticleEmitter: bursts, rates, lifetimes, world-space particles, presets and determinism.
#include <gtest/gtest.h>

#include "engine/anim/particle_emitter.h"
#include "engine/render/camera.h"
#include "engine/platform/random.h"
#include "engine/render/render_system.h"
#include "tests/engine/anim/anim_test_support.h"

using namespace engine;

namespace {

constexpr double kFrame = 0.25;

struct ParticleTest : anim_test::QuietLog {
  Engine e;
  // An emitter that does not start by itself: `burst` at play, no rate, straight lives.
  // Configured before its object is active, as the scene loader does.
  Ref<ParticleEmitter> emitter(SceneObject g, int burst, float lifetime) {
    // While the object is inactive the emitter is not enabled, so playOnEnable is already false
    // when setActive(true) below enables it.
    g.setActive(false);
    auto p = g.add<ParticleEmitter>();
    p->playOnEnable = false;
    p->burstCount = burst;
    p->lifetime = lifetime;
    p->duration = 0.5f;
    g.setActive(true);
    return p;
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) e.step(kFrame);
  }
};

TEST_F(ParticleTest, BurstLivesItsLifetimeThenTheEmitterIsDone) {
  auto g = e.createObject("Star");
  auto p = emitter(g, 12, 1.0f);
  EXPECT_FALSE(p->isPlaying());
  p->play();
  EXPECT_TRUE(p->isPlaying());
  steps(1);
  EXPECT_EQ(p->particleCount(), 12);
  steps(3);
  EXPECT_EQ(p->particleCount(), 12) << "at 0.75 s all still live";
  EXPECT_FALSE(p->isEmitting()) << "the 0.5 s cycle is over";
  EXPECT_TRUE(p->isPlaying()) << "playing while particles are alive";
  // The fifth step brings the burst to age 1.0, and a particle dies on reaching its lifetime, not
  // after it.
  steps(1);
  EXPECT_EQ(p->particleCount(), 0);
  EXPECT_FALSE(p->isPlaying()) << "false once the last particle died";

  p->play();
  p->play();
  steps(1);
  EXPECT_EQ(p->particleCount(), 12) << "two plays in one frame give one burst";
  // The next eight steps would be 2 s at normal speed, twice the lifetime, so any ageing would
  // empty the count.
  e.setTimeScale(0);
  steps(8);
  EXPECT_EQ(p->particleCount(), 12) << "time scale 0 freezes their lives";
}

TEST_F(ParticleTest, RateAndLoopEmitOverTime) {
  auto g = e.createObject("Fountain");
  auto p = emitter(g, 3, 10.0f);
  p->rate = 8.0f;  // two per 0.25 s frame
  p->loop = true;
  p->play();
  steps(1);
  EXPECT_EQ(p->particleCount(), 3) << "the burst comes first";
  // Two more steps reach 0.5 s: 8 per second gives 4 particles, and the 0.5 s cycle starts again
  // with a burst of 3.
  steps(2);
  EXPECT_EQ(p->particleCount(), 3 + 4 + 3) << "0.5 s of rate, then the next cycle's burst";
  // Lifetimes are 10 s here, so none of the ten can expire in the 1 s that follows and hide a
  // wrong count.
  p->stop();
  steps(4);
  EXPECT_EQ(p->particleCount(), 10) << "stop ends emission; live particles go on";
  p->clear();
  EXPECT_EQ(p->particleCount(), 0);
  EXPECT_FALSE(p->isPlaying());
}

TEST_F(ParticleTest, PlaysWhereTheObjectStandsAndParticlesStayInTheWorld) {
  auto g = e.createObject("Sparkle");
  auto p = emitter(g, 20, 2.0f);
  p->startSpeed = 1.0f;
  g.setPosition({3, 2, 0});
  p->play();
  g.setPosition({-3, 0, 0});  // moved after play: the burst still comes from where play() saw it
  steps(1);
  ASSERT_EQ(p->particleCount(), 20);
  // The burst is at age 0 after one step, so no particle has moved yet and all sit on the point
  // that play() recorded.
  for (const auto& q : p->particles()) EXPECT_LT(distance(q.position, Vec2{3, 2}), 1e-4f);
  steps(2);
  for (const auto& q : p->particles())
    EXPECT_NEAR(distance(q.position, Vec2{3, 2}), 0.5f, 1e-3f) << "0.5 s at 1 unit/s, not following the object";

  g.setActive(false);
  EXPECT_EQ(p->particleCount(), 0) << "deactivating clears the effect";
}

TEST_F(ParticleTest, FixedSeedRepeatsTheSameParticles) {
  // Each run reseeds before building its own engine, so nothing drawn in an earlier run can shift
  // the sequence.
  auto run = [](std::uint64_t seed) {
    random::seed(seed);
    Engine local;
    auto g = local.createObject("Burst");
    auto p = g.add<ParticleEmitter>();
    p->setPreset("Burst");
    p->play();
    for (int i = 0; i < 3; ++i) local.step(0.05);
    std::vector<float> out;
    for (const auto& q : p->particles()) out.insert(out.end(), {q.position.x, q.position.y, q.tint.r, q.size});
    return out;
  };
  const auto a = run(42);
  // Two empty lists would also compare equal, so the repeat check means something only if
  // particles exist.
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, run(42));
  EXPECT_NE(a, run(7));
}

TEST_F(ParticleTest, PresetFillsOnlyTheSettingsNotGiven) {
  // Both orders must end the same: a preset read first is overridden by later fields, and one read
  // last must leave the given fields alone.
  for (bool presetFirst : {true, false}) {
    auto g = e.createObject("Effect");
    auto p = g.add<ParticleEmitter>();
    // The ordered type keeps insertion order. Plain nlohmann::json sorts its keys, which would put
    // "preset" last in both passes.
    nlohmann::ordered_json fields;
    if (presetFirst) fields["preset"] = "Burst";
    fields["burstCount"] = 5;
    // Zero is a given value like any other and must not be taken for "not set".
    fields["gravity"] = 0;
    if (!presetFirst) fields["preset"] = "Burst";
    EXPECT_TRUE(anim_test::loadFields(*p, fields).empty());
    EXPECT_EQ(p->burstCount.get(), 5) << "given settings win, preset first: " << presetFirst;
    EXPECT_EQ(p->gravity.get(), 0) << presetFirst;
    EXPECT_FLOAT_EQ(p->startSpeed.get(), 4.5f) << "the rest comes from the preset";
    EXPECT_FALSE(p->palette.get().empty());
    e.destroyNow(g);
  }
  auto g = e.createObject("Effect");
  g.add<ParticleEmitter>()->setPreset("Fireworks");
  EXPECT_TRUE(log::contains("unknown preset 'Fireworks'"));
}

TEST_F(ParticleTest, CelebrationRainsAcrossTheWholeView) {
  // The extents below depend on random positions, so a fixed seed keeps the result the same from
  // run to run.
  random::seed(3);
  auto g = e.createObject("FullScreenEffect");
  auto p = g.add<ParticleEmitter>();
  p->setPreset("Celebration");
  p->play();
  // The starting extremes are far outside the view on the wrong side, so the first particle
  // replaces them and having no particles fails the checks.
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f;
  int seen = 0;
  for (int i = 0; i < 16; ++i) {  // 4 s
    e.step(kFrame);
    for (const auto& q : p->particles()) {
      minX = std::min(minX, q.position.x);
      maxX = std::max(maxX, q.position.x);
      minY = std::min(minY, q.position.y);
    }
    // The peak is kept because the count falls again once emission stops.
    seen = std::max(seen, p->particleCount());
  }
  EXPECT_LT(minX, -5.5f);
  EXPECT_GT(maxX, 5.5f);
  EXPECT_LT(minY, -3.6f) << "confetti reaches the bottom edge";
  EXPECT_GT(seen, 100);
  EXPECT_FALSE(p->isEmitting()) << "the rain stops after a few seconds";
  steps(16);
  EXPECT_FALSE(p->isPlaying()) << "and the last pieces are gone soon after";
}

TEST_F(ParticleTest, DrawsAllItsParticlesInOneBatch) {
  auto cam = e.createObject("Main Camera");
  cam.setTag("MainCamera");
  cam.add<Camera>()->background = Color::black();
  auto g = e.createObject("Dots");
  auto p = emitter(g, 30, 5.0f);
  // Without speed all 30 squares stay stacked at the object's position, which covers the middle of
  // the picture.
  p->startSpeed = 0.0f;
  p->startSize = 0.5f;
  p->shape = std::string("square");
  // Equal start and end colours make the pixel check independent of the particles' age.
  p->startColor = Color{1, 0, 0, 1};
  p->endColor = Color{1, 0, 0, 1};
  p->play();
  steps(1);
  RenderSystem* rs = renderSystem();
  ASSERT_NE(rs, nullptr);
  PixelImage frame = rs->renderToImage();
  ASSERT_FALSE(frame.empty());
  EXPECT_EQ(rs->lastStats().items, 1) << "one submission for the whole emitter";
  // The point is the middle of a 1280 by 720 screen. Green stays low both for the red squares and
  // the black background, so the red check is what proves that something was drawn.
  const Color centre = frame.atScreen(640, 360);
  EXPECT_GT(centre.r, 0.9f);
  EXPECT_LT(centre.g, 0.1f);
}

}  // namespace
