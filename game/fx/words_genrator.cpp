#include "game/fx/words_genrator.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/first_copy.h"
#include "engine/core/registry_impl.h"
#include "engine/platform/random.h"
#include "engine/render/sprite_renderer.h"

namespace game {

using namespace engine;

namespace {

// How far a word's picture reaches left and right of its position, world units, as drawn now
// (through its scale). A word that draws nothing reaches nowhere.
struct Reach {
  float left = 0, right = 0;
};

Reach reachOf(SceneObject word) {
  const Ref<SpriteRenderer> sprite = word.get<SpriteRenderer>();
  Vec2 c[4];
  if (!sprite || !sprite->worldCorners(c)) return {};
  const float x = word.position().x;
  return {x - std::min({c[0].x, c[1].x, c[2].x, c[3].x}), std::max({c[0].x, c[1].x, c[2].x, c[3].x}) - x};
}

// The x positions a word may take: closed stretches of the band, left to right, apart.
using Stretches = std::vector<std::pair<float, float>>;

// Takes the open stretch (lo, hi) out; its ends stay, so words may touch.
void cut(Stretches& stretches, float lo, float hi) {
  Stretches kept;
  for (const auto& [from, to] : stretches) {
    if (hi <= from || lo >= to) {
      kept.emplace_back(from, to);
      continue;
    }
    if (from <= lo) kept.emplace_back(from, lo);
    if (hi <= to) kept.emplace_back(hi, to);
  }
  stretches = std::move(kept);
}

// Uniform over the stretches' whole length; one random number.
float drawFrom(const Stretches& stretches) {
  float total = 0;
  for (const auto& [from, to] : stretches) total += to - from;
  float at = random::range(0.0f, total);
  for (const auto& [from, to] : stretches) {
    if (at <= to - from) return std::min(from + at, to);
    at -= to - from;
  }
  return stretches.back().second;
}

// The room left for the next word is kept a pixel wider than it needs, so rounding never
// squeezes it out.
constexpr float kRoomSlack = 0.01f;

}  // namespace

void WordsGenrator::describe(TypeBuilder<WordsGenrator>& t) { t.method("Genrate", &WordsGenrator::Genrate); }
ENGINE_REGISTER(WordsGenrator)

void WordsGenrator::onCreate() {
  // The survivor's words are already in use; a later copy must not run at all.
  keepFirstCopy(Instance, *this);
}

void WordsGenrator::onFirstFrame() {
  const int count = object().childCount();
  for (int i = 0; i < static_cast<int>(words.size()) && i < count; ++i) words[i] = object().child(i);
}

// The effect goes only with the engine (or a test's world); a stale Instance must not outlive it.
void WordsGenrator::onDestroy() {
  if (Instance.get() == this) Instance = {};
}

void WordsGenrator::Genrate() {
  startSequence(DisableWords(0), "DisableWords");
  startSequence(RandomWord(), "RandomWord");
}

Sequence WordsGenrator::DisableWords(int time) {
  co_await wait(static_cast<float>(time));
  for (SceneObject word : words)
    if (word.alive()) word.setActive(false);
}

Sequence WordsGenrator::RandomWord() {
  int count = 0;
  while (true) {
    co_await wait(kWordIntervalSeconds);
    temp = random::range(0, static_cast<int>(words.size()));
    // A slot left empty by a word object with fewer children shows nothing.
    if (SceneObject word = words[temp]; word.alive()) {
      const float x = clearX(temp, count + 1 < kWordsPerBurst);
      word.setPosition(Vec3{x, random::range(kMinY, kMaxY), 0});
      word.setActive(true);
    }
    ++count;
    if (count >= kWordsPerBurst) {
      startSequence(DisableWords(kClearAfterSeconds), "DisableWords");
      co_return;
    }
  }
}

float WordsGenrator::clearX(int pick, bool anotherFollows) const {
  constexpr int kWords = static_cast<int>(std::tuple_size_v<decltype(words)>);
  std::array<Reach, kWords> reach{};
  std::array<bool, kWords> shown{};
  std::array<float, kWords> x{};
  for (int i = 0; i < kWords; ++i) {
    if (!words[i].alive()) continue;
    reach[i] = reachOf(words[i]);
    shown[i] = i != pick && words[i].activeFlag();
    x[i] = words[i].position().x;
  }
  // Where word `i` clears every other word shown (the word placed now counts as not shown: it
  // moves if it was).
  auto clearOf = [&](int i) {
    Stretches places{{kMinX, kMaxX}};
    for (int k = 0; k < kWords; ++k)
      if (shown[k] && k != i) cut(places, x[k] - reach[k].left - reach[i].right, x[k] + reach[k].right + reach[i].left);
    return places;
  };

  const Stretches clear = clearOf(pick);
  Stretches roomy = clear;
  if (anotherFollows) {
    for (int next = 0; next < kWords; ++next) {
      // The word placed now may come again: it then moves, and clear is its place.
      if (next == pick || !words[next].alive()) continue;
      const Stretches nextPlaces = clearOf(next);
      if (nextPlaces.empty()) continue;  // it has no place whatever happens now
      // Its places, from the leftmost to the rightmost, all lie within the reach of the word
      // placed now exactly when that word stands between these two bounds.
      cut(roomy, nextPlaces.back().second - reach[pick].right - reach[next].left - kRoomSlack,
          nextPlaces.front().first + reach[pick].left + reach[next].right + kRoomSlack);
    }
  }
  if (!roomy.empty()) return drawFrom(roomy);
  if (!clear.empty()) return drawFrom(clear);
  return random::range(kMinX, kMaxX);
}

}  // namespace game
