#pragma once
// GrownUpGate: stands in front of every link out of the game (a store page from the promotion
// feeds, the rate button). A child cannot leave the game by a stray tap: the gate's window asks
// for a grown-up, who either holds its button for 3 s or picks the answer of a two-number sum from
// three choices. Only then does the link go to the engine's opener, which takes https links only.
// A wrong answer or the close button shuts the window and the link stays closed. Time on the
// button is real time, so the gate also works over a paused game.
//
// One gate per scene that has links (the prefab "GrownUpGate"); GrownUpGate::askToOpen reaches the
// scene's gate and, where there is none, refuses the link with one log line.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

class GrownUpGate : public engine::Behaviour {
  ENGINE_COMPONENT(GrownUpGate)
  engine::SceneObject window;                  // shown while a link waits
  engine::Ref<engine::Button> holdButton;      // held for kHoldSeconds opens the link
  engine::Ref<engine::Image> holdFill;         // fills while the button is held
  engine::Ref<engine::Text> question;          // "27 + 46 = ?"
  std::vector<engine::Ref<engine::Button>> answerButtons;  // three; each has a Text below it
  static inline engine::Ref<GrownUpGate> Instance;

  static constexpr float kHoldSeconds = 3.0f;

  // Asks the scene's gate to open `url` once a grown-up has passed it; false (one log line) when
  // the scene has no gate, and the link is not opened.
  static bool askToOpen(const std::string& url);

  void onCreate() override;
  void onDestroy() override;
  void onFirstFrame() override;
  // Counts real time while the hold button is pressed; a release starts the count again.
  void onFrame() override;

  // Shows the window for `url` with a fresh sum (a link already waiting is replaced).
  void Ask(std::string url);
  // Bound to the answer buttons with their index: the right one opens the link, any other closes.
  void Answer(int index);
  // The close button: the link stays closed.
  void Cancel();

  bool isWaiting() const { return waiting; }
  const std::string& waitingLink() const { return pending; }
  int rightAnswerIndex() const { return rightIndex; }

 private:
  void pass();
  void close();
  bool waiting = false;  // a link waits for the gate (an empty one too: the opener refuses it)
  std::string pending;
  int rightIndex = 0;
  float heldSeconds = 0;
};

}  // namespace game
