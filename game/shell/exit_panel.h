#pragma once
// ExitPanel: the exit confirmation that the device's back key opens in every scene. One object
// survives the whole game (the first copy created wins; a later scene's copy removes itself). Its
// child 0 is the confirmation panel, whose buttons stay (ClosePanel) or quit (ExitApplication).
#include "engine/core/behaviour.h"
#include "game/shell/panel_handler.h"

namespace game {

class ExitPanel : public engine::Behaviour {
  ENGINE_COMPONENT(ExitPanel)
  engine::Ref<PanelHandler> panelCtrl;  // opens `panel` for PanelIn
  engine::SceneObject panel;
  static inline engine::Ref<ExitPanel> Instance;

  // First copy wins; the survivor moves to the root and is kept across scene loads.
  void onCreate() override;
  void onDestroy() override;
  // The back key went down this frame: child 0 shows at once, without animation.
  void onFrame() override;

  void PanelIn();
  void ClosePanel();
  void ExitApplication();
};

}  // namespace game
