/*
 * Shows and hides a panel by switching its CanvasGroup's input flags at once and tweening its
 * alpha over time. Show and Hide set shown_, which ToggleShown reads, then hand the goal to
 * fadeTo, whose tween calls back into SetAlpha by its registered name.
 */
#include "samples/demo/panel_fader.h"

#include <cmath>

#include "engine/core/registry_impl.h"
#include "engine/tween/tween.h"

namespace demo {

using namespace engine;

void PanelFader::describe(TypeBuilder<PanelFader>& t) {
  t.field("group", &PanelFader::group)
      .field("fadeSeconds", &PanelFader::fadeSeconds)
      .field("shownAtStart", &PanelFader::shownAtStart)
      .method("Show", &PanelFader::Show)
      .method("Hide", &PanelFader::Hide)
      .method("ToggleShown", &PanelFader::ToggleShown)
      .method("SetAlpha", &PanelFader::SetAlpha);
}
ENGINE_REGISTER(PanelFader)

CanvasGroup* PanelFader::panelGroup() const {
  if (group) return group.get();
  return object().get<CanvasGroup>().get();
}

void PanelFader::onFirstFrame() {
  // fadeTo starts from the group's current alpha, so it has to be 0 before Show() for a full fade
  // in.
  SetAlpha(0);
  if (shownAtStart) Show();
}

void PanelFader::Show() {
  shown_ = true;
  if (CanvasGroup* g = panelGroup()) {
    g->setInteractable(true);
    g->setBlocksInput(true);
  }
  fadeTo(1);
}

void PanelFader::Hide() {
  shown_ = false;
  if (CanvasGroup* g = panelGroup()) {
    g->setInteractable(false);
    g->setBlocksInput(false);
  }
  fadeTo(0);
}

void PanelFader::ToggleShown() {
  if (shown_) Hide();
  else Show();
}

void PanelFader::SetAlpha(float alpha) {
  if (CanvasGroup* g = panelGroup()) g->setAlpha(alpha);
}

void PanelFader::fadeTo(float alpha) {
  CanvasGroup* g = panelGroup();
  if (!g) return;
  // A fade that starts half way (a second tap mid-fade) takes only the time left, and
  // supersedes the fade before it.
  float from = g->alpha;
  // With fadeSeconds 0.4, hiding at alpha 0.25 takes 0.1 s; a group already at the goal gets 0 s.
  float seconds = fadeSeconds * std::fabs(alpha - from);
  Tween::value(object(), from, alpha, seconds).onUpdate(object(), "SetAlpha").start();
}

}  // namespace demo
