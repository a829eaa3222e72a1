/*
 * Opens and closes panels by pairing a fade of the background with a spin and scale of the window
 * inside. The by-name forms resolve a name and pass the object to the by-object forms, which do
 * the animation; popIn and popOut hold the movement shared with ShowObj and HideObj. A close ends
 * in HideMe once the shrink completes, so the object stays active until then.
 */
#include "game/shell/panel_handler.h"

#include "engine/core/registry_impl.h"
#include "engine/tween/tween.h"
#include "game/common/ad_service_types.h"
#include "game/common/object_lookup.h"
#include "game/common/scene_names.h"
#include "game/fx/extension_methods.h"

namespace game {

using namespace engine;

void PanelHandler::describe(TypeBuilder<PanelHandler>& t) {
  t.field("privacyPanel", &PanelHandler::privacyPanel)
      .field("moregamePanel", &PanelHandler::moregamePanel)
      .field("bigAdPanel", &PanelHandler::bigAdPanel)
      .field("learnMorePanel", &PanelHandler::learnMorePanel)
      .method("ShowPanel", static_cast<void (PanelHandler::*)(std::string)>(&PanelHandler::ShowPanel))
      .method("ShowPanelObject", static_cast<void (PanelHandler::*)(SceneObject)>(&PanelHandler::ShowPanel))
      .method("HidePanel", static_cast<void (PanelHandler::*)(std::string)>(&PanelHandler::HidePanel))
      .method("HidePanelObject", static_cast<void (PanelHandler::*)(SceneObject)>(&PanelHandler::HidePanel))
      .method("ShowObj", &PanelHandler::ShowObj)
      .method("HideObj", &PanelHandler::HideObj)
      .method("HideMe", &PanelHandler::HideMe)
      .method("ActiveMoregame", &PanelHandler::ActiveMoregame);
}
ENGINE_REGISTER(PanelHandler)

void PanelHandler::onFirstFrame() {
  Engine::current().guarded("PanelHandler.Start", [&] {
    // The delayed call is scheduled only when child 1 exists, because ActiveMoregame indexes that
    // child without a test of its own.
    if (object().childCount() > 1) {
      object().child(1).setActive(false);
      callLater("ActiveMoregame", kMoreGamesDelaySeconds);
    }
  });
}

void PanelHandler::ActiveMoregame() {
  Engine::current().guarded("PanelHandler.ActiveMoregame", [&] {
    // The scene name is read when the delay ends, not when it was scheduled.
    const std::string& scene = activeSceneName();
    if (scene != scenes::kHome && scene != scenes::kStory) object().child(1).setActive(true);
  });
}

SceneObject PanelHandler::ChoosePanel(const std::string& name) const {
  if (name == "Privacy") return privacyPanel;
  if (name == "Moregame") return moregamePanel;
  if (name == "BigAd") return bigAdPanel;
  if (name == "Learn") return learnMorePanel;
  return {};
}

void PanelHandler::ShowPanel(std::string name) {
  // Runs before the name is resolved, so an unknown name removes the banner too.
  callFirstOfType(kAdsServiceType, "RemoveBannerAd");
  if (SceneObject panel = ChoosePanel(name)) ShowPanel(panel);
}

void PanelHandler::HidePanel(std::string name) {
  if (SceneObject panel = ChoosePanel(name)) HidePanel(panel);
}

void PanelHandler::popIn(SceneObject window) {
  // The tweens name only their targets, so the starting pose must be set first.
  window.setLocalScale({0, 0, 0});
  window.setLocalRotationDegrees({0, 0, 180});
  Tween::rotateTo(window, {0, 0, 0}, kPopSeconds).local().start();
  Tween::scaleTo(window, {1, 1, 1}, kPopSeconds).start();
}

void PanelHandler::popOut(SceneObject window, SceneObject owner) {
  window.setLocalScale({1, 1, 1});
  window.setLocalRotationDegrees({0, 0, 0});
  Tween::rotateTo(window, {0, 0, 180}, kPopSeconds).local().start();
  // The completion captures a Ref and tests it, so a handler destroyed during the shrink is not
  // called.
  Tween::scaleTo(window, {0, 0, 0}, kPopSeconds)
      .onComplete([self = Ref<PanelHandler>(this), owner] {
        if (PanelHandler* h = self.get()) h->HideMe(owner);
      })
      .start();
}

void PanelHandler::ShowPanel(SceneObject panel) {
  // A panel that is still shrinking counts as active, so opening it again then does nothing.
  if (!panel || panel.activeFlag()) return;
  panel.setActive(true);
  panelChild = panel.child(0);
  popIn(panelChild);
  ExtensionMethods::FadeTo(panel, 0, 1, kPopSeconds);
}

void PanelHandler::HidePanel(SceneObject panel) {
  // Comes before both early returns, so the banner is requested even for an empty panel or a
  // moving window.
  callFirstOfType(kAdsServiceType, "ShowBannerAd");
  if (!panel) return;
  panelChild = panel.child(0);
  // Without this, a second close would snap a half-shrunk window back to full size and start over.
  if (tweenCount(panelChild) > 0) return;
  popOut(panelChild, panel);
  ExtensionMethods::FadeTo(panel, 1, 0, kPopSeconds);
}

void PanelHandler::ShowObj(SceneObject obj) {
  if (!obj || obj.activeFlag()) return;
  obj.setActive(true);
  popIn(obj);
}

void PanelHandler::HideObj(SceneObject obj) {
  if (!obj || tweenCount(obj) > 0) return;
  // The object is its own window and owner, so it deactivates itself at the end.
  popOut(obj, obj);
}

void PanelHandler::HideMe(SceneObject obj) {
  if (obj) obj.setActive(false);
}

}  // namespace game
