#include "game/ads/ads_service.h"

#include "engine/core/first_copy.h"
#include "engine/core/registry_impl.h"

namespace game {

using namespace engine;

void AdsService::describe(TypeBuilder<AdsService>& t) {
  t.method("ShowBannerAd", &AdsService::ShowBannerAd)
      .method("RemoveBannerAd", &AdsService::RemoveBannerAd)
      .method("showInterStetialAds", &AdsService::showInterStetialAds)
      .method("RequestBanner", &AdsService::RequestBanner)
      .method("RequestInterstitial", &AdsService::RequestInterstitial);
}
ENGINE_REGISTER(AdsService)

void AdsService::onCreate() { keepFirstCopy(Instance, *this); }

// The service goes only with the engine (or a test's world); a stale Instance must not outlive it.
void AdsService::onDestroy() {
  if (Instance.get() == this) Instance = {};
}

void AdsService::onFirstFrame() {
  ads::network().initialise(kAppId);
  RequestBanner();
  RequestInterstitial();
}

void AdsService::RequestBanner() {
  bannerView = ads::network().createBanner(kBannerUnitId, ads::BannerPosition::Top);
  bannerView->load();
  ShowBannerAd();
}

void AdsService::RequestInterstitial() {
  // The handle before is dropped: an advert still showing stays until it is closed.
  interstitial = ads::network().createInterstitial(kInterstitialUnitId);
  interstitial->load();
}

void AdsService::ShowBannerAd() {
  if (bannerView) bannerView->show();
}

void AdsService::RemoveBannerAd() {
  if (bannerView) bannerView->hide();
}

void AdsService::showInterStetialAds() {
  if (interstitial && interstitial->isLoaded()) interstitial->show();
  RequestInterstitial();
}

}  // namespace game
