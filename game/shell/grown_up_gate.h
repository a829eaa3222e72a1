#pragma once
// GrownUpGate: stands in front of every link out of the game (a store page from the promotion
// feeds, the rate button, the house banner and interstitial). Loading the game's shell sets it as
// the engine's link gate (engine/net/open_link.h), so every https link that net::openLink takes
// waits here. A child cannot leave the game by a stray tap: the gate's window asks
// for a grown-up, who either holds its button for 3 s or picks the answer of a two-number sum from
// three choices. Only then does the link go on to the engine's opener.
// A wrong answer or the close button shuts the window and the link stays closed. Time on the
// button is real time, so the gate also works over a paused game.
//
// The prefab "GrownUpGate" is made by the boot scene and lives across every scene (the first copy
// wins; the copies that scenes carry for being opened on their own remove themselves), so a banner
// tapped in any scene finds it. A link asked for while there is no gate stays closed, with one log
// line.
#include <functional>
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

  // Asks for `url` through the engine's opener (https only), and so through the scene's gate.
  static bool askToOpen(const std::string& url);
  // The engine's link gate: `open` runs once a grown-up has passed the scene's gate; with no gate
  // in the scene it never runs (one log line).
  static void gateLink(const std::string& url, std::function<void()> open);

  void onCreate() override;
  void onDestroy() override;
  void onFirstFrame() override;
  // Counts real time while the hold button is pressed; a release starts the count again.
  void onFrame() override;

  // Shows the window for `url` with a fresh sum (a link already waiting is replaced); passing the
  // gate runs `open`.
  void Ask(std::string url, std::function<void()> open);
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
  std::function<void()> opener;
  int rightIndex = 0;
  float heldSeconds = 0;
};

}  // namespace game
