#pragma once
// Level1Manager: the room controller, one per room scene, reached through Instance. It sets the
// room up when the scene starts (the magnifier slides in, the tip and the HUD show, the portrait
// is restored from the store), shows the room's lines in the dialogue box timed by the room's
// voice clip, and offers the navigation and music buttons. The room mechanics (tools, trash,
// dust, the portrait search, the garden props, decoration, completion) are operations of this
// same class, added by their own files beside this one; the fields they use are all declared here.
//
// The parts of the game below the room are reached as types: the scene loader
// (`LoadSceneControl`, found when the room is created), the HUD (SoundManager2), the sound cues
// (SoundManager) and the word pop-ups (WordsGenrator) through their Instance, only when they
// exist, and the presentation helpers on the objects that carry them. The second-stage controller,
// which builds on this library, is reached as SecondStage (second_stage.h) while the room has one;
// the ad service (`AdsService`) by its registered type name, called by method name and skipped
// while absent. As RoomController it answers the scene loader and the HUD about the room in play.
//
// The scene must provide "DialogueCanvas" (children 0 and 1: shown at start; child 2 the dialogue
// box with the three labels on its children 2, 3 and 4; child 3 the portrait button),
// "nextLevelButton", "doneButton" (the completion button, may start inactive), "shaddedParts"
// (32 children), `Grid` with a child 0 and `Magnifierbg` with a child 0. Main thread only.
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/particle_emitter.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/render/sprite.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/common/room_controller.h"
#include "game/room/second_stage.h"
#include "game/shell/load_scene_control.h"

namespace game {

class Level1Manager : public RoomController {
  ENGINE_COMPONENT(Level1Manager)
  // The controller of the room in play; reads as absent once its scene is gone.
  static inline engine::Ref<Level1Manager> Instance;

  // ---- Fields, in declaration order ("scene": set by the scene, read by code) -------------
  engine::SceneObject Magnifierbg;     // scene: magnifier holder; child 0 is the magnifier
  engine::SceneObject MagnifierbgPos;  // scene: where the holder comes to rest (world)
  engine::Ref<engine::Text> DialogueText, DialogueText2, DialogueText3;  // the dialogue labels
  engine::Ref<LoadSceneControl> loadCtrl;  // the scene's first loader, found when created
  engine::SceneObject NextButtonLevel;  // "nextLevelButton", found on the first frame
  engine::SceneObject PuzzleButton;     // child 3 of "DialogueCanvas": opens the portrait
  std::vector<engine::SpriteRef> ShaddedSprites;  // 32 shaded outlines, from "shaddedParts"
  std::vector<engine::SpriteRef> ActualSprites;   // scene: 32 real piece pictures
  std::vector<engine::Ref<engine::Image>> PuzzleImages;  // the portrait's 32 slot images
  bool Loading = false;  // a navigation button started a loader change (stops the HUD timer)
  std::string sceneName;  // the active scene's name, taken on the first frame
  engine::Ref<engine::ParticleEmitter> StarEffect;  // scene: sparkle at each cleaned object
  engine::SceneObject HiddenCounter;  // scene: found-pieces badge picture (an Image)
  int counter = 0;                   // pieces found in this visit
  bool isPuzzleComplete = false;     // the fourth piece of this visit is placed
  engine::SceneObject LeftSwitch, RightSwitch;  // scene: the covers; closed at x = -/+4.5, open at -/+14
  engine::SceneObject puzzleWorking;  // scene: the portrait view
  std::vector<engine::SpriteRef> Counting;  // scene: badge pictures, index = pieces found
  engine::SceneObject GridPos, Grid;  // scene: resting place and object of the tool bar
  std::vector<engine::SceneObject> GridButtons, GridButtonsPos;  // scene: tool buttons, their places
  engine::SceneObject DustBin;                 // scene
  std::vector<engine::SceneObject> Binitems;   // scene: the trash items
  std::vector<engine::Ref<engine::AudioSource>> SpeakingSound;  // scene: unused by code
  engine::Ref<engine::ParticleEmitter> FullScreenEffect;        // scene
  std::vector<engine::SceneObject> Tools;  // scene: 1 brush, 2 wiper, 3 cloth, 4 optional; 0 unused
  std::vector<int> intList;               // unused by code
  std::vector<engine::SceneObject> Circles;  // the hint circles shown now
  int BinCounter = 0;
  std::vector<engine::SceneObject> InnerBinItem;  // scene: pictures inside the bin
  std::vector<engine::SceneObject> Dusts;         // scene: the dust spots
  int NumberOfItems = 8;                         // trash items that finish the trash stage
  engine::Ref<engine::Slider> statusSlider;      // scene: the progress bar
  float fillValue = 0;
  float SliderSpeed = 0;  // scene: interpolation factor of the bar
  float alphaValue = 0;
  engine::Color cl{};
  int dustCounter = 0;
  float BarFinalVaue = 0.05f;
  std::vector<engine::SceneObject> Waters;  // scene: the puddles
  int dustLimit = 21;
  std::string FirstDialogue;   // scene, then code: the line to show next
  std::string FirstDialogue2;  // scene: unused by code
  engine::SceneObject Dialogue;  // child 2 of "DialogueCanvas": the dialogue box
  engine::SceneObject Indication;  // scene: hint pointer
  std::vector<engine::SceneObject> GardenTool;  // scene
  bool isLib = false;  // the next line goes on the first label only
  int BinCounter1 = 0;
  std::vector<engine::SceneObject> InnerBinItem1;  // scene
  engine::SceneObject GardenBox;                    // scene
  engine::SceneObject chair, chairShadow, StatueShadow, Statue, flower, flowerShadow;  // scene
  std::vector<engine::SceneObject> VaseFlowers;     // scene
  engine::SceneObject tool1, tool2, tool3;          // scene: garden tool outlines
  engine::SceneObject VaseFlowerShadow1, VaseFlowerShadow2, VaseFlowerShadow3, VaseFlowerShadow4;
  int vaseFlowerCounter = 0;
  std::vector<engine::SceneObject> GridButtons1, GridButtonsPos1;  // scene: decoration bar
  engine::SceneObject DecoGrid;                                     // scene
  std::vector<engine::SceneObject> SubGrids;                        // scene: option panels
  engine::SceneObject Table, fountain, floor, Bench1, Bench2, chair1, chair2;  // scene
  engine::SpriteRef Glow, simple;  // scene: chosen and plain slot frame pictures
  bool DoubleDialogue = false;     // set for some lines; no visible effect
  engine::SceneObject FlowEffect;   // child 0 of Grid, taken when created
  engine::SpriteRef SoundOn, SoundOff;  // scene: music button icons
  bool isSound = false;  // what the music button does on its next click
  std::vector<std::string> wordsArray;  // the characters of the current line, one each
  engine::ClipRef Audio;                // the voice clip of the current line
  engine::Ref<engine::Text> Time1, Time2, Time3, Coin1, Coin2, Coin3;  // scene: reward card
  engine::SceneObject GameDonePop, Portrait;                           // scene
  engine::SceneObject doneButton;  // "doneButton", found on the first frame: the completion button

