#pragma once
// SettingsManager: the settings popup of one scene. A round settings button spins while a panel
// of buttons animates in or out; on the panel, music and sound on/off buttons whose pictures show
// the state, two volume sliders and two switches (vibration, the small tutorial) kept in the
// store. It links to the persistent mixer (AudioManager, found by the tag "Audio") 0.3 s after
// the scene starts and forwards every sound request to it; until then, and in a scene without a
// mixer, every sound and mixer operation does nothing while the popup, the sliders and the
// switches go on working.
//
// The rest of the game calls one operation here, through Instance:
//   if (SettingsManager::Instance.alive()) SettingsManager::Instance->BtnClickSnd();
// Every other operation is bound to the popup's buttons, sliders and switches in the scene.
//
// Panel: closed -> opening (0.8 s, the button turning 5 degrees a frame, the mask shown) -> open
// -> closing (0.8 s, turning back, the mask hidden at the end) -> closed. The button takes no
// click while the panel moves. The delayed calls run on game time; the spin goes on at time scale 0.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/render/sprite.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "game/settings/audio_manager.h"

namespace game {

class SettingsManager : public engine::Behaviour {
  ENGINE_COMPONENT(SettingsManager)
  // The settings controller of the current scene; reads as absent where there is none.
  static inline engine::Ref<SettingsManager> Instance;

  engine::SceneObject popup;  // the popup root (no operation uses it)
  engine::Ref<engine::Slider> BGMSlider, soundSlider;          // 0..1
  engine::Ref<engine::Toggle> VibrateToggle, TutorialToggle;
  engine::SceneObject settingsBtn;  // the round button (a Button), turned while the panel moves
  engine::SceneObject btnsMask;     // shown from the opening until 0.8 s after the closing starts
  engine::SceneObject btns;         // the panel; its Animator has "SettingsAnimIn" and "SettingsAnimOut"
  engine::SceneObject bgmBtn, soundBtn;  // each with an Image showing the state
  std::vector<engine::SpriteRef> btnSprs;  // 0 music on, 1 music off, 2 sound on, 3 sound off
  float rotSpeed = 0;          // degrees per frame while the panel moves
  bool isSettingsOpen = false;
  bool isRotating = false;
  bool isVibrate = true, isTutorial = true;  // copies of the stored switches (VolumeControl)
  engine::Ref<AudioManager> audioMngr;       // the mixer, once linked

  // The panel's move and the link's delay, game seconds.
  static constexpr float kMoveSeconds = 0.8f;
  static constexpr float kLinkSeconds = 0.3f;
  static constexpr float kSpinDegreesPerFrame = 5;

  void onCreate() override;
  // Hides the mask, shows the stored settings and links to the mixer 0.3 s later.
  void onFirstFrame() override;
  // Turns the settings button while the panel moves.
  void onFrame() override;
  void onDestroy() override;

  // The link: the mixer of the object tagged "Audio"; the buttons then show its states, and it
  // takes the stored volumes.
  void GetAudioManager();

  // Sounds, each nothing without the mixer.
  void BtnClickSnd();
  void SettingBtnClickSnd();
  void RevealSnd();
  void DropSnd();
  void StarSnd();
  void BurstSnd();
  void JumpSnd();
  void SlideSnd();
  void FireSnd();
  void LevelFinishSnd();
  void StopFire();
  void PlayBGM();
  void PauseBGM();
  void ChangeBGM(int n);
  void PlayAtOnce(int n);
  void PlayAtOnce1(int n);
  void StopSounds();
  void PlayParticleSnd(int n);

  // The music and sound buttons pass 1 (a click sound, then the state flips); 0 only shows the
  // mixer's state on the button.
  void BGMControl(int n);
  void SoundControl(int n);
  // The stored settings into the sliders, the switches and the mixer.
  void VolumeControl();
  // The sliders store their value ("BGMVolume", "SoundVolume") and hand it to the mixer.
  void BGMVolumeControl();
  void SoundVolumeControl();
  // The switches store their state ("Vibrate", "MiniTutor"; 1 on, 0 off).
  void vibrateToggleControl();
  void TutorialToggleControl();

  // The settings button: opens or closes the panel.
  void SettingsControl();
  void EnableSettingsBtn();
  void HideMask();
  void ClosePopup();

  // Scene changes; n is not used.
  void GotoHome(int n);
  void GotoMenu(int n);
  void GotoRestart();

 private:
  template <class F>
  void withMixer(F&& f) {
    if (audioMngr.alive()) f(*audioMngr);
  }
  void showState(engine::SceneObject button, bool on, std::size_t onSprite);
  // Stores a slider's value under `key` and hands it to the mixer's `volume`, applied by `apply`.
  void storeSlider(const engine::Ref<engine::Slider>& slider, const char* key, float AudioManager::*volume,
                   void (AudioManager::*apply)());
};

}  // namespace game
