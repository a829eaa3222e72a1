#pragma once
// SoundManager2: the rewards HUD, one persistent overlay reached through Instance. It shows the
// coin total and the play timer in the rooms, a short tip when a room starts, plays the coin
// award (flying coins, coin sound, +10 "TotalCoin") and holds the rooms' voice sources. The coin
// total lives in the store; the HUD only mirrors it. The first HUD created wins and survives
// every scene load; a later copy destroys itself at once.
//
// Its object's child 0 carries the HUD canvas; the panels, labels, coins and sources are found
// by name in its own tree (inactive ones too), so nothing else in a scene can be mistaken for
// them.
//
// The HUD belongs to room play but lives in the shell's library: the home screen hides it as well
// as the rooms drive it, and the rooms build on the shell. What it asks of the room in play (has
// a scene change started?) goes through RoomController (game/common).
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/ui/text.h"

namespace game {

class SoundManager2 : public engine::Behaviour {
  ENGINE_COMPONENT(SoundManager2)
  // The live HUD; reads as absent before one exists. Test alive() before use.
  static inline engine::Ref<SoundManager2> Instance;

  // Found when created (the object name in the comment).
  engine::SceneObject Tip;             // "Tip": shown for 4 s when a room starts
  engine::SceneObject TotalTime;       // "TotalTime": the timer panel
  engine::SceneObject TotalCoins;      // "TotalCoins": the coin-total panel
  engine::Ref<engine::Text> Coins;    // "Coin", "Coin1", "Coin2": three copies of the total
  engine::Ref<engine::Text> Coins1;
  engine::Ref<engine::Text> Coins2;
  // The rooms' first and second voice lines, the plant-shower sound and the coin sound, found on
  // the first frame from the children named like the fields ("TerraceFirst" and
  // "TerraceSecond" for the terrace's). Their clips come with the rooms.
  engine::Ref<engine::AudioSource> terraceFirst, terraceSecond;
  engine::Ref<engine::AudioSource> LivingFirst, LivingSecond;
  engine::Ref<engine::AudioSource> BedRoomFirst, BedRoomSecond;
  engine::Ref<engine::AudioSource> LibFirst, LibSecond;
  engine::Ref<engine::AudioSource> DinFirst, DinSecond;
  engine::Ref<engine::AudioSource> KitchenFirst, KitchenSecond;
  engine::Ref<engine::AudioSource> shower;
  engine::Ref<engine::AudioSource> washRoomFirst, washRoomSecond;
  engine::Ref<engine::AudioSource> GardenFirst, GardenSecond;
  engine::Ref<engine::AudioSource> CoinsSound;
  engine::Ref<engine::Text> TimeText;   // "time1", "time2", "time3": three copies of the timer
  engine::Ref<engine::Text> TimeText1;
  engine::Ref<engine::Text> TimeText2;
  std::string timerFormatted;           // the last timer text
  double t = 0;                         // the last timer value, seconds
  engine::SceneObject obj1;              // scene fields: hidden while the home screen is up
  engine::SceneObject obj2;
  engine::SceneObject CoinPrefabe;       // "CoinsPrefabe": each child a coin with an Animation

  // Coins added by one award.
  static constexpr int kCoinsPerAward = 10;
  // Seconds the tip stays; game seconds between two coins; the coins hide this long after an award.
  static constexpr float kTipSeconds = 4.0f;
  static constexpr float kCoinIntervalSeconds = 0.1f;
  static constexpr float kCoinHideSeconds = 1.5f;

  // "HH:MM:SS" of the hours, minutes and whole seconds of `seconds`, days dropped (25 h shows
  // 01:00:00) and seconds truncated. Negative or not-a-number values show 00:00:00.
  static std::string formatTimer(double seconds);

  // The first copy becomes Instance (a root kept across loads), gives its canvas the scene's
  // main camera and finds its panels and labels; a later copy destroys itself.
  void onCreate() override;
  // Finds the sources and shows the stored coin total.
  void onFirstFrame() override;
  // Refreshes the coin labels and the timer; on the home screen and in the story it hides the
  // totals and stores the screen's own time as the carried-over time "s".
  void onFrame() override;
  void onDestroy() override;

  // A room starts: shows the tip (4 s), the timer and the coins, and plays the music.
  void TipActive();
  // Hides the timer and coin panels.
  void Deactivate();
  // The end of a cleaning stage: starts the coin award CoinsGen.
  void UpdateCoins();
  // Timed sequences, by name: the coin award; hiding the coins 1.5 s after it; hiding the tip.
  engine::Sequence CoinsGen();
  engine::Sequence CoinDeActivate();
  engine::Sequence tipAc();

 private:
  void showCoins(int total);
};

}  // namespace game