  // Seconds the line stays up after its clip; cover positions (world x); portrait slots.
  static constexpr float kLineHoldSeconds = 1.2f;
  static constexpr float kCoverClosedX = 4.5f;
  static constexpr float kCoverOpenX = 14.0f;
  static constexpr int kPortraitSlots = 32;

  // Sets Instance (and becomes the room in play), finds the loader, stops the cue holder's music,
  // takes FlowEffect and makes the magnifier a weightless body. Runs before any object of the
  // scene has its first frame.
  void onCreate() override;
  // What the scene loader and the HUD ask: PuzzleButton, and Loading.
  engine::SceneObject portraitButton() const override { return PuzzleButton; }
  bool isChangingScene() const override { return Loading; }
  // The room's set-up (see level1_manager.cpp).
  void onFirstFrame() override;

  // ---- Dialogue -------------------------------------------------------------------------
  // Puts `tempArray` on DialogueText (and on the two others unless isLib) and fills wordsArray
  // with its characters (UTF-8 aware: "’" is one entry).
  void FillArray(std::string tempArray);
  // Timed sequence: plays the room's voice (0: first, else second) and keeps the filled line up
  // for the clip's length plus 1.2 s, then hides the box.
  engine::Sequence StartDialogue(int DialogueNumber);
  // The whole pattern every caller follows: FirstDialogue = line, box shown, filled, timed.
  void speakLine(const std::string& line, int DialogueNumber);
  // The per-room case number (the dialogue and decoration tables); -1 outside the rooms.
  static int roomCase(const std::string& scene);

