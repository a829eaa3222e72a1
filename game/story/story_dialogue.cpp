// StoryManager: the dialogue box. A line is shown whole on the three labels; its voice plays, and
// is paused once the line's time and its extra pause are over, so the next line can resume the
// same clip where this one stopped.
#include <utility>

#include "engine/core/engine.h"
#include "game/common/utf8_text.h"
#include "game/story/story_manager.h"

namespace game {

using namespace engine;

namespace {

// The line cut into one text per UTF-16 code unit: a character beyond the basic plane takes two
// entries (the character, then an empty text for its second unit).
std::vector<std::string> codeUnitsOf(const std::string& line) {
  std::vector<std::string> out;
  for (std::string& character : utf8Characters(line)) {
    const bool twoUnits = character.size() == 4;
    out.push_back(std::move(character));
    if (twoUnits) out.emplace_back();
  }
  return out;
}

}  // namespace

void StoryManager::FillArray(std::string tempArray) {
  wordsArray.clear();
  clearLabels();
  DialogueText->setText(tempArray);
  DialogueText2->setText(tempArray);
  DialogueText3->setText(tempArray);
  wordsArray = codeUnitsOf(tempArray);
}

Sequence StoryManager::StartDialogue(Ref<AudioSource> As, float Length, float tempDelay) {
  // 1. A given voice plays (a paused one goes on) and becomes the current voice.
  if (As) {
    As->play();
    tempAudios = As;
    Audio = As->clip();
  }
  // 2. and 3. Length 0 takes the whole current clip.
  double t = Length;
  if (Length == 0) t = Audio ? Audio->exactLengthSeconds() : 0.0;
  tempLength = static_cast<float>(t);
  // 4. One step per entry. Each step ends at its own point from the start, so the frames'
  // rounding does not add up over a long line.
  const std::size_t steps = wordsArray.size();
  if (steps > 0) {
    const double step = t / static_cast<double>(steps);
    const double start = time().gameTime;
    for (std::size_t i = 1; i <= steps; ++i) {
      const double left = start + step * static_cast<double>(i) - time().gameTime;
      if (left > 0) co_await wait(static_cast<float>(left));
    }
  }
  // 5. and 6. Whatever voice is current by now pauses.
  co_await wait(tempDelay);
  if (tempAudios) tempAudios->pause();
}

}  // namespace game
