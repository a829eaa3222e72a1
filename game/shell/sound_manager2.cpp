/*
 * Keeps one HUD as Instance, fills its handles from its own tree and mirrors the stored coin total
 * and the play time on its labels. onCreate finds the labels that onFirstFrame and onFrame write
 * to, so it has to run first. onFrame picks its work by scene name: rooms advance the timer, while
 * home and story hide the totals and store the time to carry over. Awards run as sequences:
 * UpdateCoins starts CoinsGen, which adds to the stored total and then restarts CoinDeActivate.
 */
#include "game/shell/sound_manager2.h"

#include <cmath>
#include <cstdio>

#include "engine/audio/audio_source.h"
#include "engine/core/first_copy.h"
#include "engine/core/registry_impl.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/store/kv_store.h"
#include "engine/ui/canvas.h"
#include "game/audio/sound_manager.h"
#include "game/common/object_lookup.h"
#include "game/common/progress_keys.h"
#include "game/common/room_controller.h"
#include "game/common/scene_names.h"
#include "game/settings/settings_switches.h"

namespace game {

using namespace engine;

void SoundManager2::describe(TypeBuilder<SoundManager2>& t) {
  // startSequence and stopSequence below take "tipAc", "CoinsGen" and "CoinDeActivate" as text, so
  // renaming one of these methods means changing its registration and those calls together.
  t.field("Tip", &SoundManager2::Tip)
      .field("TotalTime", &SoundManager2::TotalTime)
      .field("TotalCoins", &SoundManager2::TotalCoins)
      .field("Coins", &SoundManager2::Coins)
      .field("Coins1", &SoundManager2::Coins1)
      .field("Coins2", &SoundManager2::Coins2)
      .field("terraceFirst", &SoundManager2::terraceFirst)
      .field("terraceSecond", &SoundManager2::terraceSecond)
      .field("LivingFirst", &SoundManager2::LivingFirst)
      .field("LivingSecond", &SoundManager2::LivingSecond)
      .field("BedRoomFirst", &SoundManager2::BedRoomFirst)
      .field("BedRoomSecond", &SoundManager2::BedRoomSecond)
      .field("LibFirst", &SoundManager2::LibFirst)
      .field("LibSecond", &SoundManager2::LibSecond)
      .field("DinFirst", &SoundManager2::DinFirst)
      .field("DinSecond", &SoundManager2::DinSecond)
      .field("KitchenFirst", &SoundManager2::KitchenFirst)
      .field("KitchenSecond", &SoundManager2::KitchenSecond)
      .field("shower", &SoundManager2::shower)
      .field("washRoomFirst", &SoundManager2::washRoomFirst)
      .field("washRoomSecond", &SoundManager2::washRoomSecond)
      .field("GardenFirst", &SoundManager2::GardenFirst)
      .field("GardenSecond", &SoundManager2::GardenSecond)
      .field("CoinsSound", &SoundManager2::CoinsSound)
      .field("TimeText", &SoundManager2::TimeText)
      .field("TimeText1", &SoundManager2::TimeText1)
      .field("TimeText2", &SoundManager2::TimeText2)
      .field("timerFormatted", &SoundManager2::timerFormatted)
      .field("t", &SoundManager2::t)
      .field("obj1", &SoundManager2::obj1)
      .field("obj2", &SoundManager2::obj2)
      .field("CoinPrefabe", &SoundManager2::CoinPrefabe)
      .method("TipActive", &SoundManager2::TipActive)
      .method("Deactivate", &SoundManager2::Deactivate)
      .method("UpdateCoins", &SoundManager2::UpdateCoins)
      .method("CoinsGen", &SoundManager2::CoinsGen)
      .method("CoinDeActivate", &SoundManager2::CoinDeActivate)
      .method("tipAc", &SoundManager2::tipAc);
}
ENGINE_REGISTER(SoundManager2)

std::string SoundManager2::formatTimer(double seconds) {
  // A comparison with not-a-number is false, which is why the test is negated rather than written
  // as seconds < 0.
  if (!(seconds >= 0)) seconds = 0;  // also not-a-number
  // Days are dropped; reducing first keeps the whole-second count in range for any value.
  const double ofDay = std::fmod(seconds, 86400.0);
  // fmod of infinity gives not-a-number, and converting that to long is undefined, so an infinite
  // input becomes 0 here.
  const long whole = std::isfinite(ofDay) ? static_cast<long>(ofDay) : 0;
  char text[32];
  // For 90061.7 s, dropping one day leaves 3661.7 and whole is 3661: 3661 / 3600 = 1, 61 % 60 = 1
  // and 3661 % 60 = 1, so the text is 01:01:01.
  std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
  return text;
}

void SoundManager2::onCreate() {
  // A later copy stops here, before it looks anything up or sets a camera on its canvas.
  if (!keepFirstCopy(Instance, *this)) return;
  object().child(0).get<Canvas>()->setCamera(Ref<Camera>(Camera::main()));
  SceneObject self = object();
  // These lookups replace whatever the registered fields of the same names held before.
  Tip = findInTree(self, "Tip");
  TotalTime = findInTree(self, "TotalTime");
  TotalCoins = findInTree(self, "TotalCoins");
  Coins = findInTree<Text>(self, "Coin");
  Coins1 = findInTree<Text>(self, "Coin1");
  Coins2 = findInTree<Text>(self, "Coin2");
  TimeText = findInTree<Text>(self, "time1");
  TimeText1 = findInTree<Text>(self, "time2");
  TimeText2 = findInTree<Text>(self, "time3");
  CoinPrefabe = findInTree(self, "CoinsPrefabe");
  Tip.setActive(false);
}

void SoundManager2::onFirstFrame() {
  SceneObject self = object();
  terraceFirst = findInTree<AudioSource>(self, "TerraceFirst");
  terraceSecond = findInTree<AudioSource>(self, "TerraceSecond");
  LivingFirst = findInTree<AudioSource>(self, "LivingFirst");
  LivingSecond = findInTree<AudioSource>(self, "LivingSecond");
  BedRoomFirst = findInTree<AudioSource>(self, "BedRoomFirst");
  BedRoomSecond = findInTree<AudioSource>(self, "BedRoomSecond");
  LibFirst = findInTree<AudioSource>(self, "LibFirst");
  LibSecond = findInTree<AudioSource>(self, "LibSecond");
  DinFirst = findInTree<AudioSource>(self, "DinFirst");
  DinSecond = findInTree<AudioSource>(self, "DinSecond");
  KitchenFirst = findInTree<AudioSource>(self, "KitchenFirst");
  KitchenSecond = findInTree<AudioSource>(self, "KitchenSecond");
  shower = findInTree<AudioSource>(self, "shower");
  washRoomFirst = findInTree<AudioSource>(self, "washRoomFirst");
  washRoomSecond = findInTree<AudioSource>(self, "washRoomSecond");
  GardenFirst = findInTree<AudioSource>(self, "GardenFirst");
  GardenSecond = findInTree<AudioSource>(self, "GardenSecond");
  CoinsSound = findInTree<AudioSource>(self, "CoinsSound");
  showCoins(store().getInt(progress::kTotalCoin.name, progress::kTotalCoin.defaultValue));
}

void SoundManager2::onFrame() {
  // A scene without the labels must not stop the timer.
  try {
    // The total is read from the store on each frame, so a change made elsewhere appears without a
    // call to the HUD. An EngineError thrown while the labels are written ends in the empty catch,
    // and the timer code below still runs.
    if (Coins) showCoins(store().getInt(progress::kTotalCoin.name, progress::kTotalCoin.defaultValue));
  } catch (const EngineError&) {
  }

  const std::string& scene = activeSceneName();
  const double sceneSeconds = Engine::current().time().timeSinceSceneLoad();
  if (scene == scenes::kHome) {
    if (obj1) obj1.setActive(false);
    if (obj2) obj2.setActive(false);
  }
  if (scene != scenes::kHome && scene != scenes::kStory) {
    // The timer keeps its last value outside rooms and once a navigation button has started a
    // scene change.
    const Ref<RoomController> room = RoomController::InPlay;
    // The time since the scene loaded is added to the time carried over from home or story: with
    // 12 s carried and 30 s in the room, t is 42 and the labels read 00:00:42. When the test
    // fails, t is left alone and the same text is written again.
    if (room && !room->isChangingScene())
      t = sceneSeconds + store().getFloat(progress::kCarriedTime.name, progress::kCarriedTime.defaultValue);
    timerFormatted = formatTimer(t);
    TimeText->setText(timerFormatted);
    TimeText1->setText(TimeText->getText());
    TimeText2->setText(TimeText->getText());
  } else {
    TotalTime.setActive(false);
    TotalCoins.setActive(false);
    // Written on each frame spent here, so the value left when the scene ends is that scene's full
    // time. It replaces the earlier value and does not add to it.
    store().setFloat(progress::kCarriedTime.name, static_cast<float>(sceneSeconds));
  }
}

void SoundManager2::onDestroy() {
  // The test keeps a later copy that is being destroyed from clearing the handle of the live HUD.
  if (Instance.get() == this) Instance = {};
}

void SoundManager2::showCoins(int total) {
  Coins->setText(std::to_string(total));
  Coins1->setText(Coins->getText());
  Coins2->setText(Coins->getText());
}

void SoundManager2::TipActive() {
  Tip.setActive(true);
  TotalTime.setActive(true);
  TotalCoins.setActive(true);
  // The music is skipped when no sound-cue holder is alive; the tip and the panels are shown
  // either way.
  if (SoundManager::Instance.alive()) SoundManager::Instance->bgSound->play();
  startSequence("tipAc");
}

Sequence SoundManager2::tipAc() {
  co_await wait(kTipSeconds);
  // Only the tip goes; the timer and coin panels stay until Deactivate or a frame on the home or
  // story screen hides them.
  Tip.setActive(false);
}

void SoundManager2::Deactivate() {
  TotalTime.setActive(false);
  TotalCoins.setActive(false);
}

void SoundManager2::UpdateCoins() { startSequence("CoinsGen"); }

Sequence SoundManager2::CoinsGen() {
  for (int i = 0; i < CoinPrefabe.childCount(); ++i) {
    SceneObject coin = CoinPrefabe.child(i);
    // CoinDeActivate switched the coin's picture off after the last award; playing the coin
    // shows it again.
    if (Ref<SpriteRenderer> picture = coin.get<SpriteRenderer>()) picture->setEnabled(true);
    // The coin's Animation is played by its method name, like an animation event would.
    engine::callByName(coin, "Play");
    // Each coin rings from the start, also while the last one still sounds.
    CoinsSound->stop();
    CoinsSound->play();
    // The pause follows the last coin as well, so five coins take about 0.5 s before the total
    // changes.
    co_await wait(kCoinIntervalSeconds);
  }
  // The total is read after the last pause, and nothing suspends between this read and the write,
  // so coins stored while the award was playing are kept. With 40 in the store by then, 50 is
  // written.
  const int total = store().getInt(progress::kTotalCoin.name, progress::kTotalCoin.defaultValue) + kCoinsPerAward;
  store().setInt(progress::kTotalCoin.name, total);
  showCoins(total);
  rewardPulse();
  // A hide still waiting from the previous award would cut this one short; restarting it gives the
  // coins their full 1.5 s.
  stopSequence("CoinDeActivate");
  startSequence("CoinDeActivate");
}

Sequence SoundManager2::CoinDeActivate() {
  co_await wait(kCoinHideSeconds);
  // Only the pictures are disabled and the coin objects stay active, so CoinsGen has only to
  // enable the picture to show a coin again.
  for (int i = 0; i < CoinPrefabe.childCount(); ++i)
    if (Ref<SpriteRenderer> picture = CoinPrefabe.child(i).get<SpriteRenderer>()) picture->setEnabled(false);
}

}  // namespace game