  // ---- Navigation and music (buttons) ----------------------------------------------------
  void ToBedRoom();
  void ToLivingRoom();
  void ToKitchen();
  void ToLibrary();
  void ToWashRoom();
  void ToDiningRoom();
  void Garden();
  // The next room in the room selection's order; after the garden, the room selection.
  void GoToNextLevel();
  static std::string_view nextLevelAfter(std::string_view scene);
  // The reward card's way back to the room selection, through the loader like the room buttons.
  void ToLevelSelection();
  // Home button: hides the portrait button and the HUD totals, then LoadSelection.
  void home();
  void LoadLevel(std::string SceneName1);
  // Timed sequences: close the covers, wait 0.7 s, load the scene directly (no loader).
  engine::Sequence LoadSelection();
  engine::Sequence LoadSelection2(std::string SceneName);
  // Music button: the first click stops the music and shows SoundOff, the next plays it again.
  void SoundSwitch();

  // ---- Portrait view and tool bar --------------------------------------------------------
  // The tool bar slides in (the search is over or skipped). Timed sequence.
  engine::Sequence showGrid();
  void PuzzleOn();   // opens the portrait for viewing
  void PuzzleOff();  // closes it
  // Highlights `temp`'s frame in its bar with Glow and moves FlowEffect onto it.
  void ApplyGlow(engine::SceneObject temp);

  // ---- Portrait search (level1_manager_search.cpp) -----------------------------------------
  // A hidden piece was tapped, or the magnifier touched it 1 s ago: it spins and flies to the
  // badge, then DestroyHidden counts it.
  void Founded(engine::SceneObject foundedObj);
  // Timed sequence, one per found piece: counts it after 0.7 s; the fourth opens the portrait
  // behind the covers and brings in the loose pieces.
  engine::Sequence DestroyHidden(engine::SceneObject temp);
  // Loose piece `temp1` landed on its slot `temp`: stores the piece's flag, sparkles, counts.
  void PieceMatch(engine::SceneObject temp, engine::SceneObject temp1);
  // Timed sequence, one per placed piece: the fourth completes the room's share of the
  // portrait ("SliderVal" + 1, the room's flag) and brings in the tool bar.
  engine::Sequence PiecesCounter();
  // Show (f1) or hide (f2) the HUD totals and the portrait button; f1 also shows the badge.
  void f1();
  void f2();
  // ---- end of the portrait search ----------------------------------------------------------

  // ---- Trash and garden tools (level1_manager_trash.cpp) -----------------------------------
  // The bin tool reached the dust bin: the trash items become draggable into it, hints shown.
  void Bin();
  // Trash item `obj` touched the bin `collision`: it flies in, is counted, and the last one
  // (NumberOfItems) opens the dust stage.
  void BinItem(engine::SceneObject obj, engine::SceneObject collision);
  // Garden tool `obj` touched the garden box `collision`: the third one opens the next stage.
  void BinItem1(engine::SceneObject obj, engine::SceneObject collision);
  // Starts DisapperaGrid (bound from scenes or called by the second-stage controller).
  void GridDissappear();
  // Timed sequences of the stages above (game time).
  engine::Sequence destroyBin(engine::SceneObject obj, engine::SceneObject collision);
  engine::Sequence BinDelay();
  engine::Sequence destroyBin1(engine::SceneObject obj, engine::SceneObject collision);
  engine::Sequence BinDelay1();
  engine::Sequence DisapperaGrid();
  // ---- end of trash and garden tools -------------------------------------------------------
  // ---- Dust, water and cloth (level1_manager_clean.cpp) -------------------------------------
  // One wiping call, made by the tool when its contact with the spot begins and at every physics
  // step while it lasts: the bar creeps towards BarFinalVaue, the spot fades (0.5 % a call for
  // dust, 0.7 % for puddles and cloth) and, once its alpha is 0.4 or less, it sparkles, goes and
  // counts; the last spot of the stage ends it and offers the next tool.
  void DustCollider(engine::SceneObject dust, engine::SceneObject brush);
  void waterCollider(engine::SceneObject dust, engine::SceneObject obj);
  void ClothCollider(engine::SceneObject dust, engine::SceneObject obj);
  // Hint circles: showCircless shows child 0 of each entry, or none at all when an entry has no
  // child (Circles then holds the circles taken before it); showCircless2 shows cloth spots
  // (their own circles) with four random pulses, stopped after 3 s, and three more every 10 s
  // from 6 s on (ShowCirclesAgain2) until the stage ends.
  void showCircless(const std::vector<engine::SceneObject>& tempArray);
  void showCircless2(const std::vector<engine::SceneObject>& tempArray);
  void stopCircles2();
  void ShowCirclesAgain2();
  void stopCircles();        // hides every circle still there
  void ShowCirclesAgain();   // shows three random circles again
  // Per-stage numbers.
  static constexpr float kDustFade = 0.005f, kWaterFade = 0.007f, kClothFade = 0.007f;
  static constexpr float kDustBarStep = 0.05f, kDiningDustBarStep = 0.084f;
  static constexpr float kWaterBarStep = 0.1f, kClothBarStep = 0.1112f;
  static constexpr int kDiningDustLimit = 12, kPuddles = 10, kClothSpots = 9;
  static constexpr float kDoneAlpha = 0.4f;  // a spot this faint is clean
  // ---- end of dust, water and cloth --------------------------------------------------------

