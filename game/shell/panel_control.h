#pragma once
// PanelControl: a thin chooser that opens one of its three panels ("Privacy", "Moregame",
// "BigAd") through a PanelHandler, without touching the banner.
#include <string>

#include "engine/core/behaviour.h"
#include "game/shell/panel_handler.h"

namespace game {

class PanelControl : public engine::Behaviour {
  ENGINE_COMPONENT(PanelControl)
  engine::Ref<PanelHandler> panelHndlr;
  engine::SceneObject privacyPanel;
  engine::SceneObject moregamePanel;
  engine::SceneObject bigAdPanel;

  // Opens the named panel; "Learn" and every other name open nothing.
  void ShowPanel(std::string name);
};

}  // namespace game
