/*
 * Runs a scene's settings popup and stands between the rest of the game, the stored settings and
 * the persistent mixer. Stored values go to the controls on the first frame, and to the mixer once
 * GetAudioManager has linked it; later slider and toggle changes go back to the store. Sound
 * requests pass through withMixer, which drops them while no mixer is linked. SettingsControl
 * starts a panel move and leaves its end to two delayed calls, while onFrame turns the button for
 * as long as isRotating is set.
 */
#include "game/settings/settings_manager.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/registry_impl.h"
#include "engine/platform/log.h"
#include "engine/store/kv_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/common/progress_keys.h"
#include "game/common/scene_names.h"

namespace game {

using namespace engine;

// callLater is given GetAudioManager, HideMask and EnableSettingsBtn as strings, so a method
// renamed in the class has to be renamed here and at those calls too.
void SettingsManager::describe(TypeBuilder<SettingsManager>& t) {
  t.field("popup", &SettingsManager::popup)
      .field("BGMSlider", &SettingsManager::BGMSlider)
      .field("soundSlider", &SettingsManager::soundSlider)
      .field("VibrateToggle", &SettingsManager::VibrateToggle)
      .field("TutorialToggle", &SettingsManager::TutorialToggle)
      .field("settingsBtn", &SettingsManager::settingsBtn)
      .field("btnsMask", &SettingsManager::btnsMask)
      .field("btns", &SettingsManager::btns)
      .field("bgmBtn", &SettingsManager::bgmBtn)
      .field("soundBtn", &SettingsManager::soundBtn)
      .field("btnSprs", &SettingsManager::btnSprs)
      .field("rotSpeed", &SettingsManager::rotSpeed)
      .field("isSettingsOpen", &SettingsManager::isSettingsOpen)
      .field("isRotating", &SettingsManager::isRotating)
      .field("isVibrate", &SettingsManager::isVibrate)
      .field("isTutorial", &SettingsManager::isTutorial)
      .field("audioMngr", &SettingsManager::audioMngr)
      .method("GetAudioManager", &SettingsManager::GetAudioManager)
      .method("BtnClickSnd", &SettingsManager::BtnClickSnd)
      .method("SettingBtnClickSnd", &SettingsManager::SettingBtnClickSnd)
      .method("RevealSnd", &SettingsManager::RevealSnd)
      .method("DropSnd", &SettingsManager::DropSnd)
      .method("StarSnd", &SettingsManager::StarSnd)
      .method("BurstSnd", &SettingsManager::BurstSnd)
      .method("JumpSnd", &SettingsManager::JumpSnd)
      .method("SlideSnd", &SettingsManager::SlideSnd)
      .method("FireSnd", &SettingsManager::FireSnd)
      .method("LevelFinishSnd", &SettingsManager::LevelFinishSnd)
      .method("StopFire", &SettingsManager::StopFire)
      .method("PlayBGM", &SettingsManager::PlayBGM)
      .method("PauseBGM", &SettingsManager::PauseBGM)
      .method("ChangeBGM", &SettingsManager::ChangeBGM)
      .method("PlayAtOnce", &SettingsManager::PlayAtOnce)
      .method("PlayAtOnce1", &SettingsManager::PlayAtOnce1)
      .method("StopSounds", &SettingsManager::StopSounds)
      .method("PlayParticleSnd", &SettingsManager::PlayParticleSnd)
      .method("BGMControl", &SettingsManager::BGMControl)
      .method("SoundControl", &SettingsManager::SoundControl)
      .method("VolumeControl", &SettingsManager::VolumeControl)
      .method("BGMVolumeControl", &SettingsManager::BGMVolumeControl)
      .method("SoundVolumeControl", &SettingsManager::SoundVolumeControl)
      .method("vibrateToggleControl", &SettingsManager::vibrateToggleControl)
      .method("TutorialToggleControl", &SettingsManager::TutorialToggleControl)
      .method("SettingsControl", &SettingsManager::SettingsControl)
      .method("EnableSettingsBtn", &SettingsManager::EnableSettingsBtn)
      .method("HideMask", &SettingsManager::HideMask)
      .method("ClosePopup", &SettingsManager::ClosePopup)
      .method("GotoHome", &SettingsManager::GotoHome)
      .method("GotoMenu", &SettingsManager::GotoMenu)
      .method("GotoRestart", &SettingsManager::GotoRestart);
}
ENGINE_REGISTER(SettingsManager)

namespace {

// A stored volume as the sliders and the mixer take it: 0..1; a value that is no number (a
// damaged store) reads as the default.
float storedVolume(const progress::Key<float>& key) {
  const float v = store().getFloat(key.name, key.defaultValue);
  // The finite test comes first because fmax(NaN, 0) gives 0, which would turn a damaged value
  // into silence. A stored 1.7 reads as 1, -0.2 as 0, and NaN or infinity as the key's default.
  return std::isfinite(v) ? std::fmin(std::fmax(v, 0.0f), 1.0f) : key.defaultValue;
}

// A missing key takes its default; a stored value other than kFlagSet counts as off.
bool storedSwitch(const progress::Key<int>& key) { return store().getInt(key.name, key.defaultValue) == progress::kFlagSet; }

// Starts a source over, so a second press is heard as a second click.
void start(const AudioManager::Source& source) {
  if (!source) return;
  source->stop();
  source->play();
}

}  // namespace

// ---- Life -------------------------------------------------------------------------------------

void SettingsManager::onCreate() { Instance = Ref<SettingsManager>(this); }

void SettingsManager::onFirstFrame() {
  // Claimed again after onCreate: if another controller was created in between, this one takes
  // Instance back on its first frame.
  Instance = Ref<SettingsManager>(this);
  if (btnsMask) btnsMask.setActive(false);
  // The controls show what is stored from the first frame on.
  VolumeControl();
  // The VolumeControl call above reaches only the controls while no mixer is linked;
  // GetAudioManager repeats it for the mixer.
  callLater("GetAudioManager", kLinkSeconds);
}

void SettingsManager::onFrame() {
  if (!isRotating || !settingsBtn) return;
  Vec3 turn = settingsBtn.localRotationDegrees();
  // The step is per frame and not scaled by time: at 60 frames a second a 0.8 s move has about 48
  // frames, so the button turns about 240 degrees. The sign of rotSpeed gives the direction.
  turn.z += rotSpeed;
  settingsBtn.setLocalRotationDegrees(turn);
}

void SettingsManager::onDestroy() {
  // Clears Instance only while it still points here, so a controller that has already claimed it
  // is not wiped out by the old one going away.
  if (Instance.get() == this) Instance = {};
}

void SettingsManager::GetAudioManager() {
  SceneObject tagged = findWithTag("Audio");
  if (!tagged) return;  // no mixer: the popup stays silent
  audioMngr = tagged.get<AudioManager>();
  // The link is tried once; after this return audioMngr stays empty and the sound methods keep
  // doing nothing.
  if (!audioMngr) {
    log::error("SettingsManager: " + tagged.path() + " is tagged \"Audio\" but has no AudioManager; the settings stay silent");
    return;
  }
  // The mixer outlives scenes, so its states may come from an earlier one. Passing 0 shows them on
  // this scene's buttons without flipping them and without a click sound.
  BGMControl(0);
  SoundControl(0);
  // The stored volumes reach the mixer as soon as it is linked, so a new run plays at them.
  VolumeControl();
}

// ---- Sounds -----------------------------------------------------------------------------------

void SettingsManager::BtnClickSnd() { withMixer([](AudioManager& m) { start(m.btnClickSrc); }); }
// The methods from here to LevelFinishSnd restart a source with the clip it already holds; those
// taking a number let the mixer look the clip up and check the index.
void SettingsManager::SettingBtnClickSnd() { withMixer([](AudioManager& m) { start(m.settingClickSrc); }); }
void SettingsManager::RevealSnd() { withMixer([](AudioManager& m) { start(m.revealSrc); }); }
void SettingsManager::DropSnd() { withMixer([](AudioManager& m) { start(m.dropSrc); }); }
void SettingsManager::StarSnd() { withMixer([](AudioManager& m) { start(m.starSrc); }); }
void SettingsManager::BurstSnd() { withMixer([](AudioManager& m) { start(m.burstSrc); }); }
void SettingsManager::JumpSnd() { withMixer([](AudioManager& m) { start(m.jumpSrc); }); }
void SettingsManager::SlideSnd() { withMixer([](AudioManager& m) { start(m.slideSrc); }); }
void SettingsManager::FireSnd() { withMixer([](AudioManager& m) { start(m.fireSrc); }); }
void SettingsManager::LevelFinishSnd() { withMixer([](AudioManager& m) { start(m.levelFinishSrc); }); }
// Stops the source directly, because the mixer's StopSounds does not include fireSrc.
void SettingsManager::StopFire() {
  withMixer([](AudioManager& m) {
    if (m.fireSrc) m.fireSrc->stop();
  });
}
void SettingsManager::PlayBGM() { withMixer([](AudioManager& m) { m.PlayBGM(); }); }
void SettingsManager::PauseBGM() { withMixer([](AudioManager& m) { m.PauseBGM(); }); }
void SettingsManager::ChangeBGM(int n) { withMixer([n](AudioManager& m) { m.ChangeBGM(n); }); }
void SettingsManager::PlayAtOnce(int n) { withMixer([n](AudioManager& m) { m.PlayAtOnce(n); }); }
void SettingsManager::PlayAtOnce1(int n) { withMixer([n](AudioManager& m) { m.PlayAtOnce1(n); }); }
void SettingsManager::StopSounds() { withMixer([](AudioManager& m) { m.StopSounds(); }); }
// Uses particleSrc1 only, so a second call cuts off the clip started by the first.
void SettingsManager::PlayParticleSnd(int n) { withMixer([n](AudioManager& m) { m.PlayParticle1Snd(n); }); }

// ---- Music and sound switches -----------------------------------------------------------------

void SettingsManager::showState(SceneObject button, bool on, std::size_t onSprite) {
  // Pictures come in pairs, on then off: the sound button passes 2, so on shows entry 2 and off
  // entry 3. If btnSprs is too short, the button keeps its current picture.
  const std::size_t index = on ? onSprite : onSprite + 1;
  if (!button || index >= btnSprs.size()) return;
  if (Ref<Image> image = button.get<Image>()) image->setSprite(btnSprs[index]);
}

void SettingsManager::BGMControl(int n) {
  // The mixer is dereferenced below, so this test has to come first; without a mixer the button
  // picture stays as it is.
  if (!audioMngr.alive()) return;
  // Only 1 clicks, while the mixer flips on every nonzero number, so 2 would flip the music
  // silently.
  if (n == 1) BtnClickSnd();
  showState(bgmBtn, audioMngr->BGMControl(n), 0);
}

void SettingsManager::SoundControl(int n) {
  if (!audioMngr.alive()) return;
  // The click is started before the flip, and btnClickSrc is itself among the sources that the
  // flip mutes or unmutes.
  if (n == 1) BtnClickSnd();
  showState(soundBtn, audioMngr->SoundControl(n), 2);
}

// ---- Stored settings --------------------------------------------------------------------------

void SettingsManager::VolumeControl() {
  // Both volumes are read once, so sliders and mixer get the same cleaned values even if the store
  // holds something out of range.
  const float music = storedVolume(progress::kBGMVolume);
  const float sound = storedVolume(progress::kSoundVolume);
  // Without notifying: their bindings would only store again what was just read.
  if (BGMSlider) BGMSlider->setValueWithoutNotify(music);
  if (soundSlider) soundSlider->setValueWithoutNotify(sound);
  // These copies are refreshed here; the toggle handlers write to the store.
  isVibrate = storedSwitch(progress::kVibrate);
  isTutorial = storedSwitch(progress::kMiniTutor);
  if (VibrateToggle) VibrateToggle->setIsOnWithoutNotify(isVibrate);
  if (TutorialToggle) TutorialToggle->setIsOnWithoutNotify(isTutorial);
  // The fields are filled before m.VolumeControl(), which takes no arguments and applies what they
  // hold.
  withMixer([music, sound](AudioManager& m) {
    m.BGMvolume = music;
    m.soundVolume = sound;
    m.VolumeControl();
  });
}

void SettingsManager::storeSlider(const Ref<Slider>& slider, const char* key, float AudioManager::*volume,
                                  void (AudioManager::*apply)()) {
  // Without a slider nothing is written, so the stored volume survives.
  if (!slider) return;
  const float v = slider->value();
  // Stored outside withMixer, so a slider moved before the link is not lost: GetAudioManager reads
  // the store when it links.
  store().setFloat(key, v);
  withMixer([&](AudioManager& m) {
    m.*volume = v;
    (m.*apply)();
  });
}

void SettingsManager::BGMVolumeControl() {
  storeSlider(BGMSlider, progress::kBGMVolume.name, &AudioManager::BGMvolume, &AudioManager::BGMVolumeControl);
}

void SettingsManager::SoundVolumeControl() {
  storeSlider(soundSlider, progress::kSoundVolume.name, &AudioManager::soundVolume, &AudioManager::SoundVolumeControl);
}

// Writes the store only; without the toggle the stored value is left as it was.
void SettingsManager::vibrateToggleControl() {
  if (!VibrateToggle) return;
  store().setInt(progress::kVibrate.name, VibrateToggle->isOn() ? 1 : 0);
}

void SettingsManager::TutorialToggleControl() {
  if (!TutorialToggle) return;
  store().setInt(progress::kMiniTutor.name, TutorialToggle->isOn() ? 1 : 0);
}

// ---- The panel --------------------------------------------------------------------------------

void SettingsManager::SettingsControl() {
  // 1. No click until the move is over.
  if (Ref<Button> button = settingsBtn ? settingsBtn.get<Button>() : Ref<Button>{}) button->interactable = false;
  isRotating = true;
  Ref<Animator> panel = btns ? btns.get<Animator>() : Ref<Animator>{};
  // Tests the state before this press; the flag is flipped after both branches, so it already
  // names the target state while the panel is still moving.
  if (isSettingsOpen) {
    // 2. Closing.
    if (panel) panel->play("SettingsAnimOut");
    // The mask stays up until the closing move ends. The disabled button matters here: a press
    // halfway would reopen the panel, and this pending call would then hide the mask over it.
    callLater("HideMask", kMoveSeconds);
    rotSpeed = kSpinDegreesPerFrame;
  } else {
    // 3. Opening.
    if (btnsMask) btnsMask.setActive(true);
    // The mask is already up when the opening animation starts, and no HideMask is scheduled on
    // this path.
    if (panel) panel->play("SettingsAnimIn");
    rotSpeed = -kSpinDegreesPerFrame;
  }
  // 4.
  isSettingsOpen = !isSettingsOpen;
  // Needed after both branches: this call is what makes the button clickable again and stops the
  // spin.
  callLater("EnableSettingsBtn", kMoveSeconds);
  SettingBtnClickSnd();
}

// Ends a panel move. rotSpeed keeps its last value, which has no effect while isRotating is false,
// and the button stays at the angle it reached.
void SettingsManager::EnableSettingsBtn() {
  if (Ref<Button> button = settingsBtn ? settingsBtn.get<Button>() : Ref<Button>{}) button->interactable = true;
  isRotating = false;
}

void SettingsManager::HideMask() {
  if (btnsMask) btnsMask.setActive(false);
}

void SettingsManager::ClosePopup() {}

// ---- Scene changes ----------------------------------------------------------------------------

void SettingsManager::GotoHome(int) { loadScene(std::string(scenes::kHome)); }

// Despite the name, this loads the scene held in scenes::kShop.
void SettingsManager::GotoMenu(int) { loadScene(std::string(scenes::kShop)); }

// Reloads the active scene by its own name. The mixer is kept across loads, so its on/off states
// and current track carry over, and the new scene's controller links to it again.
void SettingsManager::GotoRestart() { loadScene(activeSceneName()); }

}  // namespace game
