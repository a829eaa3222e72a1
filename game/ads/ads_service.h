#pragma once
// AdsService: the ad service proper, one for the whole game (the first copy created wins; a later
// scene's copy removes itself before it requests anything). On its first frame it starts the
// engine's ad network with the application id, loads the one banner across the top of the screen
// and shows it, and starts loading one interstitial. The scenes call three operations, by the
// registered type name (kAdsServiceType) and method name: ShowBannerAd, RemoveBannerAd and
// showInterStetialAds. None waits for the network or tells the caller what happened: the scene
// flow never depends on an advert (the loader's own 5 s fallback leads on).
#include <memory>

#include "engine/ads/ad_network.h"
#include "engine/core/behaviour.h"

namespace game {

class AdsService : public engine::Behaviour {
  ENGINE_COMPONENT(AdsService)
  static inline engine::Ref<AdsService> Instance;
  std::shared_ptr<engine::ads::BannerView> bannerView;      // made once, on the first frame
  std::shared_ptr<engine::ads::Interstitial> interstitial;  // replaced after every show attempt

  // The network's configuration values, fixed in the build.
  static constexpr const char* kAppId = "castlebright-app";
  static constexpr const char* kBannerUnitId = "castlebright-banner";
  static constexpr const char* kInterstitialUnitId = "castlebright-interstitial";

  void onCreate() override;
  void onDestroy() override;
  // Initialises the network, RequestBanner, RequestInterstitial.
  void onFirstFrame() override;

  // Nothing while the banner does not exist yet (before the service's first frame).
  void ShowBannerAd();
  void RemoveBannerAd();
  // Shows the interstitial if it has loaded, then requests a fresh one either way.
  void showInterStetialAds();

  void RequestBanner();
  void RequestInterstitial();
};

}  // namespace game
