// Level1Manager: what the room does when it is created and when the scene starts, the dialogue,
// the navigation buttons and the music button. The portrait view and the tool bar are in
// level1_manager_portrait.cpp.
#include "game/room/level1_manager.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/engine.h"
#include "engine/core/registry_impl.h"
#include "engine/physics/body2d.h"
#include "engine/platform/log.h"
#include "engine/store/kv_store.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "game/audio/sound_manager.h"
#include "game/common/ad_service_types.h"
#include "game/common/object_lookup.h"
#include "game/common/utf8_text.h"
#include "game/common/progress_keys.h"
#include "game/common/scene_names.h"
#include "game/shell/sound_manager2.h"

namespace game {

using namespace engine;

// Several of these fields are replaced at run time: onCreate sets loadCtrl and FlowEffect and
// empties Circles, and onFirstFrame sets sceneName, Loading, NextButtonLevel, doneButton,
// PuzzleButton, Dialogue and the three labels, so what a scene stores for them does not last. The
// method names matter too: showGrid, StartDialogue, LoadSelection and LoadSelection2 are also the
// names their sequences are started under.
void Level1Manager::describe(TypeBuilder<Level1Manager>& t) {
  t.field("Magnifierbg", &Level1Manager::Magnifierbg)
      .field("MagnifierbgPos", &Level1Manager::MagnifierbgPos)
      .field("DialogueText", &Level1Manager::DialogueText)
      .field("DialogueText2", &Level1Manager::DialogueText2)
      .field("DialogueText3", &Level1Manager::DialogueText3)
      .field("loadCtrl", &Level1Manager::loadCtrl)
      .field("NextButtonLevel", &Level1Manager::NextButtonLevel)
      .field("PuzzleButton", &Level1Manager::PuzzleButton)
      .field("ShaddedSprites", &Level1Manager::ShaddedSprites)
      .field("ActualSprites", &Level1Manager::ActualSprites)
      .field("PuzzleImages", &Level1Manager::PuzzleImages)
      .field("Loading", &Level1Manager::Loading)
      .field("sceneName", &Level1Manager::sceneName)
      .field("StarEffect", &Level1Manager::StarEffect)
      .field("HiddenCounter", &Level1Manager::HiddenCounter)
      .field("counter", &Level1Manager::counter)
      .field("isPuzzleComplete", &Level1Manager::isPuzzleComplete)
      .field("LeftSwitch", &Level1Manager::LeftSwitch)
      .field("RightSwitch", &Level1Manager::RightSwitch)
      .field("puzzleWorking", &Level1Manager::puzzleWorking)
      .field("Counting", &Level1Manager::Counting)
      .field("GridPos", &Level1Manager::GridPos)
      .field("Grid", &Level1Manager::Grid)
      .field("GridButtons", &Level1Manager::GridButtons)
      .field("GridButtonsPos", &Level1Manager::GridButtonsPos)
      .field("DustBin", &Level1Manager::DustBin)
      .field("Binitems", &Level1Manager::Binitems)
      .field("SpeakingSound", &Level1Manager::SpeakingSound)
      .field("FullScreenEffect", &Level1Manager::FullScreenEffect)
      .field("Tools", &Level1Manager::Tools)
      .field("intList", &Level1Manager::intList)
      .field("Circles", &Level1Manager::Circles)
      .field("BinCounter", &Level1Manager::BinCounter)
      .field("InnerBinItem", &Level1Manager::InnerBinItem)
      .field("Dusts", &Level1Manager::Dusts)
      .field("NumberOfItems", &Level1Manager::NumberOfItems)
      .field("statusSlider", &Level1Manager::statusSlider)
      .field("fillValue", &Level1Manager::fillValue)
      .field("SliderSpeed", &Level1Manager::SliderSpeed)
      .field("alphaValue", &Level1Manager::alphaValue)
      .field("cl", &Level1Manager::cl)
      .field("dustCounter", &Level1Manager::dustCounter)
      .field("BarFinalVaue", &Level1Manager::BarFinalVaue)
      .field("Waters", &Level1Manager::Waters)
      .field("dustLimit", &Level1Manager::dustLimit)
      .field("FirstDialogue", &Level1Manager::FirstDialogue)
      .field("FirstDialogue2", &Level1Manager::FirstDialogue2)
      .field("Dialogue", &Level1Manager::Dialogue)
      .field("Indication", &Level1Manager::Indication)
      .field("GardenTool", &Level1Manager::GardenTool)
      .field("isLib", &Level1Manager::isLib)
      .field("BinCounter1", &Level1Manager::BinCounter1)
      .field("InnerBinItem1", &Level1Manager::InnerBinItem1)
      .field("GardenBox", &Level1Manager::GardenBox)
      .field("chair", &Level1Manager::chair)
      .field("chairShadow", &Level1Manager::chairShadow)
      .field("StatueShadow", &Level1Manager::StatueShadow)
      .field("Statue", &Level1Manager::Statue)
      .field("flower", &Level1Manager::flower)
      .field("flowerShadow", &Level1Manager::flowerShadow)
      .field("VaseFlowers", &Level1Manager::VaseFlowers)
      .field("tool1", &Level1Manager::tool1)
      .field("tool2", &Level1Manager::tool2)
      .field("tool3", &Level1Manager::tool3)
      .field("VaseFlowerShadow1", &Level1Manager::VaseFlowerShadow1)
      .field("VaseFlowerShadow2", &Level1Manager::VaseFlowerShadow2)
      .field("VaseFlowerShadow3", &Level1Manager::VaseFlowerShadow3)
      .field("VaseFlowerShadow4", &Level1Manager::VaseFlowerShadow4)
      .field("vaseFlowerCounter", &Level1Manager::vaseFlowerCounter)
      .field("GridButtons1", &Level1Manager::GridButtons1)
      .field("GridButtonsPos1", &Level1Manager::GridButtonsPos1)
      .field("DecoGrid", &Level1Manager::DecoGrid)
      .field("SubGrids", &Level1Manager::SubGrids)
      .field("Table", &Level1Manager::Table)
      .field("fountain", &Level1Manager::fountain)
      .field("floor", &Level1Manager::floor)
      .field("Bench1", &Level1Manager::Bench1)
      .field("Bench2", &Level1Manager::Bench2)
      .field("chair1", &Level1Manager::chair1)
      .field("chair2", &Level1Manager::chair2)
      .field("Glow", &Level1Manager::Glow)
      .field("simple", &Level1Manager::simple)
      .field("DoubleDialogue", &Level1Manager::DoubleDialogue)
      .field("FlowEffect", &Level1Manager::FlowEffect)
      .field("SoundOn", &Level1Manager::SoundOn)
      .field("SoundOff", &Level1Manager::SoundOff)
      .field("isSound", &Level1Manager::isSound)
      .field("wordsArray", &Level1Manager::wordsArray)
      .field("Audio", &Level1Manager::Audio)
      .field("Time1", &Level1Manager::Time1)
      .field("Time2", &Level1Manager::Time2)
      .field("Time3", &Level1Manager::Time3)
      .field("Coin1", &Level1Manager::Coin1)
      .field("Coin2", &Level1Manager::Coin2)
      .field("Coin3", &Level1Manager::Coin3)
      .field("GameDonePop", &Level1Manager::GameDonePop)
      .field("Portrait", &Level1Manager::Portrait)
      .field("doneButton", &Level1Manager::doneButton)
      .method("FillArray", &Level1Manager::FillArray)
      .method("StartDialogue", &Level1Manager::StartDialogue)
      .method("ToBedRoom", &Level1Manager::ToBedRoom)
      .method("ToLivingRoom", &Level1Manager::ToLivingRoom)
      .method("ToKitchen", &Level1Manager::ToKitchen)
      .method("ToLibrary", &Level1Manager::ToLibrary)
      .method("ToWashRoom", &Level1Manager::ToWashRoom)
      .method("ToDiningRoom", &Level1Manager::ToDiningRoom)
      .method("Garden", &Level1Manager::Garden)
      .method("GoToNextLevel", &Level1Manager::GoToNextLevel)
      .method("ToLevelSelection", &Level1Manager::ToLevelSelection)
      .method("home", &Level1Manager::home)
      .method("LoadLevel", &Level1Manager::LoadLevel)
      .method("LoadSelection", &Level1Manager::LoadSelection)
      .method("LoadSelection2", &Level1Manager::LoadSelection2)
      .method("SoundSwitch", &Level1Manager::SoundSwitch)
      .method("showGrid", &Level1Manager::showGrid)
      .method("PuzzleOn", &Level1Manager::PuzzleOn)
      .method("PuzzleOff", &Level1Manager::PuzzleOff)
      .method("ApplyGlow", &Level1Manager::ApplyGlow)
      .method("Founded", &Level1Manager::Founded)
      .method("DestroyHidden", &Level1Manager::DestroyHidden)
      .method("PiecesCounter", &Level1Manager::PiecesCounter)
      .method("f1", &Level1Manager::f1)
      .method("f2", &Level1Manager::f2)
      .method("Bin", &Level1Manager::Bin)
      .method("GridDissappear", &Level1Manager::GridDissappear)
      .method("BinDelay", &Level1Manager::BinDelay)
      .method("BinDelay1", &Level1Manager::BinDelay1)
      .method("DisapperaGrid", &Level1Manager::DisapperaGrid)
      .method("stopCircles2", &Level1Manager::stopCircles2)
      .method("ShowCirclesAgain2", &Level1Manager::ShowCirclesAgain2)
      .method("stopCircles", &Level1Manager::stopCircles)
      .method("ShowCirclesAgain", &Level1Manager::ShowCirclesAgain)
      .method("statueDelay", &Level1Manager::statueDelay)
      .method("chairCollide", &Level1Manager::chairCollide)
      .method("statueCollide", &Level1Manager::statueCollide)
      .method("flowerCollide", &Level1Manager::flowerCollide)
      .method("VaseflowerCollide", &Level1Manager::VaseflowerCollide)
      .method("showDecoGrid", &Level1Manager::showDecoGrid)
      .method("showSubGrid", &Level1Manager::showSubGrid)
      .method("TickClick", &Level1Manager::TickClick)
      .method("changetable", &Level1Manager::changetable)
      .method("changeFountain", &Level1Manager::changeFountain)
      .method("changeFloor", &Level1Manager::changeFloor)
      .method("changeBench", &Level1Manager::changeBench)
      .method("changeChair", &Level1Manager::changeChair)
      .method("changeSprite", &Level1Manager::changeSprite)
      .method("changeSprite1", &Level1Manager::changeSprite1)
      .method("changeSprite2", &Level1Manager::changeSprite2)
      .method("GameDone", &Level1Manager::GameDone)
      .method("gd", &Level1Manager::gd);
}
ENGINE_REGISTER(Level1Manager)

namespace {

// A weightless 2D body on `object`, added when it has none.
void makeWeightlessBody(SceneObject object) {
  Ref<Body2D> body = object.get<Body2D>();
  if (!body) body = object.add<Body2D>();
  // Set on a body that was already there as well, so a gravity value from the scene does not make
  // the object fall.
  body->setGravityScale(0);
}

}  // namespace

// ---- Creation and set-up -----------------------------------------------------------------

void Level1Manager::onCreate() {
  RoomController::onCreate();
  // Tools and pieces reach the room through Instance and test that it is alive first, so contacts
  // and presses are reported here only once this is set.
  Instance = Ref<Level1Manager>(this);
  loadCtrl = findFirstOfType<LoadSceneControl>();
  if (SoundManager::Instance.alive() && SoundManager::Instance->bgSound) SoundManager::Instance->bgSound->stop();
  Circles.clear();
  FlowEffect = Grid.child(0);
  // Trigger contacts need a body on one side of the pair, so child 0 of the magnifier panel gets
  // one here. Zero gravity keeps it where drags and tweens put it.
  makeWeightlessBody(Magnifierbg.child(0));
}

// The steps depend on each other: sceneName is read before the garden test and the finished-room
// test, and the labels are looked up before their box is hidden. Many parts are found by position.
// Under DialogueCanvas, child 2 is the dialogue box and child 3 the portrait button; inside the
// box, children 2, 3 and 4 carry the text labels. Reordering them in the scene binds the wrong
// objects or none.
void Level1Manager::onFirstFrame() {
  // 1. The room was entered.
  store().setInt(progress::kRoomEntered.name, progress::kFlagSet);
  // 2. The magnifier slides in.
  Tween::moveTo(Magnifierbg, MagnifierbgPos, 1.0f).ease(Ease::OutBounce).start();
  // 3. The dialogue panel; the badge shows no piece found.
  SceneObject panel = find("DialogueCanvas");
  HiddenCounter.get<Image>()->setSprite(Counting.at(0));
  // 4. The next-level button waits for the decoration, and so does the completion button, which
  // may wait inactive in the scene.
  NextButtonLevel = find("nextLevelButton");
  // This lasts only until step 9, which shows the button again in every scene but "Garden". There
  // it stays hidden when the set-up ends.
  NextButtonLevel.setActive(false);
  doneButton = findEvenInactive("doneButton");
  if (doneButton)
    doneButton.setActive(false);
  else
    log::error("Level1Manager: no \"doneButton\" in \"" + activeSceneName() + "\"; the room cannot show its reward card");
  // 5. The portrait button opens the portrait; the portrait's close button closes it.
  PuzzleButton = panel.child(3);
  // The listeners hold this reference instead of a bare this: a click that comes after the
  // controller is gone finds it empty and does nothing.
  Ref<Level1Manager> self(this);
  if (Ref<Button> open = PuzzleButton.get<Button>()) {
    open->addListener([self] {
      if (self) self->PuzzleOn();
    });
    open->interactable = true;
  }
  // The close button is child 1 of puzzleWorking. If that object has no Button, no listener is
  // added and the set-up goes on.
  if (Ref<Button> close = puzzleWorking.child(1).get<Button>()) {
    close->addListener([self] {
      if (self) self->PuzzleOff();
    });
  }
  PuzzleButton.setActive(true);
  // 6.
  sceneName = activeSceneName();
  // 7. The dialogue box and its three labels, hidden until a line is spoken.
  Dialogue = panel.child(2);
  DialogueText = Dialogue.child(2).get<Text>();
  DialogueText2 = Dialogue.child(3).get<Text>();
  DialogueText3 = Dialogue.child(4).get<Text>();
  Dialogue.setActive(false);
  // 8. The tip, the HUD totals and the music.
  if (SoundManager2::Instance.alive()) SoundManager2::Instance->TipActive();
  // 9. In the garden the next-level button comes later.
  NextButtonLevel.setActive(sceneName != "Garden");
  // 10.
  Loading = false;
  // 11. The banner, only when an ad service exists.
  callFirstOfType(kAdsServiceType, "ShowBannerAd");
  // 12.
  panel.child(0).setActive(true);
  panel.child(1).setActive(true);
  // 13. and 14. The portrait as the store has it.
  restorePortrait();
  showProgressMarks();
  // 15. A finished room opens at the tool bar.
  if (store().getInt(sceneName, progress::kRoomFlagDefault) == progress::kFlagSet) startSequence(showGrid(), "showGrid");
}

// ---- Dialogue ------------------------------------------------------------------------------

int Level1Manager::roomCase(const std::string& scene) {
  // The map is built on the first call and gives each scene its position in scenes::kRooms,
  // counted from 0. roomVoice switches on that number, so inserting or moving a room in the list
  // shifts the voices unless the cases there are changed with it. A scene outside the list gives
  // -1.
  static std::unordered_map<std::string, int> cases = [] {
    std::unordered_map<std::string, int> m;
    m.reserve(scenes::kRooms.size());
    for (std::size_t i = 0; i < scenes::kRooms.size(); ++i) m.emplace(scenes::kRooms[i], static_cast<int>(i));
    return m;
  }();
  auto it = cases.find(scene);
  return it == cases.end() ? -1 : it->second;
}

// DialogueNumber 0 picks the room's first voice, any other number its second. The result is empty
// when there is no SoundManager2 or the scene has no case; StartDialogue then plays nothing and
// keeps the line up for the hold time only.
Ref<AudioSource> Level1Manager::roomVoice(int DialogueNumber) const {
  if (!SoundManager2::Instance.alive()) return {};
  const SoundManager2& hud = *SoundManager2::Instance;
  const bool first = DialogueNumber == 0;
  switch (roomCase(sceneName)) {
    case 0: return first ? hud.terraceFirst : hud.terraceSecond;
    case 1: return first ? hud.LivingFirst : hud.LivingSecond;
    case 2: return first ? hud.BedRoomFirst : hud.BedRoomSecond;
    case 3: return first ? hud.LibFirst : hud.LibSecond;
    case 4: return first ? hud.DinFirst : hud.DinSecond;
    case 5: return first ? hud.KitchenFirst : hud.KitchenSecond;
    case 6: return first ? hud.washRoomFirst : hud.washRoomSecond;
    case 7: return first ? hud.GardenFirst : hud.GardenSecond;
    default: return {};
  }
}

// The whole line appears on the labels at once. wordsArray does not reveal it letter by letter; it
// gives StartDialogue the number of characters to spread its waits over. With isLib set, the
// second and third labels stay blank. The text is split by UTF-8 character, so a two-byte letter
// counts as one entry, not two.
void Level1Manager::FillArray(std::string tempArray) {
  wordsArray.clear();
  DialogueText->setText("");
  DialogueText2->setText("");
  DialogueText3->setText("");
  DialogueText->setText(tempArray);
  if (!isLib) {
    DialogueText2->setText(tempArray);
    DialogueText3->setText(tempArray);
  }
  wordsArray = utf8Characters(tempArray);
}

// Expects wordsArray to be filled and the box to be shown already, as speakLine does. It starts
// the voice, waits through the clip, holds the line a moment, then blanks the labels, hides the
// box and empties wordsArray.
Sequence Level1Manager::StartDialogue(int DialogueNumber) {
  // 1. The room's voice; its clip times the line.
  Ref<AudioSource> voice = roomVoice(DialogueNumber);
  // A null Audio and an empty clip are both logged below, but the sequence still runs to its end,
  // so the box does not stay open.
  Audio = voice ? voice->clip() : nullptr;
  if (voice) voice->play();
  if (!Audio || Audio->isEmpty())
    log::error("Level1Manager: no voice clip for line " + std::to_string(DialogueNumber) + " in \"" + sceneName +
               "\"; the line stays up 1.2 s");
  // 2. and 3. One wait per character, together the clip's length. Each wait runs to its own
  // point on a line from the start, so the frame step's rounding does not add up over a long line.
  const std::size_t characters = wordsArray.size();
  // An empty line skips the loop, which also avoids a division by zero, and goes straight to the
  // hold.
  if (characters > 0) {
    // For a 3 s clip and 60 characters, delay is 0.05 s: the first wait ends at start + 0.05 and
    // the last at start + 3. With no clip, delay is 0, so each point has already been reached and
    // the loop takes no time.
    const double delay = (Audio ? Audio->exactLengthSeconds() : 0.0) / static_cast<double>(characters);
    const double start = time().gameTime;
    // Counting from 1 puts the last point at the clip's end; counting from 0 would finish one
    // delay early.
    for (std::size_t i = 1; i <= characters; ++i) {
      // A point already passed (a clip shorter than a frame per character) costs no frame.
      const double left = start + delay * static_cast<double>(i) - time().gameTime;
      if (left > 0) co_await wait(static_cast<float>(left));
    }
  }
  // 4. and 5. A moment to finish reading, then the box goes.
  co_await wait(kLineHoldSeconds);
  DialogueText->setText("");
  DialogueText2->setText("");
  DialogueText3->setText("");
  Dialogue.setActive(false);
  wordsArray.clear();
}

// The labels and wordsArray are filled first and the sequence is started last, because
// StartDialogue takes its character count from wordsArray. DialogueNumber chooses only the voice,
// while the text shown is the line passed in, so the caller has to pair the two.
void Level1Manager::speakLine(const std::string& line, int DialogueNumber) {
  FirstDialogue = line;
  DialogueText->setText("");
  DialogueText2->setText("");
  DialogueText3->setText("");
  Dialogue.setActive(true);
  wordsArray.clear();
  FillArray(FirstDialogue);
  startSequence(StartDialogue(DialogueNumber), "StartDialogue");
}

// ---- Navigation and music --------------------------------------------------------------------

void Level1Manager::changeScene(const std::string& target) {
  // The HUD timer carries this visit's time over; it is overwritten, never added up.
  store().setFloat(progress::kCarriedTime.name, static_cast<float>(time().timeSinceSceneLoad()));
  Loading = true;
  if (!loadCtrl) {
    log::error("Level1Manager: no scene loader in \"" + sceneName + "\"; cannot change to \"" + target + "\"");
    return;
  }
  loadCtrl->LoadScene(target);
}

// These seven differ only in the scene name they pass. They go through changeScene, so the visit's
// time is stored and the scene loader is used, unlike home and LoadLevel.
void Level1Manager::ToBedRoom() { changeScene("BedRoom"); }
void Level1Manager::ToLivingRoom() { changeScene("LivingRoom"); }
void Level1Manager::ToKitchen() { changeScene("Kitchen"); }
void Level1Manager::ToLibrary() { changeScene("Library"); }
void Level1Manager::ToWashRoom() { changeScene("WashRoom"); }
void Level1Manager::ToDiningRoom() { changeScene("DiningRoom"); }
void Level1Manager::Garden() { changeScene("Garden"); }

// Follows the order of scenes::kRooms: the room at position 2 leads to the one at position 3. The
// last room and a scene outside the list both lead to the level selection. The test for a scene
// not found has to come first, since stepping past the end iterator is not allowed.
std::string_view Level1Manager::nextLevelAfter(std::string_view scene) {
  const auto room = std::find(scenes::kRooms.begin(), scenes::kRooms.end(), scene);
  if (room == scenes::kRooms.end() || room + 1 == scenes::kRooms.end()) return scenes::kLevelSelection;
  return *(room + 1);
}

void Level1Manager::GoToNextLevel() { changeScene(std::string(nextLevelAfter(sceneName))); }
void Level1Manager::ToLevelSelection() { changeScene(std::string(scenes::kLevelSelection)); }

// Hides the portrait button and deactivates the HUD at once, then closes the covers and loads the
// level selection. LoadSelection2 repeats the first two steps, since LoadLevel reaches it without
// passing through here.
void Level1Manager::home() {
  PuzzleButton.setActive(false);
  if (SoundManager2::Instance.alive()) SoundManager2::Instance->Deactivate();
  startSequence(LoadSelection(), "LoadSelection");
}

void Level1Manager::LoadLevel(std::string SceneName1) {
  startSequence(LoadSelection2(std::move(SceneName1)), "LoadSelection2");
}

// The covers slide to mirrored x positions, the left one to the negative side. LoadSelection2
// waits longer than their 0.5 s, so a longer slide here needs a longer wait there.
void Level1Manager::closeCovers() {
  Tween::moveTo(LeftSwitch, Vec3{-kCoverClosedX, 0, 0}, 0.5f).start();
  Tween::moveTo(RightSwitch, Vec3{kCoverClosedX, 0, 0}, 0.5f).start();
}

// Not a sequence body itself: it hands back the one LoadSelection2 creates, so starting it runs
// those steps.
Sequence Level1Manager::LoadSelection() {
  return LoadSelection2(std::string(scenes::kLevelSelection));
}

// SceneName has to be passed by value: the sequence keeps its own copy across the wait, while a
// reference to the temporary made in LoadSelection would be dangling by then.
Sequence Level1Manager::LoadSelection2(std::string SceneName) {
  if (PuzzleButton) PuzzleButton.setActive(false);
  if (SoundManager2::Instance.alive()) SoundManager2::Instance->Deactivate();
  closeCovers();
  // The covers need 0.5 s, which leaves 0.2 s with them closed before the scene is replaced.
  co_await wait(0.7f);
  // Straight through the engine: no loading panel, no advert, and the time is not carried.
  loadScene(SceneName);
}

// Empty when there is no event system or nothing is selected, so the caller has to test the result
// before using it.
SceneObject Level1Manager::pressedButton() {
  EventSystem* events = EventSystem::current();
  return events ? events->currentSelected() : SceneObject{};
}

// isSound tells what the next press does, not what is playing. With it false, a press shows
// SoundOff, stops the music and sets it true; the press after that shows SoundOn, plays the music
// and sets it false again. The picture and the music are handled separately, so if one is missing
// the other still changes, and the flag flips in either case.
void Level1Manager::SoundSwitch() {
  SceneObject button = pressedButton();
  Ref<Image> image = button ? button.get<Image>() : Ref<Image>{};
  Ref<AudioSource> music = SoundManager::Instance.alive() ? SoundManager::Instance->bgSound : Ref<AudioSource>{};
  if (isSound) {
    if (image) image->setSprite(SoundOn);
    if (music) music->play();
  } else {
    if (image) image->setSprite(SoundOff);
    if (music) music->stop();
  }
  isSound = !isSound;
}

}  // namespace game
