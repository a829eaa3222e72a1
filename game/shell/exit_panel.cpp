#include "game/shell/exit_panel.h"

#include "engine/core/first_copy.h"
#include "engine/core/registry_impl.h"
#include "engine/input/input.h"

namespace game {

using namespace engine;

void ExitPanel::describe(TypeBuilder<ExitPanel>& t) {
  t.field("panelCtrl", &ExitPanel::panelCtrl)
      .field("panel", &ExitPanel::panel)
      .method("PanelIn", &ExitPanel::PanelIn)
      .method("ClosePanel", &ExitPanel::ClosePanel)
      .method("ExitApplication", &ExitPanel::ExitApplication);
}
ENGINE_REGISTER(ExitPanel)

void ExitPanel::onCreate() { keepFirstCopy(Instance, *this); }

// The panel goes only with the engine (or a test's world); a stale Instance must not outlive it.
void ExitPanel::onDestroy() {
  if (Instance.get() == this) Instance = {};
}

void ExitPanel::onFrame() {
  if (Input::current().keyPressedThisFrame(Key::Back)) object().child(0).setActive(true);
}

void ExitPanel::PanelIn() { panelCtrl->ShowPanel(panel); }

void ExitPanel::ClosePanel() { object().child(0).setActive(false); }

void ExitPanel::ExitApplication() { Engine::current().requestQuit(); }

}  // namespace game
