#pragma once
// AdsManager: the second ad service, called by the home screen. Its banner calls do nothing; what
// it adds is a 5 s fallback (AdCall) that hands the scene loader's advert break on to its
// promotion panel, and its cancellation (CallIntilAd). One for the whole game: the first copy
// created wins.
#include <string>

#include "engine/core/behaviour.h"
#include "game/shell/load_scene_control.h"

namespace game {

class AdsManager : public engine::Behaviour {
  ENGINE_COMPONENT(AdsManager)
  engine::Ref<LoadSceneControl> loadCtrl;  // found by ShowInterstitialAd; AdFailCheck calls it
  std::string bannerId;                    // scene values that no operation reads
  std::string interstitialId;
  bool isAdShowed = false;
  int tryCount = 0;
  int tryCount1 = 0;
  static inline engine::Ref<AdsManager> Instance;

  static constexpr float kFallbackSeconds = 5.0f;

  // Logs "From Awake ad"; first copy wins; the survivor calls initAds.
  void onCreate() override;
  void onDestroy() override;

  void ShowBannerAd() {}
  void RemoveBannerAd() {}
  // Bound to a button: finds the scene's loader, plays the click, then AdCall.
  void ShowInterstitialAd();
  // Cancels this object's delayed calls and schedules AdFailCheck in 5 s of game time.
  void AdCall();
  // Cancels this object's delayed calls.
  void CallIntilAd();
  // The loader's LoadSceneAfterAdBreak: the loading panel gives way to the promotion panel.
  void AdFailCheck();
  void onInterstitialEvent(const std::string& eventName, const std::string& msg) {
    (void)eventName;
    (void)msg;
  }
  void initAds();
};

}  // namespace game
