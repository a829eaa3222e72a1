// The praise words: how a burst picks, places, shows and clears its words, how overlapping
// bursts share them, and the one word effect that survives scene loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/platform/random.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/harness.h"
#include "engine/testing/stand_in_content.h"
#include "game/fx/words_genrator.h"

namespace {

using engine::testing::standInScene;
using game::WordsGenrator;

// A word appearing or jumping to a new place, and when (game seconds since the watch began).
struct Pop {
  double at;
  int word;
  engine::Vec3 position;
};

// Steps frame by frame and records every pop of the effect's words: a word turning active, or an
// active word moving (the same word picked again).
class WordWatch {
 public:
  WordWatch(engine::testing::Harness& h, engine::SceneObject effect) : h_(h), effect_(effect) { sample(); }

  void advance(double seconds) {
    const int n = static_cast<int>(seconds * 60 + 0.5);
    for (int i = 0; i < n; ++i) {
      h_.frames(1);
      sample();
    }
  }
  int activeCount() const {
    int n = 0;
    for (int i = 0; i < effect_.childCount(); ++i) n += effect_.child(i).activeFlag() ? 1 : 0;
    return n;
  }
  const std::vector<Pop>& pops() const { return pops_; }
  double now() const { return elapsed_; }

 private:
  void sample() {
    const int count = effect_.childCount();
    last_.resize(count);
    for (int i = 0; i < count; ++i) {
      const engine::SceneObject word = effect_.child(i);
      const bool active = word.activeFlag();
      const engine::Vec3 at = word.position();
      const Seen& was = last_[i];
      if (active && (!was.active || at.x != was.position.x || at.y != was.position.y)) pops_.push_back({elapsed_, i, at});
      last_[i] = {active, at};
    }
    elapsed_ = static_cast<double>(sampled_++) / 60.0 + 1.0 / 60.0;
  }

  struct Seen {
    bool active = false;
    engine::Vec3 position{};
  };
  engine::testing::Harness& h_;
  engine::SceneObject effect_;
  std::vector<Seen> last_;
  std::vector<Pop> pops_;
  int sampled_ = 0;
  double elapsed_ = 0;
};

// The pops came at the given times (game seconds). A wait ends on the first frame at or after
// its time, so a burst's chained waits may each land a frame late: four frames of slack.
void expectPopsAt(const std::vector<Pop>& pops, const std::vector<double>& times) {
  ASSERT_EQ(pops.size(), times.size());
  for (std::size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(pops[i].at, times[i], 4.0 / 60) << "pop " << i;
}

// Every pop landed in the band, at z = 0.
void expectInBand(const std::vector<Pop>& pops) {
  for (const Pop& p : pops) {
    EXPECT_GE(p.position.x, WordsGenrator::kMinX);
    EXPECT_LE(p.position.x, WordsGenrator::kMaxX);
    EXPECT_GE(p.position.y, WordsGenrator::kMinY);
    EXPECT_LE(p.position.y, WordsGenrator::kMaxY);
    EXPECT_EQ(p.position.z, 0.0f);
  }
}

// The effect's words showing now, in child order.
std::vector<engine::SceneObject> shownWords(engine::SceneObject effect) {
  std::vector<engine::SceneObject> shown;
  for (int i = 0; i < effect.childCount(); ++i)
    if (effect.child(i).activeFlag()) shown.push_back(effect.child(i));
  return shown;
}

// The world rectangle a word covers as drawn now (its sprite's size through its scale).
struct Box {
  float minX, maxX, minY, maxY;
};
Box drawnBox(engine::SceneObject word) {
  const engine::Ref<engine::SpriteRenderer> sprite = word.get<engine::SpriteRenderer>();
  engine::Vec2 c[4];
  if (!sprite || !sprite->worldCorners(c)) ADD_FAILURE() << word.name() << " draws nothing";
  return {std::min({c[0].x, c[1].x, c[2].x, c[3].x}), std::max({c[0].x, c[1].x, c[2].x, c[3].x}),
          std::min({c[0].y, c[1].y, c[2].y, c[3].y}), std::max({c[0].y, c[1].y, c[2].y, c[3].y})};
}
// Edges that merely touch do not count; a thousandth of a unit is far below a pixel.
bool overlap(const Box& a, const Box& b) {
  constexpr float kSlack = 1e-3f;
  return a.minX + kSlack < b.maxX && b.minX + kSlack < a.maxX && a.minY + kSlack < b.maxY && b.minY + kSlack < a.maxY;
}

class WordsGenratorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h.loadSceneText(standInScene(R"({"prefab": "Words"})"), "Room"));
    h.frames(1);
    ASSERT_TRUE(WordsGenrator::Instance.alive());
    effect = WordsGenrator::Instance.object();
  }
  engine::testing::Harness h;
  engine::SceneObject effect;
};

