// StoryManager: the scene's set-up, the curtain, the fourteen chapters and their buttons, and
// leaving the story. The dialogue's two operations are in story_dialogue.cpp.
#include "game/story/story_manager.h"

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/registry_impl.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/tween/tween.h"
#include "game/audio/sound_manager.h"
#include "game/common/ad_service_types.h"
#include "game/common/object_lookup.h"
#include "game/common/scene_names.h"
#include "game/fx/move_helper_gen.h"
#include "game/settings/settings_switches.h"
#include "game/shell/sound_manager2.h"

namespace game {

using namespace engine;

// Plays a fixed story as a chain of timed sequences, some links waiting for a tap and others
// starting the next one themselves. onCreate freezes game time, onFirstFrame starts the first two
// chapters and the first curtain together, and from then on changeChapter hands over, starting the
// curtain's delay and the next chapter's wait at the same moment. Those two times are tuned as a
// pair so that the picture groups swap behind a closed curtain. Spoken lines pass through
// FillArray and then StartDialogue, which share wordsArray and the current voice. Home and Skip
// end the chain by loading the level selection scene.
void StoryManager::describe(TypeBuilder<StoryManager>& t) {
  // The strings tie the members to the scene's data, and the method strings are also the ones used
  // by callLater and startSequence. A rename here, even of an odd spelling such as forthPart, has
  // to be matched in the scene and in those calls.
  t.field("skipbtn", &StoryManager::skipbtn)
      .field("SwitchParent", &StoryManager::SwitchParent)
      .field("LeftSwitch", &StoryManager::LeftSwitch)
      .field("RightSwitch", &StoryManager::RightSwitch)
      .field("Indication", &StoryManager::Indication)
      .field("Dialogue", &StoryManager::Dialogue)
      .field("DialogueText", &StoryManager::DialogueText)
      .field("DialogueText2", &StoryManager::DialogueText2)
      .field("DialogueText3", &StoryManager::DialogueText3)
      .field("DialoguePrincess", &StoryManager::DialoguePrincess)
      .field("PrincessPos", &StoryManager::PrincessPos)
      .field("HomeButton", &StoryManager::HomeButton)
      .field("FirstPart", &StoryManager::FirstPart)
      .field("SecondPart", &StoryManager::SecondPart)
      .field("thirdPart", &StoryManager::thirdPart)
      .field("forthPart", &StoryManager::forthPart)
      .field("fifthPart", &StoryManager::fifthPart)
      .field("SixthPart", &StoryManager::SixthPart)
      .field("seventhPart", &StoryManager::seventhPart)
      .field("EightPart", &StoryManager::EightPart)
      .field("NinthPart", &StoryManager::NinthPart)
      .field("tenthPart", &StoryManager::tenthPart)
      .field("ElevenththPart", &StoryManager::ElevenththPart)
      .field("TwelveththPart", &StoryManager::TwelveththPart)
      .field("ThirteenPart", &StoryManager::ThirteenPart)
      .field("fourteenPart", &StoryManager::fourteenPart)
      .field("BellButton", &StoryManager::BellButton)
      .field("Hand", &StoryManager::Hand)
      .field("bell", &StoryManager::bell)
      .field("PressedBell", &StoryManager::PressedBell)
      .field("Letter", &StoryManager::Letter)
      .field("LettercomingButton", &StoryManager::LettercomingButton)
      .field("princess", &StoryManager::princess)
      .field("Hand2", &StoryManager::Hand2)
      .field("Next4", &StoryManager::Next4)
      .field("DialoguePrincess5", &StoryManager::DialoguePrincess5)
      .field("lip5", &StoryManager::lip5)
      .field("ShockLip", &StoryManager::ShockLip)
      .field("next5a", &StoryManager::next5a)
      .field("next5b", &StoryManager::next5b)
      .field("hand3", &StoryManager::hand3)
      .field("Next6", &StoryManager::Next6)
      .field("Next6b", &StoryManager::Next6b)
      .field("LetterClose", &StoryManager::LetterClose)
      .field("LetterOpen", &StoryManager::LetterOpen)
      .field("hand4", &StoryManager::hand4)
      .field("Princess9", &StoryManager::Princess9)
      .field("Next9a", &StoryManager::Next9a)
      .field("Next9b", &StoryManager::Next9b)
      .field("hand5", &StoryManager::hand5)
      .field("door", &StoryManager::door)
      .field("next10a", &StoryManager::next10a)
      .field("Princess11", &StoryManager::Princess11)
      .field("CatsleDoor", &StoryManager::CatsleDoor)
      .field("CatsleDoor2", &StoryManager::CatsleDoor2)
      .field("ElevButton", &StoryManager::ElevButton)
      .field("door2", &StoryManager::door2)
      .field("Princess12", &StoryManager::Princess12)
      .field("shockPrinces", &StoryManager::shockPrinces)
      .field("L1", &StoryManager::L1)
      .field("L2b", &StoryManager::L2b)
      .field("L2c", &StoryManager::L2c)
      .field("L2d", &StoryManager::L2d)
      .field("L2e", &StoryManager::L2e)
      .field("L7", &StoryManager::L7)
      .field("L7b", &StoryManager::L7b)
      .field("L8", &StoryManager::L8)
      .field("L1Sound", &StoryManager::L1Sound)
      .field("L2aSound", &StoryManager::L2aSound)
      .field("L2bSound", &StoryManager::L2bSound)
      .field("L4Sound", &StoryManager::L4Sound)
      .field("L9aSound", &StoryManager::L9aSound)
      .field("L7Sound", &StoryManager::L7Sound)
      .field("L7BSound", &StoryManager::L7BSound)
      .field("L8Sound", &StoryManager::L8Sound)
      .field("L9Sound", &StoryManager::L9Sound)
      .field("L10Sound", &StoryManager::L10Sound)
      .method("BellClick", &StoryManager::BellClick)
      .method("LetterButtonClick", &StoryManager::LetterButtonClick)
      .method("fifth", &StoryManager::fifth)
      .method("Next5aClick", &StoryManager::Next5aClick)
      .method("Next5bClick", &StoryManager::Next5bClick)
      .method("Next6Click", &StoryManager::Next6Click)
      .method("Next6bClick", &StoryManager::Next6bClick)
      .method("Next9aClick", &StoryManager::Next9aClick)
      .method("Next9bClick", &StoryManager::Next9bClick)
      .method("Next10aClick", &StoryManager::Next10aClick)
      .method("ElevClick", &StoryManager::ElevClick)
      .method("Home", &StoryManager::Home)
      .method("Skip", &StoryManager::Skip)
      .method("switchh", &StoryManager::switchh)
      .method("FillArray", &StoryManager::FillArray)
      .method("startFirst", &StoryManager::startFirst)
      .method("StartSecond", &StoryManager::StartSecond)
      .method("StartThird", &StoryManager::StartThird)
      .method("StartFourth", &StoryManager::StartFourth)
      .method("StartFifth", &StoryManager::StartFifth)
      .method("StartSixth", &StoryManager::StartSixth)
      .method("StartSeventh", &StoryManager::StartSeventh)
      .method("StartEightTh", &StoryManager::StartEightTh)
      .method("StartNinth", &StoryManager::StartNinth)
      .method("StartTenth", &StoryManager::StartTenth)
      .method("StartEleventh", &StoryManager::StartEleventh)
      .method("StartTwelve", &StoryManager::StartTwelve)
      .method("StartThirteen", &StoryManager::StartThirteen)
      .method("StartFourteen", &StoryManager::StartFourteen)
      .method("ScreenSwitch", &StoryManager::ScreenSwitch)
      .method("Pressed", &StoryManager::Pressed)
      .method("LetterButtonClick2", &StoryManager::LetterButtonClick2)
      .method("Next5aClick2", &StoryManager::Next5aClick2)
      .method("sixAClick", &StoryManager::sixAClick)
      .method("SixtOn", &StoryManager::SixtOn)
      .method("Next9aClick2", &StoryManager::Next9aClick2)
      .method("Next10aClick2", &StoryManager::Next10aClick2)
      .method("setSkip", &StoryManager::setSkip);
}
ENGINE_REGISTER(StoryManager)

namespace {

void show(SceneObject o) { o.setActive(true); }
void hide(SceneObject o) { o.setActive(false); }
void swap(SceneObject from, SceneObject to) {
  from.setActive(false);
  to.setActive(true);
}
// Enabling an object's glide starts or resumes it; disabling pauses it.
void glide(SceneObject o, bool on = true) {
  // An object without the helper is left as it is, so callers need not check first.
  if (Ref<MoveHelperGen> helper = o.get<MoveHelperGen>()) helper->setEnabled(on);
}
void cameraGlide(bool on) {
  if (Camera* camera = Camera::main()) glide(camera->object(), on);
}
void playAnimation(SceneObject o) {
  if (Ref<Animation> animation = o.get<Animation>()) animation->play();
}
void enableAnimator(SceneObject o, bool on = true) {
  if (Ref<Animator> animator = o.get<Animator>()) animator->setEnabled(on);
}
// The string must equal the animator's parameter name. An object without an animator is skipped.
void lipsing(SceneObject o, bool on) {
  if (Ref<Animator> animator = o.get<Animator>()) animator->setBool("Lipsing", on);
}
// The place is in world space and is set even when hints are off. The pointer then ends inactive,
// so chapters can call this without asking about the setting.
void pointAt(SceneObject pointer, Vec3 at) {
  pointer.setPosition(at);
  pointer.setActive(tutorialHintsOn());  // the tap hints follow the settings' small-tutorial switch
}
void setInteractable(SceneObject o, bool on) {
  if (Ref<Button> button = o.get<Button>()) button->interactable = on;
}
// Gives 0 for a missing voice or clip. A 0 handed on to say as the length does not mean "no time":
// StartDialogue then takes the current clip's length.
float clipLength(const Ref<AudioSource>& voice) {
  return voice && voice->clip() ? voice->clip()->lengthSeconds() : 0.0f;
}
// A curtain half is drawn by its own sprite or by a waving cloth below it (a mesh): both kinds,
// on the half and its children, are switched together.
void showCurtainPictures(SceneObject left, SceneObject right, bool on) {
  // Only the renderers are switched. The halves stay active, so the glides of ScreenSwitch go on
  // moving them while they are unseen.
  for (SceneObject half : {left, right}) {
    for (const Ref<SpriteRenderer>& picture : half.getAllInChildren<SpriteRenderer>(true)) picture->setEnabled(on);
    for (const Ref<MeshRenderer>& cloth : half.getAllInChildren<MeshRenderer>(true)) cloth->setEnabled(on);
  }
}
// Returns a tween that has not begun; nothing moves until the caller adds start(). The target is a
// world position, and the time is game time.
Tween glideTo(SceneObject o, Vec3 at, float seconds) { return Tween::moveTo(o, at, seconds).ease(Ease::Linear); }

// Closed to open is 9.5 units for each half, covered in the 0.5 s that ScreenSwitch allows.
constexpr Vec3 kCurtainLeftClosed{-4.5f, 0, 0}, kCurtainRightClosed{4.5f, 0, 0};
constexpr Vec3 kCurtainLeftOpen{-14, 0, 0}, kCurtainRightOpen{14, 0, 0};

}  // namespace

// ---- Set-up ---------------------------------------------------------------------------------

void StoryManager::onCreate() {
  Instance = Ref<StoryManager>(this);
  if (SoundManager::Instance.alive() && SoundManager::Instance->bgSound) SoundManager::Instance->bgSound->stop();
  // The story starts frozen; chapter 1 lets game time run after half a second of real time.
  setTimeScale(0);
  callFirstOfType(kAdsServiceType, "ShowBannerAd");
}

void StoryManager::onDestroy() {
  // Clears Instance only while it still names this object, so a newer controller that has already
  // taken the place is kept.
  if (Instance.get() == this) Instance = {};
}

void StoryManager::onFirstFrame() {
  if (SoundManager2::Instance.alive()) SoundManager2::Instance->Deactivate();
  show(FirstPart);
  // The first curtain: 9 s of game time, which starts 0.5 s late.
  callLater("switchh", 9);
  // Both run side by side from the first frame. Game time starts at 0.5 s, so the curtain moves at
  // 9.5 s, is shut from 10.0 to 10.8 s, and StartSecond swaps the pictures at 10.5 s.
  startSequence(startFirst(), "startFirst");
  startSequence(StartSecond(), "StartSecond");
  // The home button nudges 0.5 to the left and back for as long as the scene lives. It stands on
  // the canvas, which follows the drifting camera, so the nudge is made in its parent's space: a
  // world-space one would leave it behind where the camera was on the first frame.
  const SceneObject holder = HomeButton.parent();
  // Turns a world distance into the parent's units. With a parent scale of 0.01 this is 100, so
  // the nudge of 0.5 becomes 50 local units. Without a parent, local and world units agree and the
  // factor is 1. The parent's x scale must not be 0.
  const float unitsPerWorld = holder ? 1.0f / holder.worldScale().x : 1.0f;
  Tween::moveTo(HomeButton, HomeButton.localPosition() + Vec3{-0.5f * unitsPerWorld, 0, 0}, 0.8f)
      .loop(LoopMode::PingPong)
      .local()
      .start();
}

// ---- Curtain --------------------------------------------------------------------------------

void StoryManager::switchh() { startSequence(ScreenSwitch(), "ScreenSwitch"); }

Sequence StoryManager::ScreenSwitch() {
  show(SwitchParent);
  glideTo(LeftSwitch, kCurtainLeftClosed, 0.5f).start();
  glideTo(RightSwitch, kCurtainRightClosed, 0.5f).start();
  // Counted from the start of the closing: the halves meet at 0.5 s and part again at 1.3 s. That
  // leaves 0.8 s in which a picture swap is hidden, and every chapter's first wait is aimed at it.
  co_await wait(1.3f);
  glideTo(LeftSwitch, kCurtainLeftOpen, 0.5f).start();
  glideTo(RightSwitch, kCurtainRightOpen, 0.5f).start();
}

// The delay and the next chapter's first wait belong together: the wait is the delay plus 1 s.
// With a delay of 2 the curtain is shut from 2.5 to 3.3 s and the chapter swaps at 3 s. Changing
// one number without the other shows the swap to the player. The chapter waits in real time and
// the curtain in game time, so they agree only while the time scale is 1.
void StoryManager::changeChapter(float curtainDelay, std::string_view chapter) {
  callLater("switchh", curtainDelay);
  startSequence(chapter);
}

// ---- Dialogue helpers -------------------------------------------------------------------------

void StoryManager::say(const std::string& line, Ref<AudioSource> voice, float length, float extra) {
  // The text comes first because StartDialogue takes one step per entry of wordsArray. An empty
  // voice keeps the current one, which is how one clip carries several lines.
  FillArray(line);
  startSequence(StartDialogue(std::move(voice), length, extra), "StartDialogue");
}

// Empties the labels only. wordsArray keeps its entries, which is why the chapters clear it
// separately.
void StoryManager::clearLabels() {
  DialogueText->setText("");
  DialogueText2->setText("");
  DialogueText3->setText("");
}

// StartDialogue leaves the voice paused at the end of a line, so a following line on the same clip
// needs this call to be heard. Before the first voiced line there is no voice and nothing happens.
void StoryManager::resumeVoice() {
  if (tempAudios) tempAudios->unPause();
}

void StoryManager::stopVoice() {
  if (tempAudios) tempAudios->stop();
}

// ---- Chapters 1 to 8 --------------------------------------------------------------------------

Sequence StoryManager::startFirst() {
  // This has to be a real-time wait: the time scale is still 0, and a game-time wait would not
  // end.
  co_await waitReal(0.5f);
  setTimeScale(1);
  cameraGlide(true);
}

Sequence StoryManager::StartSecond() {
  co_await waitReal(10.5f);
  swap(FirstPart, SecondPart);
  pointAt(Indication, {1.37f, 1.95f, 0});
  // Stops the drift that startFirst began. The camera then rests until chapter 9 places it anew.
  cameraGlide(false);
  show(BellButton);
}

void StoryManager::BellClick() {
  // The bell stays on view until StartThird hides it 7 s later. Locking it stops a second tap from
  // starting another curtain and another chapter.
  setInteractable(BellButton, false);
  hide(Indication);
  playAnimation(Hand);
  startSequence(Pressed(), "Pressed");
  changeChapter(6, "StartThird");
}

Sequence StoryManager::Pressed() {
  co_await wait(2);
  bell->setSprite(PressedBell);
}

Sequence StoryManager::StartThird() {
  // The curtain was asked for after 6 s, so it is shut from 6.5 to 7.3 s and this swap falls
  // between.
  co_await waitReal(7);
  hide(BellButton);
  hide(SecondPart);
  pointAt(Indication, {-4.4f, 0.45f, 0});
  show(thirdPart);
  show(LettercomingButton);
}

void StoryManager::LetterButtonClick() { startSequence(LetterButtonClick2(), "LetterButtonClick2"); }

Sequence StoryManager::LetterButtonClick2() {
  // The tap target stays visible for the 2 s of the letter's animation, so it is locked against a
  // second tap first.
  setInteractable(LettercomingButton, false);
  hide(Indication);
  playAnimation(Letter);
  co_await waitReal(2);
  hide(LettercomingButton);
  enableAnimator(princess);
  glide(princess);
  changeChapter(3, "StartFourth");
}

Sequence StoryManager::StartFourth() {
  hide(Indication);
  co_await waitReal(4);
  swap(thirdPart, forthPart);
  DialogueText->setText("");
  hide(princess);
  show(Dialogue);
  co_await waitReal(2);
  glide(Hand2);
  co_await waitReal(2);
  glideTo(DialoguePrincess, PrincessPos.position(), 0.5f).start();
  // Slightly longer than the 0.5 s glide, so the portrait has reached PrincessPos when show is
  // called.
  co_await waitReal(0.6f);
  show(DialoguePrincess);
  enableAnimator(DialoguePrincess);
  lipsing(DialoguePrincess, true);
  say(L1, L1Sound, 0, 0);
  // The mouth moves for a fixed 4 s whatever the length of L1Sound, while the line itself is timed
  // by the clip. A new clip does not shift the moment Next4 appears.
  co_await waitReal(4);
  lipsing(DialoguePrincess, false);
  show(Next4);
}

void StoryManager::fifth() {
  hide(Next4);
  changeChapter(2, "StartFifth");
}

Sequence StoryManager::StartFifth() {
  co_await waitReal(3);
  show(DialoguePrincess5);
  swap(forthPart, fifthPart);
  clearLabels();
  hide(DialoguePrincess);
  show(Dialogue);
  co_await waitReal(2);
  wordsArray.clear();
  DialogueText->setText("");
  hide(DialoguePrincess);
  const float royal = clipLength(L2aSound);
  // Speaks only the first part of L2aSound; the rest belongs to the first tap on next5a. For an 8
  // s clip the line gets 4.7 s plus 0.4 s, and StartDialogue then pauses the voice at about 5.1 s.
  say(kRoyalLine, L2aSound, royal * 0.5f + 0.7f, 0.4f);
  show(DialoguePrincess5);
  enableAnimator(DialoguePrincess5);
  lipsing(DialoguePrincess5, true);
  co_await wait(0.4f);
  // Together with the 0.4 s above, an 8 s clip brings the button at 6.4 s, after the line has
  // ended. With clips under 2.8 s this wait ends first, and the pause below is the one that stops
  // the voice.
  co_await waitReal(royal * 0.75f);
  lipsing(DialoguePrincess5, false);
  if (tempAudios) tempAudios->pause();
  show(next5a);
}

void StoryManager::Next5aClick() { startSequence(Next5aClick2(), "Next5aClick2"); }

Sequence StoryManager::Next5aClick2() {
  clearLabels();
  hide(next5a);
  wordsArray.clear();
  // The four taps read on through the royal news: the rest of the first clip, then the second
  // clip a third, a third and a quarter at a time.
  const float first = clipLength(L2aSound), second = clipLength(L2bSound);
  // counter is the number of finished taps, so the first tap finds 0. That case names no voice and
  // reads on in L2aSound. With a second clip of 9 s the other three lines get 3, 3 and 2.25 s.
  switch (counter) {
    case 0: say(L2b, {}, first / 3, 0); break;
    case 1: say(L2c, L2bSound, second / 3, 0.4f); break;
    case 2: say(L2d, L2bSound, second / 3, 0); break;
    case 3: say(L2e, L2bSound, second * 0.25f, 0); break;
    default: break;
  }
  resumeVoice();
  lipsing(DialoguePrincess5, true);
  co_await waitReal(4);
  show(next5a);
  lipsing(DialoguePrincess5, false);
  // Counted only after the 4 s wait. next5a is hidden during that time, so the number cannot
  // change under a line still being read.
  ++counter;
  // The fourth tap brings counter to 4. next5a, shown just above, is hidden again in the same step
  // and next5b takes its place.
  if (counter > 3) {
    hide(next5a);
    show(next5b);
  }
}

void StoryManager::Next5bClick() {
  hide(next5b);
  lip5->setSprite(ShockLip);
  changeChapter(2, "StartSixth");
}

Sequence StoryManager::StartSixth() {
  co_await waitReal(3);
  swap(fifthPart, SixthPart);
  clearLabels();
  hide(DialoguePrincess5);
  show(Dialogue);
  co_await waitReal(2);
  glide(hand3);
  co_await waitReal(1);
  wordsArray.clear();
  show(Next6);
  pointAt(Indication, {3, 2, 0});
}

void StoryManager::Next6Click() { startSequence(sixAClick(), "sixAClick"); }

Sequence StoryManager::sixAClick() {
  hide(Next6);
  hide(Indication);
  swap(LetterClose, LetterOpen);
  say(kKeyLine, L4Sound, 0, 0);
  // The two lines share L4Sound, each taken as half of it: with a 6 s clip the text changes after
  // 3 s. The second say names no voice, so the clip simply reads on.
  co_await wait(clipLength(L4Sound) * 0.5f);
  clearLabels();
  wordsArray.clear();
  resumeVoice();
  say(kLuckyLine, {}, 0, 0.7f);
  // Runs on its own from the start of the second line and brings Next6b 5 s of game time later.
  startSequence(SixtOn(), "SixtOn");
}

Sequence StoryManager::SixtOn() {
  co_await wait(5);
  hide(Next6);
  show(Next6b);
}

void StoryManager::Next6bClick() {
  hide(Next6b);
  changeChapter(1, "StartSeventh");
}

// A chapter without speech or a button. Its last step starts chapter 8, 5 s after the chapter
// itself began.
Sequence StoryManager::StartSeventh() {
  co_await waitReal(2);
  swap(SixthPart, seventhPart);
  clearLabels();
  hide(Dialogue);
  co_await waitReal(2);
  glide(hand4);
  co_await waitReal(1);
  wordsArray.clear();
  changeChapter(2, "StartEightTh");
}

Sequence StoryManager::StartEightTh() {
  co_await waitReal(3);
  swap(seventhPart, EightPart);
  wordsArray.clear();
  // Asked for right after the swap, so this picture is seen only briefly. The curtain that
  // revealed it is fully open at 3.8 s, and the next one starts closing at 5 s.
  changeChapter(2, "StartNinth");
}

// ---- Chapters 9 to 14 (each runs at most once a visit) -----------------------------------------

Sequence StoryManager::StartNinth() {
  // The guard is set before the first wait, so a second start ends at once even while the first is
  // still waiting. The later chapters do the same with their own numbers.
  if (g == 1) co_return;
  g = 1;
  co_await waitReal(3);
  swap(EightPart, NinthPart);
  // The closed curtain vanishes at once and the castle is seen; its pictures come back once the
  // halves are out again.
  showCurtainPictures(LeftSwitch, RightSwitch, false);
  // The drift is stopped before the camera is placed and resumes 1.5 s later, so the castle is
  // first held still from the chosen spot.
  cameraGlide(false);
  if (Camera* camera = Camera::main()) camera->object().setPosition({-4, 4.5f, -10});
  co_await waitReal(1.5f);
  cameraGlide(true);
  co_await waitReal(5);
  glide(Princess9);
  // The halves were out again about 0.8 s after the swap, and this comes 6.5 s after it, so
  // nothing pops into view.
  showCurtainPictures(LeftSwitch, RightSwitch, true);
  clearLabels();
  hide(DialoguePrincess);
  co_await waitReal(2);
  show(Dialogue);
  co_await waitReal(1);
  wordsArray.clear();
  DialogueText->setText("");
  hide(DialoguePrincess);
  // The first half of L9aSound; Next9aClick2 reads the second. For an 8 s clip the voice pauses
  // after about 4.3 s, and the 4.4 s given to the other line cover the remaining 3.7 s.
  say(l9a, L9aSound, clipLength(L9aSound) * 0.5f, 0.3f);
  co_await waitReal(5);
  show(Next9a);
}

void StoryManager::Next9aClick() {
  hide(Next9a);
  startSequence(Next9aClick2(), "Next9aClick2");
}

Sequence StoryManager::Next9aClick2() {
  clearLabels();
  wordsArray.clear();
  // Continues L9aSound where the first line paused it. The say below passes no voice, so the clip
  // does not start over.
  resumeVoice();
  say(l9b, {}, clipLength(L9aSound) * 0.5f, 0.4f);
  co_await waitReal(4);
  hide(Next9a);
  show(Next9b);
}

void StoryManager::Next9bClick() {
  hide(Next9b);
  changeChapter(2, "StartTenth");
}

Sequence StoryManager::StartTenth() {
  if (f == 1) co_return;
  f = 1;
  co_await waitReal(3);
  swap(NinthPart, tenthPart);
  clearLabels();
  co_await waitReal(0.5f);
  wordsArray.clear();
  // Does the work of say in separate steps, with the box and the portrait shown in between. L7b is
  // spoken first, with L7Sound; L7 follows with L7BSound once the door has opened.
  FillArray(L7b);
  show(Dialogue);
  show(DialoguePrincess);
  startSequence(StartDialogue(L7Sound, 0, 0), "StartDialogue");
  co_await waitReal(4);
  show(next10a);
  pointAt(Indication, {-1, 2, 0});
}

void StoryManager::Next10aClick() {
  hide(Indication);
  startSequence(Next10aClick2(), "Next10aClick2");
}

Sequence StoryManager::Next10aClick2() {
  // next10a stays on view for about 4 s after the tap, until the door has begun to open. Further
  // taps in that time end here instead of replaying the hand and the door.
  if (e == 1) co_return;
  e = 1;
  clearLabels();
  wordsArray.clear();
  playAnimation(hand5);
  co_await waitReal(3);
  playAnimation(door);
  co_await waitReal(1);
  glideTo(DialoguePrincess, PrincessPos.position(), 0.5f).start();
  hide(next10a);
  co_await waitReal(2);
  wordsArray.clear();
  FillArray(L7);
  show(Dialogue);
  show(DialoguePrincess);
  startSequence(StartDialogue(L7BSound, 0, 0), "StartDialogue");
  // The curtain's 7 s leave the line just started time to be heard before the scene changes.
  changeChapter(7, "StartEleventh");
}

Sequence StoryManager::StartEleventh() {
  if (d == 1) co_return;
  d = 1;
  co_await waitReal(8);
  hide(Dialogue);
  clearLabels();
  swap(tenthPart, ElevenththPart);
  hide(DialoguePrincess);
  co_await waitReal(2);
  glide(Princess11);
  co_await waitReal(1.5f);
  // The sound sits on the first door's own object and starts with both door animations. A door
  // without an audio source opens silently.
  if (Ref<AudioSource> creak = CatsleDoor.get<AudioSource>()) creak->play();
  playAnimation(CatsleDoor);
  playAnimation(CatsleDoor2);
  co_await waitReal(1);
  glideTo(Princess11, {1.82f, 2.5f, 0}, 2).start();
  co_await waitReal(1);
  clearLabels();
  show(DialoguePrincess);
  wordsArray.clear();
  FillArray(L8);
  show(Dialogue);
  startSequence(StartDialogue(L8Sound, 0, 0), "StartDialogue");
  // Game time, unlike the real-time waits around it. The lift button comes 6 s after the line
  // starts, whatever the length of L8Sound.
  co_await wait(6);
  show(ElevButton);
}

void StoryManager::ElevClick() {
  hide(ElevButton);
  changeChapter(1, "StartTwelve");
}

Sequence StoryManager::StartTwelve() {
  if (b == 1) co_return;
  b = 1;
  co_await waitReal(2);
  hide(Dialogue);
  swap(ElevenththPart, TwelveththPart);
  hide(DialoguePrincess);
  co_await waitReal(2);
  playAnimation(door2);
  co_await waitReal(0.2f);
  // She walks in and turns round (the negative x mirrors her).
  glideTo(Princess12, {-4.8f, -0.23f, 0}, 3).start();
  Tween::scaleTo(Princess12, {-0.1790745f, 0.1790745f, 1}, 3).ease(Ease::Linear).start();
  // Twice the length of the 3 s walk and turn, so both tweens are finished before Princess12 is
  // replaced by shockPrinces.
  co_await waitReal(6);
  // From here on the portrait stays out of view, well to the right.
  enableAnimator(DialoguePrincess, false);
  hide(DialoguePrincess);
  // The shift is relative to where the portrait stands, so a second run would add another 50; the
  // guard above prevents that. The later show calls make it active again, but out of sight.
  DialoguePrincess.setPosition(DialoguePrincess.position() + Vec3{50, 0, 0});
  hide(Princess12);
  clearLabels();
  wordsArray.clear();
  show(shockPrinces);
  FillArray(kPortraitLine);
  show(Dialogue);
  show(DialoguePrincess);
  startSequence(StartDialogue(L9Sound, 0, 0), "StartDialogue");
  co_await waitReal(4);
  hide(Princess12);
  hide(DialoguePrincess);
  // The second line reads on in L9Sound. The voice may already have been paused at the end of the
  // first line, so it is resumed before the new text is timed.
  resumeVoice();
  say(kSearchLine, {}, 0, 0);
  changeChapter(8, "StartThirteen");
}

// A picture without words: the chapter swaps in at 9 s and asks for the next curtain 3 s after
// that.
Sequence StoryManager::StartThirteen() {
  if (a == 1) co_return;
  a = 1;
  co_await waitReal(9);
  hide(Dialogue);
  swap(TwelveththPart, ThirteenPart);
  hide(DialoguePrincess);
  clearLabels();
  wordsArray.clear();
  changeChapter(3, "StartFourteen");
}

Sequence StoryManager::StartFourteen() {
  if (c == 1) co_return;
  c = 1;
  co_await waitReal(4);
  hide(ThirteenPart);
  // The way out changes here: skipping ends with this chapter, and HomeButton takes over 5 s
  // later.
  hide(skipbtn->object());
  show(fourteenPart);
  hide(DialoguePrincess);
  clearLabels();
  wordsArray.clear();
  FillArray(L91);
  show(Dialogue);
  // Gives the clip's own length, so the text is spread over the whole voice. If the clip is
  // missing this becomes 0, which StartDialogue reads as the current clip's length.
  startSequence(StartDialogue(L10Sound, clipLength(L10Sound), 0), "StartDialogue");
  co_await waitReal(5);
  show(HomeButton);
}

Sequence StoryManager::setSkip() {
  co_await wait(0.4f);
  skipbtn->interactable = true;
}

// ---- Leaving ----------------------------------------------------------------------------------

void StoryManager::Home() {
  // Chapter 1 has long since set game time running when HomeButton appears, so only the voice
  // needs stopping here.
  stopVoice();
  loadScene(std::string(scenes::kLevelSelection));
}

void StoryManager::Skip() {
  // Skip can be tapped in the first half second, while the story is still frozen. Without this the
  // next scene would begin at time scale 0.
  setTimeScale(1);
  stopVoice();
  loadScene(std::string(scenes::kLevelSelection));
}

}  // namespace game
