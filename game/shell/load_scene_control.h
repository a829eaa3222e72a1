#pragma once
// LoadSceneControl: the scene loader of every scene that changes scene behind its loading panel
// (the rooms, the home screen). A change resets the time scale to 1 (a paused screen may have
// set it to 0), hides the room's dialogue panel and the portrait button of the room in play
// (game/common/room_controller.h), then either waits delayTime of game time and
// loads the scene, or, with a promotion panel set, makes the advert break first: the loading
// panel for 5 s, then the promotion panel, whose button continues to the scene.
// It also switches the scene's background music from a music button.
//
// The ad service and the promotion panel belong to the ads part of the game: the loader reaches
// the ad service by its registered type name (kAdsServiceType) and calls its operations by name
// ("RemoveBannerAd", "showInterStetialAds"), and skips them when no such service exists; the
// promotion panel is any component, whose object the break activates. The scene flow never
// depends on an advert: a failing ad call is logged and the break goes on.
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/render/sprite.h"
#include "engine/ui/text.h"

namespace game {

class LoadSceneControl : public engine::Behaviour {
  ENGINE_COMPONENT(LoadSceneControl)
  // Scene fields, in the loader's declaration order.
  engine::Ref<engine::Text> OPTxt;  // shows the advert-opened count
  // The promotion panel controller (`AdPanelControl`); set: every change makes the advert break.
  engine::Ref<engine::Component> adPanelCtrl;
  engine::SceneObject loadPanel;  // the full-screen loading panel; may be unset
  float delayTime = 0;           // seconds of game time before the actual change
  int txtC = 0;                  // advert-opened notifications counted
  std::string toBeloadScene;     // the scene waiting behind the advert break
  engine::Ref<LoadSceneControl> loadCtrl;  // the scene's first loader, found on the first frame
  engine::SceneObject temp34;     // the room's dialogue panel ("DialogueCanvas"), found on the first frame
  engine::SpriteRef SoundOn;     // music button icons
  engine::SpriteRef SoundOff;
  engine::Ref<engine::AudioSource> bgSound;  // the music the music button switches
  bool isSound = false;          // what the music button does on its next click

  // Seconds the loading panel stays before the promotion panel replaces it.
  static constexpr float kAdFallbackSeconds = 5.0f;

  // Loader start: finds the dialogue panel (outside "Home" and "Story"), hides the loading
  // panel, finds the scene's first loader.
  void onFirstFrame() override;

  // Changes to scene `str` through the loader (see the top of this file).
  void LoadScene(std::string str);
  // Stops this object and its children from taking the pointer, then changes to `str` after
  // delayTime; no advert is involved.
  void LoadSceneWithAds(std::string str);
  // Music button: the first click stops the music and shows SoundOff, the next plays it and
  // shows SoundOn, and so on. The clicked button is the event system's selected object.
  void SoundSwitch();
  void ShowLoadPanel();
  void HideLoadPanel();

  // The advert break. CallIntilAd shows the loading panel, asks for an interstitial and
  // schedules AdFailCheck; AdFailCheck (5 s later) has the scene's loader swap the loading panel
  // for the promotion panel; the promotion panel's button calls LoadSceneAfterAd to go on.
  void CallIntilAd();
  void AdFailCheck();
  void LoadSceneAfterAdBreak();
  void LoadSceneAfterAd();
  // Bound in the scene: counts an opened advert on OPTxt ("Ad Opened:3").
  void AdOPened();

  // Timed sequences: wait delayTime of game time, then load `str`. The second then restores the
  // loader's canvas group alpha and deactivates the loader's object.
  engine::Sequence GotoScene(std::string str);
  engine::Sequence GotoSceneWithAds(std::string str);

 private:
  void startAdvertBreak(const std::string& str);
};

}  // namespace game
