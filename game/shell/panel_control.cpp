/*
 * Maps a panel name to one of three objects and passes it to the PanelHandler's by-object
 * ShowPanel, which bypasses the banner removal of the by-name form.
 */
#include "game/shell/panel_control.h"

#include "engine/core/registry_impl.h"

namespace game {

using namespace engine;

void PanelControl::describe(TypeBuilder<PanelControl>& t) {
  t.field("panelHndlr", &PanelControl::panelHndlr)
      .field("privacyPanel", &PanelControl::privacyPanel)
      .field("moregamePanel", &PanelControl::moregamePanel)
      .field("bigAdPanel", &PanelControl::bigAdPanel)
      .method("ShowPanel", &PanelControl::ShowPanel);
}
ENGINE_REGISTER(PanelControl)

void PanelControl::ShowPanel(std::string name) {
  SceneObject panel;
  if (name == "Privacy") panel = privacyPanel;
  else if (name == "Moregame") panel = moregamePanel;
  else if (name == "BigAd") panel = bigAdPanel;
  // An unmatched name leaves `panel` empty, and panelHndlr is then not touched.
  if (panel) panelHndlr->ShowPanel(panel);
}

}  // namespace game