  // ---- Garden props (level1_manager_garden_props.cpp) ---------------------------------------
  // The chair, the statue, the flower and the four vases go back onto their outlines one after
  // another; each placed prop unlocks the next and the fourth vase opens the decoration.
  // Timed sequence: the statue can be carried 1 s after the chair has landed.
  engine::Sequence statueDelay();
  void chairCollide();       // starts statueDelay
  void statueCollide();      // the flower can be carried; in the garden, the garden line
  void flowerCollide();      // the four vases can be carried
  void VaseflowerCollide();  // one vase more; the fourth sparkles and opens the decoration
  static constexpr int kVaseFlowers = 4;
  // ---- end of the garden props --------------------------------------------------------------

  // ---- Decoration (level1_manager_decoration.cpp) --------------------------------------------
  // Timed sequence: the room's decoration line (and its wait), then the category bar drops in,
  // its buttons follow one by one, and the room's decoration targets become touchable.
  engine::Sequence showDecoGrid();
  // A category button was clicked: its option panel comes up in place of the category bar, the
  // room is marked finished, the next-level and completion buttons show.
  void showSubGrid();
  // A tick button was clicked: back to the category bar.
  void TickClick();
  // An option button was clicked: its picture goes on the table, the fountains, the floor, the
  // benches or the chairs, with a star (the table, benches and chairs after 0.75 s).
  void changetable();
  void changeFountain();
  void changeFloor();
  void changeBench();
  void changeChair();
  // Timed sequences of the delayed changes (table; benches; chairs), each with the option.
  engine::Sequence changeSprite(engine::SceneObject go);
  engine::Sequence changeSprite1(engine::SceneObject go);
  engine::Sequence changeSprite2(engine::SceneObject go);
  // Seconds before a table, bench or chair shows its new picture.
  static constexpr float kChangeSeconds = 0.75f;
  // ---- end of the decoration ----------------------------------------------------------------

  // ---- Completion (level1_manager_completion.cpp) -------------------------------------------
  // The completion button: the HUD totals and the portrait button go, then gd.
  void GameDone();
  // Timed sequence: praise words; 2 s later the finished portrait and the celebration; 5 s later
  // the reward card with the HUD's timer and coin texts of that moment.
  engine::Sequence gd();
  // ---- end of the completion ----------------------------------------------------------------

 private:
  // Wipes `spot` once; true when it is done (sparkled, destroyed, counted, the bar moved on).
  bool wipeSpot(engine::SceneObject spot, float fade, float barStep, engine::SceneObject circle,
                engine::Ref<engine::AudioSource> sound);
  void showBar(float value);
  void endDustStage();
  void endWaterStage();
  void endClothStage();
  // The room's second-stage controller; null in the garden and while a room has none.
  // Transient: do not store it.
  static SecondStage* secondStage();
  // The control the player just clicked (the event system's selection); empty when none.
  static engine::SceneObject pressedButton();
  // The option just clicked, glowing in its panel, with the decoration sound; empty (and logged
  // naming `operation`) when nothing was clicked.
  engine::SceneObject pressedOption(const char* operation);
  // The second star of a bench or chair change: a copy of the star effect, left in the scene.
  void starCopyAt(engine::SceneObject target);
  void starAt(engine::SceneObject target);
  // changeBench and changeChair: both of the pair play their animation, then `change` (started
  // under `changeName`) gives them the option's picture.
  void changeBoth(const char* operation, engine::SceneObject first, engine::SceneObject second,
                  engine::Sequence (Level1Manager::*change)(engine::SceneObject), const char* changeName);
  // Timed sequence of changeSprite1 and changeSprite2: after 0.75 s the option's picture on both.
  engine::Sequence changePair(engine::SceneObject go, engine::SceneObject first, engine::SceneObject second);
  void enableDecorationTargets();
  // The completion button shows, with its pulse, once the first category opens.
  void showDoneButton();
  engine::TweenId donePulse_;
  // A burst of praise words, when the word effect exists.
  void burstOfWords();
  void changeScene(const std::string& target);
  void closeCovers();
  void restorePortrait();
  void showProgressMarks();
  engine::Ref<engine::AudioSource> roomVoice(int DialogueNumber) const;
};

}  // namespace game
