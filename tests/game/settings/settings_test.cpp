// The settings popup and the mixer, played through the real prefab by taps and slider drags: the
// panel's moves, the music and sound switches heard across every source of the game, the stored
// volumes and switches across a restart, and the mixer that outlives scene loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/input/haptics.h"
#include "engine/store/kv_store.h"
#include "engine/testing/harness.h"
#include "engine/testing/stand_in_content.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "game/audio/sound_manager.h"
#include "game/settings/audio_manager.h"
#include "game/settings/settings_manager.h"
#include "game/settings/settings_switches.h"
#include "game/room/level1_manager.h"
#include "game/shell/sound_manager2.h"

namespace {

using engine::AudioBus;
using engine::AudioSource;
using engine::Ref;
using engine::SceneObject;
using engine::testing::Harness;
using engine::testing::StandInContent;
using engine::testing::standInScene;
using game::AudioManager;
using game::SettingsManager;

// A scene with every persistent sound of the rooms (the cue holder, the HUD) and the popup;
// "Again" is the next scene with copies of all three; "NoMixer" has the popup without a mixer.
StandInContent& content() {
  // Built on the first call and shared by the tests that follow. In NoMixer the AudioManager
  // object is both inactive and stripped of its tag, so the popup ends up with no mixer to link
  // to.
  static StandInContent fixture(CB_CONTENT_DIR, {.standIns = {"Home"}, .written = {
      {"Popup", standInScene(R"({"prefab": "SoundCues"}, {"prefab": "Hud"}, {"prefab": "Settings"})")},
      {"Again", standInScene(R"({"prefab": "SoundCues"}, {"prefab": "Hud"}, {"prefab": "Settings"})")},
      {"NoMixer", standInScene(R"({"prefab": "Settings", "set": [{"path": "AudioManager", "active": false, "tag": "Untagged"}]})")},
  }});
  return fixture;
}

const std::string kGear = "Settings/SettingsCanvas/Anchor/SettingsButton";
// Ends in a slash so that a control's name can be appended; the test that needs the panel itself
// cuts the slash off.
const std::string kPanel = "Settings/SettingsCanvas/Anchor/Mask/PanelHolder/Buttons/";

// The world point at `fraction` (0 left, 1 right) along a slider's track.
engine::Vec2 alongSlider(Harness& h, const std::string& slider, float fraction) {
  // Corners 0 and 3 are the left edge and 1 and 2 the right, so each pair's average is the middle
  // of that edge. For a track from x = -2 to x = 2, a fraction of 0.25 gives x = -1.
  engine::Vec3 corners[4];
  h.find(kPanel + slider).get<engine::UiRect>()->worldCorners(corners);
  const engine::Vec3 left = (corners[0] + corners[3]) * 0.5f, right = (corners[1] + corners[2]) * 0.5f;
  return (left + (right - left) * fraction).xy();
}

// Holds one harness and the popup of the scene last opened. A test calls open first; the mixer is
// then reached through the popup's own link, so it is the one the popup really uses.
class Settings : public ::testing::Test {
 protected:
  // Loads a scene and lets the popup link to the mixer (0.3 s).
  void open(const char* scene) {
    ASSERT_TRUE(h->loadScene(scene));
    h->advance(0.4);
    // Taken again after each load, because the popup belongs to its scene and the earlier
    // reference dies with it.
    popup = SettingsManager::Instance;
    ASSERT_TRUE(popup.alive());
  }
  // Taps the gear and waits out the 0.8 s move.
  void tapGear() {
    h->tap(kGear);
    h->advance(0.9);
  }
  void dragSlider(const std::string& slider, float fraction) {
    // Grabs the handle near the right end, which suits a slider still standing at full volume, and
    // pulls it to the wanted fraction.
    h->drag(alongSlider(*h, slider, 0.98f), alongSlider(*h, slider, fraction), 0.3);
  }
  SceneObject panelPart(const std::string& name) const { return h->find(kPanel + name); }
  Ref<AudioManager> mixer() const { return popup->audioMngr; }
  std::string spriteOf(const std::string& button) const {
    return panelPart(button).get<engine::Image>()->sprite->name;
  }
  // Every audio source in play, the mixer's and the persistent objects' included; music sources
  // are the music bus's and the mixer's own music.
  std::vector<Ref<AudioSource>> sources(bool music) const {
    // Splits the sources into two lists that share no member, one call for each kind.
    std::vector<Ref<AudioSource>> out;
    // The argument true brings in inactive objects as well, so a source that is merely hidden is
    // not missed.
    for (Ref<AudioSource> s : engine::findAllOfType<AudioSource>(true)) {
      // The mixer's own music is recognised by identity, so it counts as music whichever bus it is
      // on.
      const bool isMusic = s->bus == AudioBus::Music || s == mixer()->bgmSrc;
      if (isMusic == music) out.push_back(s);
    }
    return out;
  }
  // The sources of one kind that are heard (those at volume 0 in the scene aside).
  static int heard(const std::vector<Ref<AudioSource>>& list) {
    int n = 0;
    // Adds 1 for each source whose volume after all switches and sliders is above zero; whether it
    // is playing makes no difference.
    for (const auto& s : list) n += s->audibleVolume() > 0;
    return n;
  }