TEST_F(WordsGenratorTest, ABurstPopsThreeWordsInTheBandAndClearsThemAllThreeSecondsAfterTheLast) {
  ASSERT_EQ(effect.childCount(), 4);
  // Several bursts, so the band and the clearing are seen over many picks.
  for (int burst = 0; burst < 8; ++burst) {
    WordWatch watch(h, effect);
    ASSERT_EQ(watch.activeCount(), 0) << "words are hidden between bursts";
    WordsGenrator::Instance->Genrate();
    watch.advance(4.7);
    EXPECT_GE(watch.activeCount(), 1) << "the last word still shows just before the clearing";
    watch.advance(0.25);
    EXPECT_EQ(watch.activeCount(), 0) << "all four words hidden at 4.8 s, whichever were shown";

    SCOPED_TRACE("burst " + std::to_string(burst));
    expectPopsAt(watch.pops(), {0.6, 1.2, 1.8});
    expectInBand(watch.pops());
  }
  EXPECT_TRUE(h.log().empty()) << h.log().front();
}

TEST_F(WordsGenratorTest, TheWordsOfABurstNeverOverlapYetSpreadOverTheWholeBand) {
  // The real word pictures, nearly as tall as the band and up to a third of its width.
  for (int i = 0; i < effect.childCount(); ++i) {
    const engine::Ref<engine::SpriteRenderer> sprite = effect.child(i).get<engine::SpriteRenderer>();
    ASSERT_TRUE(sprite && sprite->sprite && !sprite->sprite->placeholder) << effect.child(i).name();
    ASSERT_GT(sprite->drawnSize().x, 2.0f) << effect.child(i).name();
  }
  float firstMin = WordsGenrator::kMaxX, firstMax = WordsGenrator::kMinX;
  float laterMin = WordsGenrator::kMaxX, laterMax = WordsGenrator::kMinX;
  int shownTogether = 0;
  for (std::uint64_t seed = 1; seed <= 400; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    engine::random::seed(seed);
    WordWatch watch(h, effect);
    WordsGenrator::Instance->Genrate();
    // Frame by frame over the whole burst, so any change of a word's size while shown counts too.
    for (int frame = 0; frame < 5 * 60; ++frame) {
      watch.advance(1.0 / 60);
      const std::vector<engine::SceneObject> shown = shownWords(effect);
      if (shown.size() == 3) ++shownTogether;
      for (std::size_t a = 0; a < shown.size(); ++a)
        for (std::size_t b = a + 1; b < shown.size(); ++b)
          ASSERT_FALSE(overlap(drawnBox(shown[a]), drawnBox(shown[b])))
              << shown[a].name() << " and " << shown[b].name() << " overlap at " << watch.now() << " s";
    }
    ASSERT_EQ(watch.pops().size(), 3u);
    const float first = watch.pops()[0].position.x;
    firstMin = std::min(firstMin, first);
    firstMax = std::max(firstMax, first);
    for (std::size_t i = 1; i < watch.pops().size(); ++i) {
      laterMin = std::min(laterMin, watch.pops()[i].position.x);
      laterMax = std::max(laterMax, watch.pops()[i].position.x);
    }
  }
  EXPECT_GT(shownTogether, 0) << "some bursts show three words at once";
  // The first word lands anywhere in the band; the later ones still reach both of its ends.
  EXPECT_LT(firstMin, WordsGenrator::kMinX + 0.2f);
  EXPECT_GT(firstMax, WordsGenrator::kMaxX - 0.2f);
  EXPECT_LT(laterMin, WordsGenrator::kMinX + 0.2f);
  EXPECT_GT(laterMax, WordsGenrator::kMaxX - 0.2f);
  EXPECT_TRUE(h.log().empty()) << h.log().front();
}

