#pragma once
// AdPanelControl: the promotion panel of the scene loader's advert break. It keeps the loading
// look the scene gave it (loadBG, loadTxt) until the promoted game's picture arrives, then shows
// the advert background with the picture. Tapping the picture asks a grown-up before the
// promoted game's store page opens; the continue button lets the loader change the scene.
#include "engine/core/behaviour.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "game/ads/ads_xml_loader.h"
#include "game/shell/load_scene_control.h"

namespace game {

class AdPanelControl : public engine::Behaviour {
  ENGINE_COMPONENT(AdPanelControl)
  engine::Ref<AdsXMLLoader> adXmlLdr;      // its entry 0 is the promoted game
  engine::Ref<LoadSceneControl> loadCtrl;  // the loader this panel belongs to
  engine::SceneObject loadBG;              // shown until the picture arrives
  engine::SceneObject loadTxt;
  engine::SceneObject adBG;                // shown once it has
  engine::Ref<engine::Image> gameImg;      // the promoted game's picture

  // The first feed's picture download: gameImg shows it, then ShowAdBG.
  void LoadGameSpr(engine::SpriteRef spr);
  void ShowAdBG();
  // The picture's button: entry 0's store link, behind the grown-up gate; nothing without one.
  void ShowAdGame();
  // The continue button: the loader waits its delay and loads the scene it stored.
  void CloseAndLoadScene();
};

}  // namespace game