  // Held by pointer so that a test can end this engine and start another in its place.
  std::unique_ptr<Harness> h = std::make_unique<Harness>(content().options());
  Ref<SettingsManager> popup;
};

// Follows one full opening and closing. The spin is counted in frames and the end of the move in
// scaled time, and the test pulls these two apart by stopping the time scale.
TEST_F(Settings, TheGearOpensAndClosesThePanelAndIgnoresAPressWhileItMoves) {
  open("Popup");
  SceneObject gear = h->find(kGear), mask = h->find("Settings/SettingsCanvas/Anchor/Mask");
  // Drops the trailing slash to get the path of the panel itself, where the animator sits.
  auto panel = h->find(kPanel.substr(0, kPanel.size() - 1)).get<engine::Animator>();
  EXPECT_FALSE(mask.activeFlag());
  const float rest = gear.localRotationDegrees().z;

  h->tap(kGear);
  EXPECT_TRUE(popup->isSettingsOpen);
  EXPECT_TRUE(mask.activeFlag());
  EXPECT_EQ(panel->currentStateName(), "SettingsAnimIn");
  EXPECT_TRUE(mixer()->settingClickSrc->isPlaying());
  EXPECT_FALSE(gear.get<engine::Button>()->interactable);
  // Read after the tap, because the tap already lets frames pass and the gear has begun to turn.
  const float turned = gear.localRotationDegrees().z;
  h->frames(3);
  EXPECT_NEAR(gear.localRotationDegrees().z - turned, -15, 1e-3) << "5 degrees a frame while opening";
  // The spin is per frame: it goes on at time scale 0, while the 0.8 s wait stalls.
  h->engine().setTimeScale(0);
  h->frames(60);
  EXPECT_TRUE(popup->isRotating);
  // 3 frames before and 60 now make 63, and 63 * 5 degrees is 315. The move is still not over,
  // since no scaled time has passed in those 60 frames.
  EXPECT_NEAR(gear.localRotationDegrees().z - turned, -315, 1e-2);
  h->engine().setTimeScale(1);

  // Still inside the 0.8 s, so the next tap meets a button that cannot be pressed. The 0.6 s that
  // follow then take the move past its end.
  h->advance(0.3);
  h->tap(kGear);  // mid-move: ignored
  EXPECT_TRUE(popup->isSettingsOpen);
  EXPECT_EQ(panel->currentStateName(), "SettingsAnimIn");
  h->advance(0.6);
  EXPECT_FALSE(popup->isRotating);
  EXPECT_TRUE(gear.get<engine::Button>()->interactable);
  const float open = gear.localRotationDegrees().z;
  // The gear stays turned while the panel is open, which gives the closing spin a direction to be
  // checked against.
  EXPECT_NE(open, rest);

  h->tap(kGear);
  EXPECT_FALSE(popup->isSettingsOpen);
  EXPECT_EQ(panel->currentStateName(), "SettingsAnimOut");
  h->frames(2);
  EXPECT_GT(gear.localRotationDegrees().z, open) << "turning back while closing";
  h->advance(0.7);
  EXPECT_TRUE(mask.activeFlag()) << "the mask stays for the 0.8 s of the move";
  h->advance(0.1);
  EXPECT_FALSE(mask.activeFlag());
  EXPECT_FALSE(popup->isRotating);
  EXPECT_EQ(h->errorLines(), std::vector<std::string>{});
}

TEST_F(Settings, TheMusicAndSoundButtonsSilenceAndRestoreEverySourceOfTheirKind) {
  open("Popup");
  // The lists are taken while nothing is muted, and the same sources are asked again after each
  // switch.
  const auto music = sources(true), effects = sources(false);
  ASSERT_GE(music.size(), 2u) << "the cue holder's music and the mixer's";
  // 14 + 11 + 18 is 43, checked as a lower bound so that further sources do not break the test.
  ASSERT_GE(effects.size(), 14u + 11u + 18u) << "the mixer's effects, the cues, the HUD's voices and coins";
  // The effects are compared with this starting count and not with the list's size, because some
  // of them have volume 0 in the scene.
  const int musicHeard = heard(music), effectsHeard = heard(effects);
  ASSERT_EQ(musicHeard, static_cast<int>(music.size()));
  ASSERT_TRUE(game::SoundManager::Instance->bgSound->isPlaying());
  tapGear();

  h->tap(kPanel + "MusicButton");
  EXPECT_EQ(heard(music), 0);
  EXPECT_EQ(heard(effects), effectsHeard) << "the music switch leaves the effects alone";
  EXPECT_TRUE(game::SoundManager::Instance->bgSound->isPlaying()) << "silenced, not stopped";
  EXPECT_EQ(spriteOf("MusicButton"), "settings_music_off");
  EXPECT_TRUE(mixer()->btnClickSrc->isPlaying()) << "the button clicks";
  // A room's own music button plays the music again: it stays unheard.
  game::SoundManager::Instance->bgSound->stop();
  // Starting the source again must not undo the switch, so the muting has to act on what is heard
  // and not on whether the source plays.
  game::SoundManager::Instance->bgSound->play();
  EXPECT_EQ(game::SoundManager::Instance->bgSound->audibleVolume(), 0.0f);
  h->advance(0.2);
  h->tap(kPanel + "MusicButton");
  EXPECT_EQ(heard(music), musicHeard);
  EXPECT_EQ(spriteOf("MusicButton"), "settings_music_on");

  h->tap(kPanel + "SoundButton");
  EXPECT_EQ(heard(effects), 0);
  EXPECT_EQ(heard(music), musicHeard);
  EXPECT_EQ(spriteOf("SoundButton"), "settings_sound_off");
  // With sound off a click still starts its source, which is not heard.
  popup->BtnClickSnd();
  EXPECT_TRUE(mixer()->btnClickSrc->isPlaying());
  EXPECT_EQ(mixer()->btnClickSrc->audibleVolume(), 0.0f);
  h->tap(kPanel + "SoundButton");
  EXPECT_EQ(heard(effects), effectsHeard);
  EXPECT_EQ(spriteOf("SoundButton"), "settings_sound_on");

  // The refresh only shows the state.
  popup->BGMControl(0);
  // Passing 0 must refresh the pictures without flipping the switches; a toggle here would turn
  // both states below to false.
  popup->SoundControl(0);
  EXPECT_TRUE(mixer()->isBGMPlaying);
  EXPECT_TRUE(mixer()->isSoundPlaying);
  EXPECT_EQ(spriteOf("MusicButton"), "settings_music_on");
}

// Two ways of applying a volume are checked. The mixer's music and first ten effects take the
// slider's value as their own, while the room's sources keep their own volume and are multiplied
// by it. The last four effects ignore the slider but not the mute.
TEST_F(Settings, TheSlidersSetTheVolumesTenEffectsFollowAndFourKeepTheirOwnButStillMute) {
  open("Popup");
  tapGear();
  dragSlider("MusicSlider", 0.25f);
  dragSlider("SoundSlider", 0.5f);
  // The default of -1 lies outside the slider's range, so a value that was never stored fails the
  // checks below.
  const float musicVolume = h->store().getFloat("BGMVolume", -1), soundVolume = h->store().getFloat("SoundVolume", -1);
  // The tolerance allows for a drag not landing on the exact fraction. Later checks compare with
  // the stored value instead, which is why they can be tighter.
  EXPECT_NEAR(musicVolume, 0.25f, 0.03f);
  EXPECT_NEAR(soundVolume, 0.5f, 0.03f);
  EXPECT_FLOAT_EQ(mixer()->bgmSrc->volume(), musicVolume);
  const Ref<AudioSource> roomMusic = game::SoundManager::Instance->bgSound;
  EXPECT_NEAR(roomMusic->audibleVolume(), roomMusic->volume() * musicVolume, 1e-5) << "the room's music follows";
  const Ref<AudioSource> cue = game::SoundManager::Instance->pastSound;
  EXPECT_NEAR(cue->audibleVolume(), cue->volume() * soundVolume, 1e-5) << "the room's cues follow";

  const auto effects = mixer()->effectSources();
  const float sceneVolume[] = {0.8f, 0.8f, 0.7f, 0.7f};  // star, burst, jump, slide (Settings.json)
  // The first ten of the list follow the slider; indexes 10 to 13 map to entries 0 to 3 of
  // sceneVolume, so index 13 expects 0.7.
  for (std::size_t i = 0; i < effects.size(); ++i) {
    SCOPED_TRACE(effects[i].object().name());
    if (i < 10) EXPECT_FLOAT_EQ(effects[i]->audibleVolume(), soundVolume);
    else EXPECT_FLOAT_EQ(effects[i]->audibleVolume(), sceneVolume[i - 10]);
  }
  h->tap(kPanel + "SoundButton");
  // The mute reaches all the effects, including the four that the slider left alone.
  for (const auto& s : effects) EXPECT_EQ(s->audibleVolume(), 0.0f) << s.object().name();
}

TEST_F(Settings, VolumesAndSwitchesChosenInThePopupComeBackAfterARestart) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("cb_settings_test_" + std::to_string(::getpid()));
  // The process id keeps parallel runs apart, and clearing the directory first removes anything
  // left by an earlier run with the same id.
  std::filesystem::remove_all(dir);
  auto restart = [&] {
    // The old harness must go before the new one is made; assigning directly would build the
    // second engine while the first was still alive.
    h.reset();  // one engine at a time
    // The same data directory is used each time, so the store written by one run is what the next
    // one reads.
    h = std::make_unique<Harness>(engine::testing::HarnessOptions{.contentDir = content().dir(), .dataDir = dir.string()});
  };
  restart();
  open("Popup");
  tapGear();
  dragSlider("MusicSlider", 0.3f);
  dragSlider("SoundSlider", 0.6f);
  h->tap(kPanel + "VibrateToggle");
  h->tap(kPanel + "TutorialToggle");
  // Remembered from the sliders themselves, so the comparison after the restart is with what was
  // really chosen and not with the fractions asked for.
  const float musicVolume = popup->BGMSlider->value(), soundVolume = popup->soundSlider->value();
  EXPECT_EQ(h->store().getInt("Vibrate", -1), 0);
  EXPECT_EQ(h->store().getInt("MiniTutor", -1), 0);
  EXPECT_FALSE(game::tutorialHintsOn());
  // Music off is not kept: a new run starts with it on.
  h->tap(kPanel + "MusicButton");