TEST(WordsGenrator, WordsTooWideToStandThreeAbreastStillPopInTheBandAndTheFirstTwoStandApart) {
  engine::testing::Harness h;
  std::string children;
  for (const char* name : {"A", "B", "C", "D"})
    children += std::string(children.empty() ? "" : ",") + R"({"name": ")" + name +
                R"(", "active": false, "components": [{"type": "SpriteRenderer", "sprite": "words_wow", "size": [5, 1.1]}]})";
  ASSERT_TRUE(h.loadSceneText(standInScene(R"({"name": "Words", "components": [{"type": "WordsGenrator"}], "children": [)" +
                                           children + "]}")));
  h.frames(1);
  const engine::SceneObject effect = WordsGenrator::Instance.object();
  for (std::uint64_t seed = 1; seed <= 50; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    engine::random::seed(seed);
    WordWatch watch(h, effect);
    WordsGenrator::Instance->Genrate();
    watch.advance(1.3);  // just after the second pop
    const std::vector<engine::SceneObject> shown = shownWords(effect);
    if (shown.size() == 2) {
      EXPECT_FALSE(overlap(drawnBox(shown[0]), drawnBox(shown[1])));
    }
    watch.advance(3.7);
    ASSERT_EQ(watch.pops().size(), 3u);
    expectInBand(watch.pops());
  }
  EXPECT_TRUE(h.log().empty()) << h.log().front();
}

TEST_F(WordsGenratorTest, ASecondBurstHidesTheWordsAtOnceAndBothBurstsGoOnPopping) {
  WordWatch watch(h, effect);
  WordsGenrator::Instance->Genrate();
  watch.advance(1.0);
  ASSERT_EQ(watch.activeCount(), 1);

  WordsGenrator::Instance->Genrate();
  watch.advance(1.0 / 60);
  EXPECT_EQ(watch.activeCount(), 0) << "the second burst's first clearing hides the first burst's word";

  watch.advance(3.0);
  // The first burst at 0.6, 1.2, 1.8; the second, started at 1.0, at 1.6, 2.2, 2.8.
  expectPopsAt(watch.pops(), {0.6, 1.2, 1.6, 1.8, 2.2, 2.8});
  watch.advance(0.68);  // 4.7: the first burst's clearing is due at 4.8
  EXPECT_GE(watch.activeCount(), 1);
  watch.advance(0.25);
  EXPECT_EQ(watch.activeCount(), 0) << "the first burst's clearing hides the second burst's words too";
  watch.advance(1.5);  // past the second burst's clearing at 5.8
  EXPECT_EQ(watch.activeCount(), 0);
  EXPECT_EQ(watch.pops().size(), 6u);
}

TEST_F(WordsGenratorTest, ABurstWaitsWhileTheTimeScaleIsZero) {
  WordWatch watch(h, effect);
  engine::setTimeScale(0);
  WordsGenrator::Instance->Genrate();
  watch.advance(2.0);
  EXPECT_TRUE(watch.pops().empty());
  engine::setTimeScale(1);
  watch.advance(0.65);
  EXPECT_EQ(watch.pops().size(), 1u) << "the burst picks up where it stood";
}

TEST(WordsGenrator, TheFirstEffectSurvivesSceneLoadsAndLaterCopiesRemoveThemselves) {
  engine::testing::Harness h;
  ASSERT_TRUE(h.loadSceneText(standInScene(R"({"name": "Group", "children": [{"prefab": "Words"}]})"), "First"));
  h.frames(1);
  const engine::Ref<WordsGenrator> first = WordsGenrator::Instance;
  ASSERT_TRUE(first.alive());
  EXPECT_FALSE(first.object().parent().alive()) << "the effect makes itself a root";

  ASSERT_TRUE(h.loadSceneText(standInScene(R"({"prefab": "Words"})"), "Second"));
  h.frames(1);
  EXPECT_TRUE(WordsGenrator::Instance == first);
  EXPECT_EQ(engine::findAllOfType<WordsGenrator>(true).size(), 1u);

  WordWatch watch(h, first.object());
  WordsGenrator::Instance->Genrate();
  watch.advance(2.0);
  EXPECT_EQ(watch.pops().size(), 3u) << "the survivor's words still pop after the load";
  EXPECT_TRUE(h.log().empty()) << h.log().front();
}

TEST(WordsGenrator, AnEffectWithFewerThanFourWordsShowsNothingForAnEmptyPick) {
  engine::testing::Harness h;
  ASSERT_TRUE(h.loadSceneText(standInScene(R"({"name": "Words", "components": [{"type": "WordsGenrator"}],
      "children": [{"name": "Only", "active": false}]})")));
  h.frames(1);
  const engine::SceneObject effect = WordsGenrator::Instance.object();
  WordWatch watch(h, effect);
  for (int burst = 0; burst < 6; ++burst) {
    WordsGenrator::Instance->Genrate();
    watch.advance(5.0);
  }
  // 18 picks of four slots: the one word shows about a quarter of the time, never elsewhere.
  EXPECT_GT(watch.pops().size(), 0u);
  EXPECT_LT(watch.pops().size(), 18u);
  EXPECT_EQ(watch.activeCount(), 0);
  EXPECT_TRUE(h.log().empty()) << h.log().front();
}

}  // namespace
