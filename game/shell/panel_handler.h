#pragma once
// PanelHandler: opens and closes the scene's panels. A panel is an object whose image is the
// dimmed background (faded in and out over 0.4 s of real time) and whose child 0 is the window
// that spins half a turn while it grows from nothing (or shrinks back) in 0.4 s. Panels are chosen
// by name: "Privacy", "Moregame", "BigAd", "Learn". Opening by name hides the banner advert and
// closing shows it again (through the ad service, reached by its registered type name and skipped
// when there is none). The handler's child 1, the more-games button, comes back 4 s after the scene
// starts, except in "Home" and "Story".
#include <string>

#include "engine/core/behaviour.h"

namespace game {

class PanelHandler : public engine::Behaviour {
  ENGINE_COMPONENT(PanelHandler)
  engine::SceneObject privacyPanel;    // "Privacy"
  engine::SceneObject moregamePanel;   // "Moregame"
  engine::SceneObject bigAdPanel;      // "BigAd"
  engine::SceneObject learnMorePanel;  // "Learn"

  // Seconds of the spin, the growth and the fade.
  static constexpr float kPopSeconds = 0.4f;
  // Seconds of game time before the more-games button comes back.
  static constexpr float kMoreGamesDelaySeconds = 4.0f;

  // Hides child 1 and schedules ActiveMoregame.
  void onFirstFrame() override;
  // Delayed call: shows child 1 outside "Home" and "Story".
  void ActiveMoregame();

  // By name: hides the banner, then opens the named panel (none for an unknown name).
  // Scene bindings call the by-name forms as "ShowPanel"/"HidePanel" with a text argument and
  // the by-object forms as "ShowPanelObject"/"HidePanelObject" with an object.
  void ShowPanel(std::string name);
  // Pop-in of the panel; nothing when it is already active.
  void ShowPanel(engine::SceneObject panel);
  // By name: closes the named panel (the banner is shown again by the close).
  void HidePanel(std::string name);
  // Shows the banner, then the pop-out; nothing more while the window still moves.
  void HidePanel(engine::SceneObject panel);
  // Pop-in and pop-out of a single object, without fade or banner.
  void ShowObj(engine::SceneObject obj);
  void HideObj(engine::SceneObject obj);
  // Tween completion: deactivates the panel or object.
  void HideMe(engine::SceneObject obj);

  // The window handled last (child 0 of the last panel).
  engine::SceneObject lastWindow() const { return panelChild; }

 private:
  engine::SceneObject ChoosePanel(const std::string& name) const;
  // The spin and growth (or shrink, completing with HideMe on `owner`) of `window`.
  void popIn(engine::SceneObject window);
  void popOut(engine::SceneObject window, engine::SceneObject owner);
  engine::SceneObject panelChild;
};

}  // namespace game