  restart();
  open("Popup");
  EXPECT_FLOAT_EQ(popup->BGMSlider->value(), musicVolume);
  EXPECT_FLOAT_EQ(popup->soundSlider->value(), soundVolume);
  EXPECT_FALSE(popup->VibrateToggle->isOn());
  EXPECT_FALSE(popup->TutorialToggle->isOn());
  EXPECT_FALSE(popup->isVibrate);
  EXPECT_FALSE(popup->isTutorial);
  EXPECT_FLOAT_EQ(mixer()->BGMvolume, musicVolume);
  EXPECT_FLOAT_EQ(mixer()->soundVolume, soundVolume);
  const Ref<AudioSource> roomMusic = game::SoundManager::Instance->bgSound;
  EXPECT_NEAR(roomMusic->audibleVolume(), roomMusic->volume() * musicVolume, 1e-5) << "played at the stored volume";
  EXPECT_TRUE(mixer()->isBGMPlaying);
  EXPECT_EQ(spriteOf("MusicButton"), "settings_music_on");
  // The engine is ended before its data directory is deleted, so nothing can write there
  // afterwards.
  h.reset();
  std::filesystem::remove_all(dir);
}

TEST_F(Settings, AnEmptyStoreGivesFullVolumesAndBothSwitchesOnAndWritesNothing) {
  open("Popup");
  EXPECT_FLOAT_EQ(popup->BGMSlider->value(), 1.0f);
  EXPECT_FLOAT_EQ(popup->soundSlider->value(), 1.0f);
  EXPECT_TRUE(popup->VibrateToggle->isOn());
  EXPECT_TRUE(popup->TutorialToggle->isOn());
  EXPECT_TRUE(popup->isVibrate && popup->isTutorial);
  EXPECT_TRUE(game::tutorialHintsOn());
  EXPECT_FLOAT_EQ(mixer()->BGMvolume, 1.0f);
  // Defaults are shown but not saved: merely opening the popup must leave these four keys absent.
  for (const char* key : {"BGMVolume", "SoundVolume", "Vibrate", "MiniTutor"}) EXPECT_FALSE(h->store().has(key)) << key;
}

