/*
 * Compares the banner's height each frame with laidOutFor, the height the layout already allows
 * for, and moves the top row by the difference.
 */
#include "game/ads/banner_clearance.h"

#include <algorithm>

#include "engine/core/registry_impl.h"
#include "engine/ui/ui_rect.h"
#include "game/ads/ads_service.h"

namespace game {

using namespace engine;

void BannerClearance::describe(TypeBuilder<BannerClearance>& t) { t.field("stay", &BannerClearance::stay); }
ENGINE_REGISTER(BannerClearance)

// Moves the top-anchored elements under `parent` down by `by`.
void BannerClearance::shiftTopRow(SceneObject parent, float by) {
  for (int i = 0; i < parent.childCount(); ++i) {
    SceneObject child = parent.child(i);
    Ref<UiRect> rect = child.get<UiRect>();
    if (!rect || std::find(stay.begin(), stay.end(), child) != stay.end()) continue;
    if (rect->anchorMin().y == 1 && rect->anchorMax().y == 1) {
      const Vec2 at = rect->anchoredPosition();
      rect->setAnchoredPosition({at.x, at.y - by});
    } else if (rect->anchorMin().y == 0 && rect->anchorMax().y == 1) {
      // The stretched parent keeps its place and only its children are examined. A child that was
      // moved is not descended into, because its contents travel with it.
      shiftTopRow(child, by);
    }
  }
}

float BannerClearance::bannerHeight() {
  AdsService* ads = AdsService::Instance.get();
  return ads && ads->bannerView ? ads->bannerView->heightPixels() : 0.0f;
}

void BannerClearance::onFrame() { clearBanner(bannerHeight()); }

void BannerClearance::clearBanner(float height) {
  if (height == laidOutFor) return;
  // Going from 0 to 90 moves the row down 90; going from 90 to 60 passes -30, which moves it up
  // 30.
  shiftTopRow(object(), height - laidOutFor);
  laidOutFor = height;
}

}  // namespace game
