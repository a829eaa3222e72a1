#include "game/fx/words_genrator.h"

#include "engine/core/engine.h"
#include "engine/core/first_copy.h"
#include "engine/core/registry_impl.h"
#include "engine/platform/random.h"

namespace game {

using namespace engine;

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
      word.setPosition(Vec3{random::range(kMinX, kMaxX), random::range(kMinY, kMaxY), 0});
      word.setActive(true);
    }
    ++count;
    if (count >= kWordsPerBurst) {
      startSequence(DisableWords(kClearAfterSeconds), "DisableWords");
      co_return;
    }
  }
}

}  // namespace game