TEST_F(Settings, AStoredVolumeThatIsNoNumberOrOutOfRangeIsReadSafely) {
  // Both values are stored before the popup loads and reads them. NaN compares false with any
  // bound, so it needs its own case beside the plain range check; it gives the default of 1.
  h->store().setFloat("BGMVolume", std::numeric_limits<float>::quiet_NaN());
  // Above the range, so it is brought down to 1.
  h->store().setFloat("SoundVolume", 7);
  open("Popup");
  EXPECT_FLOAT_EQ(popup->BGMSlider->value(), 1.0f);
  EXPECT_FLOAT_EQ(mixer()->BGMvolume, 1.0f);
  EXPECT_FLOAT_EQ(mixer()->soundVolume, 1.0f);
}

TEST_F(Settings, ChangeBGMWithTheCurrentTrackLeavesTheMusicPlayingWhereItIs) {
  open("Popup");
  const Ref<AudioSource> music = mixer()->bgmSrc;
  popup->PlayBGM();
  // Lets the track get past its start, otherwise a restart could not be told from music that kept
  // playing.
  h->advance(1);
  const float at = music->time();
  popup->ChangeBGM(0);
  EXPECT_FLOAT_EQ(music->time(), at);
  EXPECT_EQ(music->clip(), mixer()->BGMClips[0]);

  popup->ChangeBGM(1);
  EXPECT_EQ(mixer()->curBGMId, 1);
  EXPECT_EQ(music->clip(), mixer()->BGMClips[1]);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_FLOAT_EQ(music->time(), 0.0f) << "a new track starts from its beginning";

  // An index outside the list is logged and changes neither the current number nor the clip.
  popup->ChangeBGM(9);
  EXPECT_EQ(mixer()->curBGMId, 1);
  EXPECT_EQ(music->clip(), mixer()->BGMClips[1]);
  EXPECT_TRUE(h->logContains("AudioManager.ChangeBGM: 9 is no entry of BGMClips"));
}

