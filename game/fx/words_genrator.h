#pragma once
// WordsGenrator: the praise words that pop up when the player finishes something (a cleaning
// stage, the garden's portrait, a whole room). One persistent object reached through Instance;
// its four children are the word pictures, hidden between bursts. A burst shows a word at a
// random place in the band below the middle of the screen 0.6 s, 1.2 s and 1.8 s after
// Genrate(), and hides every word 3 s after the third. The first copy created wins and survives
// every scene load; a later copy (the same prefab placed in another scene) destroys itself.
//
// Words of one burst never overlap. Each is as tall as the band is high, near enough, so two
// words at any heights in it meet unless they stand apart sideways; and each is up to a third of
// the band wide, so a plain draw of x would stack them ("WOW!" over "YAY!") in three bursts of
// four. A word's height is therefore drawn as before, and its x uniformly among the places in
// the band where it clears the words already shown, leaving room for whichever word comes next.
#include <array>

#include "engine/core/behaviour.h"

namespace game {

class WordsGenrator : public engine::Behaviour {
  ENGINE_COMPONENT(WordsGenrator)
  // The live word effect; reads as absent before one exists. Test alive() before use.
  static inline engine::Ref<WordsGenrator> Instance;

  // The band the words land in, world units, both ends included; words sit at z = 0.
  static constexpr float kMinX = -4.35f, kMaxX = 4.35f;
  static constexpr float kMinY = -1.9f, kMaxY = -0.75f;
  // Game seconds before each word of a burst; words in one burst; seconds the last word stays.
  static constexpr float kWordIntervalSeconds = 0.6f;
  static constexpr int kWordsPerBurst = 3;
  static constexpr int kClearAfterSeconds = 3;

  // The first copy detaches itself from its parent, becomes Instance and is kept across loads;
  // a later copy destroys itself at once.
  void onCreate() override;
  // Takes the first four children, in child order, as the word pictures.
  void onFirstFrame() override;
  void onDestroy() override;

  // Starts one burst of word pop-ups. Bursts may overlap: they share the four words, and each
  // burst's clearing hides them all. Frozen while the time scale is 0.
  void Genrate();

 private:
  // Pops kWordsPerBurst words, one each kWordIntervalSeconds, then starts the clearing.
  engine::Sequence RandomWord();
  // Hides every word after `time` whole game seconds (0: on the next frame).
  engine::Sequence DisableWords(int time);
  // Where word `pick` goes sideways: uniform over the band's x where it clears every other word
  // shown and, when `anotherFollows`, leaves a place for any word the next pop may pick. With no
  // such place (words too wide for the band, or two bursts at once) it settles for clearing the
  // shown words, and failing that for anywhere in the band. Draws one random number.
  float clearX(int pick, bool anotherFollows) const;

  // The word pictures; an empty handle where the object has fewer than four children.
  std::array<engine::SceneObject, 4> words{};
  int temp = 0;  // index in `words` of the word picked last
};

}  // namespace game
