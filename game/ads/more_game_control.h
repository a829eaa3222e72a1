#pragma once
// MoreGameControl: the more-games screen, the content of the panel named "Moregame". Two groups of
// game icons sit side by side on a strip that slides (0.7 s) between its two markers, a dot shows
// which group is on screen, and each slot's button opens its game's store page behind the
// grown-up gate. Icons arrive from the second feed one by one, each replacing its slot's loading
// marker, whichever group is on screen; icons beyond the last slot are dropped.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/scrollbar.h"
#include "game/ads/xml_loader.h"

namespace game {

class MoreGameControl : public engine::Behaviour {
  ENGINE_COMPONENT(MoreGameControl)
  engine::Ref<XMLLoader> xmlldr;   // its entries give the store links
  engine::SceneObject content;     // the strip holding both groups
  engine::SceneObject startPos;    // strip position with the left group on screen
  engine::SceneObject endPos;      // ... and with the right group
  engine::SceneObject dot;         // the page-indicator image
  engine::Ref<engine::Scrollbar> myScrollBar;
  std::vector<engine::Ref<engine::Image>> bigImgs;
  std::vector<engine::Ref<engine::Image>> smallImgs;  // one per feed entry, in feed order
  std::vector<engine::SceneObject> loadObjs;          // one loading marker per icon slot
  std::vector<engine::SpriteRef> dotSprs;             // 0: left group shown, 1: right group
  bool isRightGroupVisible = false;
  engine::Vec3 contentStartPos{};

  static constexpr float kSlideSeconds = 0.7f;

  // The dot shows the left group's sprite at native size.
  void onFirstFrame() override;
  void ShowRightGroup();
  void ShowLeftGroup();
  // Entry n's store page, behind the grown-up gate; nothing while entry n does not exist.
  void ShowMoreGame(int n);
  // The second feed's icon downloads: slot id shows spr and its marker goes; beyond the last slot
  // the icon is dropped.
  void LoadSmallSpr(int id, engine::SpriteRef spr);
  void LoadBigSpr(int id, engine::SpriteRef spr);
  void InitMyScrollBar();
};

}  // namespace game
