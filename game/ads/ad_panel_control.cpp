/*
 * Swaps the waiting look for the promoted game once AdsXMLLoader delivers its picture through
 * LoadGameSpr, and passes the panel's buttons on to the grown-up gate and the scene loader. The
 * store link is read from the loader's list only at the moment of the tap.
 */
#include "game/ads/ad_panel_control.h"

#include "engine/core/registry_impl.h"
#include "game/shell/grown_up_gate.h"

namespace game {

using namespace engine;

void AdPanelControl::describe(TypeBuilder<AdPanelControl>& t) {
  t.field("adXmlLdr", &AdPanelControl::adXmlLdr)
      .field("loadCtrl", &AdPanelControl::loadCtrl)
      .field("loadBG", &AdPanelControl::loadBG)
      .field("loadTxt", &AdPanelControl::loadTxt)
      .field("adBG", &AdPanelControl::adBG)
      .field("gameImg", &AdPanelControl::gameImg)
      .method("ShowAdBG", &AdPanelControl::ShowAdBG)
      .method("ShowAdGame", &AdPanelControl::ShowAdGame)
      .method("CloseAndLoadScene", &AdPanelControl::CloseAndLoadScene);
}
ENGINE_REGISTER(AdPanelControl)

void AdPanelControl::LoadGameSpr(SpriteRef spr) {
  gameImg->setSprite(std::move(spr));
  ShowAdBG();
}

void AdPanelControl::ShowAdBG() {
  if (loadBG) loadBG.setActive(false);
  if (loadTxt) loadTxt.setActive(false);
  if (adBG) adBG.setActive(true);
}

void AdPanelControl::ShowAdGame() {
  // The list stays empty until the feed has been read, so an early tap, or one after a failed
  // download, does nothing.
  if (!adXmlLdr || adXmlLdr->moreGames.empty()) return;
  GrownUpGate::askToOpen(adXmlLdr->moreGames.front().link);
}

void AdPanelControl::CloseAndLoadScene() { loadCtrl->LoadSceneAfterAd(); }

}  // namespace game
