#pragma once
// PanelFader: fades a panel in and out through its CanvasGroup. While hidden (and while fading
// out) the panel takes no presses, so what lies behind it stays playable. The demo's tips panel
// fades in when the scene starts; the "Tips" button calls ToggleShown.
#include "engine/core/behaviour.h"
#include "engine/ui/canvas_group.h"

namespace demo {

class PanelFader : public engine::Behaviour {
  ENGINE_COMPONENT(PanelFader)
  engine::Ref<engine::CanvasGroup> group;  // null = the CanvasGroup on this object
  float fadeSeconds = 0.4f;                // game seconds for a whole fade
  bool shownAtStart = true;                // fades in on the first frame

  void onFirstFrame() override;
  void Show();
  void Hide();
  void ToggleShown();
  // Tween step: the group's alpha, 0..1.
  void SetAlpha(float alpha);

  // Shown, or fading in.
  bool isShown() const { return shown_; }

 private:
  void fadeTo(float alpha);
  engine::CanvasGroup* panelGroup() const;
  bool shown_ = false;
};

}  // namespace demo
