/*
 * Runs a timed fallback for the loader's advert break: ShowInterstitialAd finds the loader and
 * arms the timer through AdCall, and AdFailCheck runs when it expires unless CallIntilAd cancels
 * it first. AdCall does not look for a loader itself, so loadCtrl must already be set when it is
 * called directly.
 */
#include "game/ads/ads_manager.h"

#include "engine/core/first_copy.h"
#include "engine/core/registry_impl.h"
#include "engine/platform/log.h"
#include "game/ads/button_click.h"
#include "game/common/object_lookup.h"

namespace game {

using namespace engine;

void AdsManager::describe(TypeBuilder<AdsManager>& t) {
  t.field("loadCtrl", &AdsManager::loadCtrl)
      .field("bannerId", &AdsManager::bannerId)
      .field("interstitialId", &AdsManager::interstitialId)
      .field("isAdShowed", &AdsManager::isAdShowed)
      .field("tryCount", &AdsManager::tryCount)
      .field("tryCount1", &AdsManager::tryCount1)
      .method("ShowBannerAd", &AdsManager::ShowBannerAd)
      .method("RemoveBannerAd", &AdsManager::RemoveBannerAd)
      .method("ShowInterstitialAd", &AdsManager::ShowInterstitialAd)
      .method("AdCall", &AdsManager::AdCall)
      .method("CallIntilAd", &AdsManager::CallIntilAd)
      .method("AdFailCheck", &AdsManager::AdFailCheck)
      .method("initAds", &AdsManager::initAds);
}
ENGINE_REGISTER(AdsManager)

void AdsManager::onCreate() {
  log::info("From Awake ad");
  if (keepFirstCopy(Instance, *this)) initAds();
}

void AdsManager::onDestroy() {
  // The comparison keeps a duplicate copy that is being destroyed from clearing the survivor's
  // Instance.
  if (Instance.get() == this) Instance = {};
}

void AdsManager::initAds() { log::info("ads inited -------------"); }

void AdsManager::ShowInterstitialAd() {
  loadCtrl = findFirstOfType<LoadSceneControl>();
  playButtonClick();
  AdCall();
}

void AdsManager::AdCall() {
  // Cancelling first makes a repeated call restart the wait: calls at 0 s and 3 s give one
  // AdFailCheck at 8 s, not a second one at 5 s.
  cancelDelayedCalls();
  callLater("AdFailCheck", kFallbackSeconds);
}

void AdsManager::CallIntilAd() { cancelDelayedCalls(); }

void AdsManager::AdFailCheck() {
  // The manager outlives scenes: a loader of a scene gone since reads as absent and is logged.
  loadCtrl->LoadSceneAfterAdBreak();
}

}  // namespace game
