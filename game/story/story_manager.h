#pragma once
// StoryManager: the story scene's controller, one per "Story" scene, reached through Instance.
// The opening of the game in fourteen chapters: each chapter is a timed sequence named after it,
// the curtain (ScreenSwitch) closes between chapters while the picture groups swap, and the story
// stops at twelve buttons for a tap. The girl's lines go on the dialogue box's three labels and
// are timed against her voice clips; one clip may carry several consecutive lines, paused and
// resumed between them (story_dialogue.cpp).
//
// The story starts frozen at time scale 0; the chapters' own waits run on the real clock, the
// curtain, the delayed calls, the tweens and the dialogue steps on game time.
//
// Every object, label, sprite and voice field is set by the scene. The HUD (SoundManager2) and the
// sound cues (SoundManager) are reached through their Instance, only when they exist; the ad
// service by its registered type name. Main thread only.
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace game {

class StoryManager : public engine::Behaviour {
  ENGINE_COMPONENT(StoryManager)
  // The controller of the story in play; reads as absent once its scene is gone.
  static inline engine::Ref<StoryManager> Instance;

  // ---- Scene-wide objects ------------------------------------------------------------------
  engine::Ref<engine::Button> skipbtn;  // hidden when chapter 14 begins
  engine::SceneObject SwitchParent;     // the curtain; shown by the first curtain, never hidden
  engine::SceneObject LeftSwitch, RightSwitch;  // curtain halves: closed at x = -/+4.5, open at -/+14
  engine::SceneObject Indication;  // tap-hint pointer
  engine::SceneObject Dialogue;    // the dialogue box
  engine::Ref<engine::Text> DialogueText, DialogueText2, DialogueText3;  // all three show the line
  engine::SceneObject DialoguePrincess;  // speaking portrait, animator parameter "Lipsing"
  engine::SceneObject PrincessPos;       // where the portrait comes to rest (world)
  engine::SceneObject HomeButton;        // ends the story; shown 5 s into chapter 14

  // ---- The chapters' picture groups, in chapter order ------------------------------------
  engine::SceneObject FirstPart, SecondPart, thirdPart, forthPart, fifthPart, SixthPart, seventhPart,
      EightPart, NinthPart, tenthPart, ElevenththPart, TwelveththPart, ThirteenPart, fourteenPart;

  // ---- Chapter actors and buttons ----------------------------------------------------------
  engine::SceneObject BellButton, Hand;       // 2: the bell to tap; the hand that rings it
  engine::Ref<engine::SpriteRenderer> bell;   // 2: the bell picture
  engine::SpriteRef PressedBell;              // 2: the rung bell
  engine::SceneObject Letter, LettercomingButton, princess;  // 3: the letter, its tap target, the girl
  engine::SceneObject Hand2, Next4;                           // 4
  engine::SceneObject DialoguePrincess5;                      // 5: the chapter's speaking portrait
  engine::Ref<engine::SpriteRenderer> lip5;                   // 5: its mouth
  engine::SpriteRef ShockLip;                                 // 5: the shocked mouth
  engine::SceneObject next5a, next5b;                         // 5: next line, next chapter
  engine::SceneObject hand3, Next6, Next6b, LetterClose, LetterOpen;  // 6
  engine::SceneObject hand4;                                  // 7
  engine::SceneObject Princess9, Next9a, Next9b;              // 9
  engine::SceneObject hand5, door, next10a;                   // 10
  engine::SceneObject Princess11, CatsleDoor, CatsleDoor2, ElevButton;  // 11
  engine::SceneObject door2, Princess12, shockPrinces;        // 12

  // ---- Lines (defaults; the scene may change them) and voices ----------------------------
  std::string L1 = "Oh, I wonder who could have sent me such a letter.";
  std::string L2b = "\u200BWhy would someone hide this from me for so long \u2026 ";
  std::string L2c = "And now I have a castle too? That\u2019s quite a big responsibility";
  std::string L2d = "I must go there as soon as possible to see it with my own eyes.";
  std::string L2e = "Does that mean I\u2019m a princess?";
  std::string L7 = "Yay! It worked. Looks like I can finally see my castle!";
  std::string L7b = "I wonder if I can go in. I hope this key is the right one.";
  std::string L8 = "Wow! What a mess.it will take me ages to clean this all up.";
  engine::Ref<engine::AudioSource> L1Sound, L2aSound, L2bSound, L4Sound, L9aSound, L7Sound, L7BSound, L8Sound,
      L9Sound, L10Sound;

  // The lines the chapters hold themselves.
  static constexpr const char* kRoyalLine = "\u200BThis can\u2019t be true! Me? A royal descendant? How could this be...";
  static constexpr const char* kKeyLine = "Oh, there seems to be a key here.";
  static constexpr const char* kLuckyLine = "Perfect This must be my lucky day. ";
  static constexpr const char* kPortraitLine = "I think this is where the family portrait must have been.";
  static constexpr const char* kSearchLine = "I wonder what happened to it. Maybe I can find it around here.";

  void onCreate() override;
  void onFirstFrame() override;
  void onDestroy() override;

  // ---- Buttons -------------------------------------------------------------------------------
  void BellClick();
  void LetterButtonClick();
  void fifth();
  void Next5aClick();
  void Next5bClick();
  void Next6Click();
  void Next6bClick();
  void Next9aClick();
  void Next9bClick();
  void Next10aClick();
  void ElevClick();
  void Home();
  void Skip();

  // ---- Timed sequences -----------------------------------------------------------------------
  engine::Sequence startFirst();
  engine::Sequence StartSecond();
  engine::Sequence StartThird();
  engine::Sequence StartFourth();
  engine::Sequence StartFifth();
  engine::Sequence StartSixth();
  engine::Sequence StartSeventh();
  engine::Sequence StartEightTh();
  engine::Sequence StartNinth();
  engine::Sequence StartTenth();
  engine::Sequence StartEleventh();
  engine::Sequence StartTwelve();
  engine::Sequence StartThirteen();
  engine::Sequence StartFourteen();
  engine::Sequence ScreenSwitch();
  engine::Sequence Pressed();
  engine::Sequence LetterButtonClick2();
  engine::Sequence Next5aClick2();
  engine::Sequence sixAClick();
  engine::Sequence SixtOn();
  engine::Sequence Next9aClick2();
  engine::Sequence Next10aClick2();
  engine::Sequence setSkip();  // started by no code: makes skipbtn interactable after 0.4 s

  // ---- Dialogue (story_dialogue.cpp) -------------------------------------------------------
  // Shows `tempArray` on the three labels and cuts it into wordsArray, one entry per UTF-16 unit.
  void FillArray(std::string tempArray);
  // Plays `As` (when given) as the current voice, waits the line's time in one step per entry of
  // wordsArray (Length 0: the current clip's length), then tempDelay, then pauses the current voice.
  engine::Sequence StartDialogue(engine::Ref<engine::AudioSource> As, float Length, float tempDelay);

  // What the tests and the scene read of the dialogue state.
  const std::vector<std::string>& words() const { return wordsArray; }
  const engine::Ref<engine::AudioSource>& currentVoice() const { return tempAudios; }
  float lineLength() const { return tempLength; }
  int linesTapped() const { return counter; }

 private:
  // "say": FillArray with the line, then StartDialogue.
  void say(const std::string& line, engine::Ref<engine::AudioSource> voice, float length, float extra);
  void clearLabels();
  void resumeVoice();
  void stopVoice();
  // The chapter change: the curtain after `curtainDelay` (game time) and the next chapter at once.
  void changeChapter(float curtainDelay, std::string_view chapter);
  void switchh();

  std::string l9a = "\u200BWow! Such a big castle! Is this really all mine?";
  std::string l9b = "\u200B No one seems to have lived here in quite a while..";
  std::string L91 =
      "That\u2019s right! If I start cleaning right away there is a chance I will find the portrait and see my family";

  std::vector<std::string> wordsArray;
  engine::ClipRef Audio;                    // the clip of the last voice started
  engine::Ref<engine::AudioSource> tempAudios;  // the current voice; empty until the first voiced line
  float tempLength = 0;

  // Taps on next5a, and the once-per-visit guards of chapters 9 to 14 and the door sequence.
  int counter = 0;
  int g = 0, f = 0, e = 0, d = 0, b = 0, a = 0, c = 0;
};

}  // namespace game