TEST_F(Settings, ASceneThatBringsASecondMixerKeepsTheFirstWithItsStates) {
  open("Popup");
  // Kept across the load to check by identity that the same mixer survives, and not a copy with
  // equal values.
  const Ref<AudioManager> first = mixer();
  tapGear();
  h->tap(kPanel + "MusicButton");
  dragSlider("SoundSlider", 0.4f);
  const float soundVolume = first->soundVolume;

  // This scene brings its own mixer, so for a moment there are two; by the end of open the
  // newcomer must be gone and the new popup linked to the old one.
  open("Again");
  EXPECT_EQ(engine::findAllOfType<AudioManager>(true).size(), 1u);
  EXPECT_TRUE(mixer() == first) << "the new popup links to the survivor";
  EXPECT_FALSE(first->isBGMPlaying);
  EXPECT_FLOAT_EQ(first->soundVolume, soundVolume);
  EXPECT_EQ(spriteOf("MusicButton"), "settings_music_off") << "the new popup shows the kept state";
  EXPECT_EQ(game::SoundManager::Instance->bgSound->audibleVolume(), 0.0f) << "the music stays off";
}

TEST_F(Settings, WithoutAMixerThePopupStillWorksAndTheSoundsAreSkipped) {
  open("NoMixer");
  EXPECT_FALSE(popup->audioMngr.alive());
  // Neither call has a mixer to play through; both must return quietly, which the empty error list
  // at the end confirms.
  popup->BtnClickSnd();
  popup->PlayAtOnce(0);
  tapGear();
  EXPECT_TRUE(popup->isSettingsOpen);
  h->tap(kPanel + "MusicButton");
  dragSlider("SoundSlider", 0.5f);
  // The slider still saves its value with no mixer present, so the choice is there for a later
  // scene that has one.
  EXPECT_NEAR(h->store().getFloat("SoundVolume", -1), 0.5f, 0.03f);
  // The picture follows the mixer's state, and with no mixer the press has nothing to switch.
  EXPECT_EQ(spriteOf("MusicButton"), "settings_music_on");
  EXPECT_EQ(h->errorLines(), std::vector<std::string>{});
}

