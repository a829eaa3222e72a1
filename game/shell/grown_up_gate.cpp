/*
 * Holds back an outgoing link until a sum is answered or a button is held long enough. A request
 * enters through gateLink, which hands the link and its continuation to Ask; Ask stores both,
 * draws the sum and shows the window. From then on onFrame and Answer judge independently, and
 * whichever is satisfied first calls pass. Both pass and a refusal end in close, so the waiting
 * state is reset in one place.
 */
#include "game/shell/grown_up_gate.h"

#include <algorithm>
#include <array>

#include "engine/core/first_copy.h"
#include "engine/core/registry_impl.h"
#include "engine/net/open_link.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"

namespace game {

using namespace engine;

void GrownUpGate::describe(TypeBuilder<GrownUpGate>& t) {
  t.field("window", &GrownUpGate::window)
      .field("holdButton", &GrownUpGate::holdButton)
      .field("holdFill", &GrownUpGate::holdFill)
      .field("question", &GrownUpGate::question)
      .field("answerButtons", &GrownUpGate::answerButtons)
      .method("Answer", &GrownUpGate::Answer)
      .method("Cancel", &GrownUpGate::Cancel);
}
ENGINE_REGISTER(GrownUpGate)

namespace {
// Every link out of the game waits for a grown-up, from the moment the shell is loaded.
const bool kGateSet = [] {
  // Runs during static initialisation, before a gate object exists. That works because gateLink
  // looks up Instance only when a link arrives.
  net::setLinkGate(&GrownUpGate::gateLink);
  return true;
}();

// The scene's gate; null, with one log line, when the scene has none.
GrownUpGate* sceneGate(const std::string& url) {
  GrownUpGate* gate = GrownUpGate::Instance.get();
  if (gate && gate->object().activeInScene()) return gate;
  log::error("GrownUpGate: no grown-up gate in this scene; link not opened: " + url);
  return nullptr;
}

}  // namespace

// The gate is looked up first, so without one openLink is not called and the result is false. True
// does not mean a page has opened: the link may still be waiting for its answer.
bool GrownUpGate::askToOpen(const std::string& url) { return sceneGate(url) && net::openLink(url); }

void GrownUpGate::gateLink(const std::string& url, std::function<void()> open) {
  if (GrownUpGate* gate = sceneGate(url)) gate->Ask(url, std::move(open));
}

void GrownUpGate::onCreate() { keepFirstCopy(Instance, *this); }

void GrownUpGate::onDestroy() {
  if (Instance.get() == this) Instance = {};
}

void GrownUpGate::onFirstFrame() {
  // A link can arrive before the first frame, and closing then would drop it, so the window is
  // hidden only while nothing waits.
  if (!waiting) close();
}

void GrownUpGate::Ask(std::string url, std::function<void()> open) {
  pending = std::move(url);
  opener = std::move(open);
  waiting = true;
  heldSeconds = 0;
  // Two two-digit numbers: easy for a grown-up, hard for a small child who cannot read yet.
  const int a = random::range(12, 49);
  const int b = random::range(12, 49);
  const int sum = a + b;
  // The right answer starts in slot 0 and is swapped into a random slot. For 27 + 46 the choices
  // are 73, 83 and 72; with rightIndex 2 they become 72, 83, 73.
  std::array<int, 3> choices{sum, sum + 10, sum - 1};
  rightIndex = random::range(0, 3);
  std::swap(choices[0], choices[rightIndex]);
  if (question) question->setText(std::to_string(a) + " + " + std::to_string(b) + " = ?");
  for (std::size_t i = 0; i < answerButtons.size() && i < choices.size(); ++i) {
    if (!answerButtons[i]) continue;
    if (Ref<Text> label = answerButtons[i]->object().getInChildren<Text>(true))
      label->setText(std::to_string(choices[i]));
  }
  if (holdFill) holdFill->fillAmount = 0;
  window.setActive(true);
}

void GrownUpGate::onFrame() {
  if (!waiting || !window.activeInScene() || !holdButton) return;
  if (holdButton->state() != Selectable::State::Pressed) {
    heldSeconds = 0;
  } else {
    heldSeconds += time().realDeltaTime;
  }
  // Clamped because the last frame usually overshoots: 3.3 s held would give 1.1.
  if (holdFill) holdFill->fillAmount = std::min(1.0f, heldSeconds / kHoldSeconds);
  if (heldSeconds >= kHoldSeconds) pass();
}

void GrownUpGate::Answer(int index) {
  // With no link waiting, rightIndex is only a leftover from an earlier sum, so the click must not
  // count.
  if (!waiting) return;
  if (index == rightIndex) pass();
  else close();
}

void GrownUpGate::Cancel() { close(); }

void GrownUpGate::pass() {
  // The opener is taken out first because close() clears it, and it runs last so that the gate is
  // already idle if it asks for another link.
  const std::function<void()> open = std::move(opener);
  close();
  if (open) open();
}

void GrownUpGate::close() {
  pending.clear();
  opener = {};
  waiting = false;
  heldSeconds = 0;
  if (window) window.setActive(false);
}

}  // namespace game