TEST_F(Settings, TheSceneOperationsGoHomeLoadTheSceneAgainAndLogTheMissingShop) {
  open("Popup");
  popup->GotoRestart();
  // The load does not finish within the call; the frames let it take place before the scene is
  // examined.
  h->frames(2);
  EXPECT_EQ(h->engine().sceneName(), "Popup");
  EXPECT_FALSE(popup.alive()) << "a fresh copy of the scene";
  // Opened again to get a live popup, since the restart left the old reference dead.
  open("Popup");
  popup->GotoMenu(0);
  h->frames(2);
  EXPECT_EQ(h->engine().sceneName(), "Popup") << "there is no shop: the scene stays";
  // The failed load of the shop must be the sole error so far, so the restart before it was
  // silent.
  EXPECT_EQ(h->errorLines().size(), 1u);
  EXPECT_TRUE(h->logContains("Shop"));
  popup->GotoHome(3);
  h->frames(2);
  EXPECT_EQ(h->engine().sceneName(), "Home");
}

TEST(SettingsSwitches, ACoinAwardRumblesOnlyWhileTheStoredVibrationReadsOne) {
  struct Case {
    int stored;  // -1: never stored
    int pulses;
  };
  // The stored value is compared with 1 and not merely with zero: 2 gives no pulse. A missing key
  // behaves like 1.
  for (const Case c : {Case{-1, 1}, Case{1, 1}, Case{0, 0}, Case{2, 0}}) {
    SCOPED_TRACE(c.stored);
    Harness h(content().options());
    if (c.stored >= 0) h.store().setInt("Vibrate", c.stored);
    ASSERT_TRUE(h.loadScene("Popup"));
    h.frames(2);
    // The counter runs on across harnesses, so each case measures the difference from here.
    const int before = engine::haptics::requestedPulses();
    game::SoundManager2::Instance->UpdateCoins();
    // Gives the award time to finish, as the coins are paid in each of the four cases whatever the
    // vibration setting.
    h.advance(3);
    EXPECT_EQ(h.store().getInt("TotalCoin"), 10) << "the award itself";
    EXPECT_EQ(engine::haptics::requestedPulses() - before, c.pulses);
  }
}

// The room's hint circles follow the popup's hint switch.
TEST(SettingsSwitches, TheHintSwitchInARoomsPopupKeepsTheHintCirclesAway) {
  Harness h;
  ASSERT_TRUE(h.loadSceneText(R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
      {"prefab": "Room"},
      {"name": "Spot", "children": [{"name": "Circle", "active": false}]}]})", "Terrace"));
  h.advance(0.5);
  // The popup sits inside the Room prefab here, so the usual paths need the room's name in front.
  const std::string gear = "Room/" + kGear, hints = "Room/" + kPanel + "TutorialToggle";
  SceneObject circle = h.find("Spot").child(0);
  game::Level1Manager& room = *game::Level1Manager::Instance;
  h.tap(gear);
  // Waits out the 0.8 s opening, so that the toggle is in its place when it is tapped.
  h.advance(0.9);
  h.tap(hints);
  EXPECT_EQ(h.store().getInt("MiniTutor", -1), 0);
  // With a single spot in the list there is no other circle to choose, so the result depends on
  // the switch alone.
  room.showCircless({h.find("Spot")});
  EXPECT_FALSE(circle.activeFlag());
  h.tap(hints);
  // Turning the switch back on lights nothing by itself in this test; the circle is asked for
  // again.
  room.showCircless({h.find("Spot")});
  EXPECT_TRUE(circle.activeFlag());
}

}  // namespace
