// The room controller: the set-up a room opens with, the portrait restored from the store, the
// dialogue's timing, the navigation buttons and the music button. Buttons are tapped as a player
// taps them; the dialogue is spoken by calling it, as the cleaning stages do.
#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/store/kv_store.h"
#include "engine/testing/harness.h"
#include "engine/testing/stand_in_content.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/audio/sound_manager.h"
#include "game/room/level1_manager.h"
#include "game/shell/sound_manager2.h"
#include "game/common/room_controller.h"

namespace {

using engine::SceneObject;
using engine::testing::Harness;
using game::Level1Manager;

// The game's content with the terrace and the room selection, and a bare stand-in scene for
// every other room, so a navigation button's scene change can be seen to happen.
const engine::testing::StandInContent& roomContent() {
  static const engine::testing::StandInContent content(
      CB_CONTENT_DIR, {.real = {"Terrace", "LevelSelection"},
                       .standIns = {"LivingRoom", "BedRoom", "Library", "DiningRoom", "Kitchen", "WashRoom", "Garden"}});
  return content;
}

// A harness on that content; enter() loads the terrace (after any store entries a test sets).
class RoomTest : public ::testing::Test {
 protected:
  Level1Manager& enter(double seconds, const char* scene = "Terrace") {
    EXPECT_TRUE(h.loadScene(scene));
    h.advance(seconds);
    EXPECT_TRUE(Level1Manager::Instance.alive());
    return *Level1Manager::Instance;
  }
  Harness h{roomContent().options()};
};
using RoomSetUp = RoomTest;
using RoomDialogue = RoomTest;
using RoomNavigation = RoomTest;

// A bare room on the skeleton, loaded under `sceneName`.
std::string bareRoom() { return engine::testing::standInScene(R"({"prefab": "Room"})"); }

std::string spriteName(SceneObject object) { return object.get<engine::Image>()->spriteName(); }

void expectNear(SceneObject object, engine::Vec3 expected) {
  engine::Vec3 p = object.position();
  EXPECT_NEAR(p.x, expected.x, 1e-3) << object.name();
  EXPECT_NEAR(p.y, expected.y, 1e-3) << object.name();
}

TEST_F(RoomSetUp, TheTerraceOpensWithTheMagnifierAtItsMarkerTheHudShownAndTheRoomMarkedEntered) {
  Level1Manager& room = enter(1.2);  // the magnifier's slide takes 1 s
  expectNear(room.Magnifierbg, room.MagnifierbgPos.position());
  EXPECT_EQ(h.store().getInt("a", 0), 1);
  ASSERT_TRUE(game::SoundManager2::Instance.alive());
  EXPECT_TRUE(game::SoundManager2::Instance->Tip.activeInScene());
  EXPECT_TRUE(game::SoundManager2::Instance->TotalTime.activeInScene());
  EXPECT_TRUE(game::SoundManager2::Instance->TotalCoins.activeInScene());
  // The panel's button groups are up, the dialogue box waits for a line, the next-level button shows.
  SceneObject panel = h.find("DialogueCanvas");
  EXPECT_TRUE(panel.child(0).activeFlag());
  EXPECT_TRUE(panel.child(1).activeFlag());
  EXPECT_FALSE(room.Dialogue.activeFlag());
  EXPECT_EQ(room.DialogueText.object(), room.Dialogue.child(2));
  EXPECT_TRUE(room.NextButtonLevel.activeFlag());
  EXPECT_EQ(room.sceneName, "Terrace");
  EXPECT_FALSE(room.Loading);
  EXPECT_EQ(spriteName(room.HiddenCounter), "room_count_0");
  // The magnifier takes part in contacts without falling.
  expectNear(room.Magnifierbg.child(0), room.Magnifierbg.position() + engine::Vec3{0, 0.1f, 0});
  // The loader and the HUD see it as the room in play.
  ASSERT_TRUE(game::RoomController::InPlay == game::Level1Manager::Instance);
  EXPECT_EQ(game::RoomController::InPlay->portraitButton(), room.PuzzleButton);
  EXPECT_EQ(room.PuzzleButton, panel.child(3));
}

TEST_F(RoomSetUp, TheGardenHidesTheNextLevelButtonAndOtherRoomsShowIt) {
  struct Case {
    const char* scene;
    bool shown;
  };
  for (Case c : {Case{"Garden", false}, Case{"Kitchen", true}}) {
    Harness h;
    ASSERT_TRUE(h.loadSceneText(bareRoom(), c.scene));
    h.frames(2);
    EXPECT_EQ(Level1Manager::Instance->NextButtonLevel.activeFlag(), c.shown) << c.scene;
  }
}

TEST_F(RoomSetUp, ThePortraitShowsThePlacedPiecesAndOneMarkPerFinishedRoom) {
  h.store().setInt("portrait_piece_02", 1);
  h.store().setInt("portrait_piece_31", 1);
  h.store().setInt("portrait_piece_04", 7);  // neither placed nor missing: the slot keeps its picture
  h.store().setInt("SliderVal", 2);
  Level1Manager& room = enter(2 / 60.0);
  ASSERT_EQ(room.PuzzleImages.size(), 32u);
  ASSERT_EQ(room.ShaddedSprites.size(), 32u);
  for (int i = 0; i < 32; ++i) {
    const std::string name = room.PuzzleImages[i].object().name();
    const bool placed = name == "portrait_piece_02" || name == "portrait_piece_31";
    EXPECT_EQ(room.PuzzleImages[i]->spriteName(), placed ? name : "portrait_shade_" + name.substr(15)) << name;
  }
  SceneObject marks = room.puzzleWorking.child(2);
  EXPECT_TRUE(marks.child(0).activeFlag());
  EXPECT_TRUE(marks.child(1).activeFlag());
  EXPECT_FALSE(marks.child(2).activeFlag());
}

TEST_F(RoomSetUp, MoreFinishedRoomsThanMarksIsLoggedAndTheSetUpGoesOn) {
  h.store().setInt("SliderVal", 9);  // eight marks
  h.store().setInt("Terrace", 1);
  Level1Manager& room = enter(2 / 60.0);
  EXPECT_TRUE(h.logContains("Level1Manager: portrait marks"));
  // What comes after the marks still ran: the finished room reopens at the tool bar.
  EXPECT_TRUE(room.isSequenceRunning("showGrid"));
}

TEST_F(RoomSetUp, AFinishedRoomSkipsTheSearchAndBringsInTheToolBar) {
  h.store().setInt("Terrace", 1);
  Level1Manager& room = enter(2.0);
  expectNear(room.Grid, room.GridPos.position());
  EXPECT_FALSE(room.Magnifierbg.activeFlag());
  EXPECT_FALSE(room.puzzleWorking.activeFlag());
  EXPECT_EQ(spriteName(room.HiddenCounter), "room_count_4");
  EXPECT_TRUE(room.PuzzleButton.activeFlag());
  EXPECT_EQ(h.store().getInt("a", 0), 1);
}

TEST_F(RoomSetUp, ThePortraitButtonOpensThePortraitAndItsCloseButtonClosesIt) {
  Level1Manager& room = enter(0.5);
  SceneObject totals = game::SoundManager2::Instance->TotalCoins;

  h.tap("Room/DialogueCanvas/PuzzleButton");  // connected by the set-up, not by the scene
  EXPECT_TRUE(room.puzzleWorking.activeFlag());
  EXPECT_TRUE(room.puzzleWorking.child(1).activeFlag());
  EXPECT_FALSE(room.PuzzleButton.get<engine::Image>()->enabled());
  EXPECT_FALSE(totals.activeFlag());
  EXPECT_FALSE(room.puzzleWorking.child(0).child(3).activeFlag());  // loose pieces wait for the search

  h.tap("Room/PuzzleCanvas/CloseButton");
  EXPECT_FALSE(room.puzzleWorking.activeFlag());
  EXPECT_TRUE(room.PuzzleButton.get<engine::Image>()->enabled());
  EXPECT_TRUE(totals.activeFlag());
}

// ---- Dialogue -----------------------------------------------------------------------------

// A silent clip of `seconds`.
engine::ClipRef clipOf(float seconds) {
  return engine::AudioClip::create("test_voice", 1000, 1, std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 1000)));
}

TEST_F(RoomDialogue, AFortyCharacterLineWithAFourSecondClipStaysUpForFivePointTwoSeconds) {
  Level1Manager& room = enter(2 / 60.0);
  game::SoundManager2::Instance->terraceFirst->setClip(clipOf(4.0f));

  const std::string line = "It’s a sunny day on the terrace, hooray!";  // 40 characters, 42 bytes
  room.speakLine(line, 0);
  EXPECT_EQ(room.wordsArray.size(), 40u);
  EXPECT_EQ(room.wordsArray[2], "’");
  for (const auto& label : {room.DialogueText, room.DialogueText2, room.DialogueText3}) EXPECT_EQ(label->getText(), line);
  EXPECT_TRUE(room.Dialogue.activeFlag());
  EXPECT_TRUE(game::SoundManager2::Instance->terraceFirst->isPlaying());

  h.advance(5.1);
  EXPECT_TRUE(room.Dialogue.activeFlag());
  EXPECT_EQ(room.DialogueText->getText(), line);
  h.advance(0.2);
  EXPECT_FALSE(room.Dialogue.activeFlag());
  EXPECT_EQ(room.DialogueText->getText(), "");
  EXPECT_TRUE(room.wordsArray.empty());
}

TEST_F(RoomDialogue, TheSecondVoiceTimesOtherLinesAndTheLibraryFlagKeepsTheLineOnTheFirstLabel) {
  Level1Manager& room = enter(2 / 60.0);
  game::SoundManager2::Instance->terraceFirst->setClip(clipOf(4.0f));
  game::SoundManager2::Instance->terraceSecond->setClip(clipOf(1.0f));

  room.isLib = true;
  room.speakLine("These books.", 1);
  EXPECT_EQ(room.DialogueText->getText(), "These books.");
  EXPECT_EQ(room.DialogueText2->getText(), "");
  EXPECT_EQ(room.DialogueText3->getText(), "");
  EXPECT_EQ(room.Audio, game::SoundManager2::Instance->terraceSecond->clip());
  h.advance(2.3);  // 1 s clip + 1.2 s
  EXPECT_FALSE(room.Dialogue.activeFlag());
}

TEST_F(RoomDialogue, ALineWithoutAVoiceClipIsLoggedAndStaysUpOnlyTheReadingPause) {
  Level1Manager& room = enter(2 / 60.0);
  game::SoundManager2::Instance->terraceFirst->setClip(nullptr);  // a HUD made before the room's voices

  room.speakLine("Finally! It’s clean and it already looks better!", 0);
  EXPECT_TRUE(h.logContains("no voice clip for line 0 in \"Terrace\""));
  h.advance(1.1);
  EXPECT_TRUE(room.Dialogue.activeFlag());
  h.advance(0.2);
  EXPECT_FALSE(room.Dialogue.activeFlag());
}

// ---- Navigation and music -------------------------------------------------------------------

TEST_F(RoomNavigation, EachRoomButtonCarriesTheVisitTimeAndChangesThroughTheLoader) {
  struct Case {
    const char* button;
    const char* target;
  };
  const Case cases[] = {{"RoomButtons/ToLivingRoom", "LivingRoom"}, {"RoomButtons/ToBedRoom", "BedRoom"},
                        {"RoomButtons/ToLibrary", "Library"},       {"RoomButtons/ToDiningRoom", "DiningRoom"},
                        {"RoomButtons/ToKitchen", "Kitchen"},       {"RoomButtons/ToWashRoom", "WashRoom"},
                        {"RoomButtons/ToGarden", "Garden"},         {"nextLevelButton", "LivingRoom"}};
  for (const Case& c : cases) {
    Harness h(roomContent().options());
    h.store().setFloat("s", 100.0f);
    ASSERT_TRUE(h.loadScene("Terrace"));
    h.advance(2.0);
    h.tap(std::string("Room/DialogueCanvas/") + c.button);
    // Overwritten with this visit's time, not added to the carried one.
    EXPECT_NEAR(h.store().getFloat("s", -1), 2.0f, 0.2f) << c.button;
    EXPECT_TRUE(Level1Manager::Instance->Loading) << c.button;
    // The loader hides the panel's button groups and changes after its advert break (5 s, then
    // the promotion panel's button) and its delay.
    EXPECT_FALSE(h.find("DialogueCanvas").child(0).activeFlag()) << c.button;
    h.advance(5.1);
    h.tap("Room/Promo/PromoPanel/ContinueButton");
    h.advance(0.6);
    EXPECT_EQ(h.engine().sceneName(), c.target) << c.button;
  }
}

TEST_F(RoomNavigation, TheNextLevelButtonLeadsOnInTheSelectionsOrderAndTheCardBackToTheSelection) {
  struct Case {
    const char* scene;
    void (Level1Manager::*button)();
    const char* target;
  };
  const Case cases[] = {{"Terrace", &Level1Manager::GoToNextLevel, "LivingRoom"},
                        {"LivingRoom", &Level1Manager::GoToNextLevel, "BedRoom"},
                        {"BedRoom", &Level1Manager::GoToNextLevel, "Library"},
                        {"Library", &Level1Manager::GoToNextLevel, "DiningRoom"},
                        {"DiningRoom", &Level1Manager::GoToNextLevel, "Kitchen"},
                        {"Kitchen", &Level1Manager::GoToNextLevel, "WashRoom"},
                        {"WashRoom", &Level1Manager::GoToNextLevel, "Garden"},
                        {"Garden", &Level1Manager::GoToNextLevel, "LevelSelection"},
                        {"Kitchen", &Level1Manager::ToLevelSelection, "LevelSelection"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    Harness h(roomContent().options());
    ASSERT_TRUE(h.loadSceneText(bareRoom(), c.scene));
    h.advance(2.0);
    Level1Manager& room = *Level1Manager::Instance;
    (room.*c.button)();
    EXPECT_NEAR(h.store().getFloat("s", -1), 2.0f, 0.2f);
    EXPECT_TRUE(room.Loading);
    h.advance(5.1);  // the advert break, then its promotion panel's button
    h.tap("Room/Promo/PromoPanel/ContinueButton");
    h.advance(0.6);
    EXPECT_EQ(h.engine().sceneName(), c.target);
  }
}

TEST_F(RoomNavigation, TheHomeButtonClosesTheCoversAndLoadsTheRoomSelection) {
  h.store().setFloat("s", 100.0f);
  Level1Manager& room = enter(1.0);
  SceneObject left = room.LeftSwitch, right = room.RightSwitch;
  h.tap("Room/DialogueCanvas/MenuButtons/HomeButton");
  EXPECT_FALSE(room.PuzzleButton.activeFlag());
  EXPECT_FALSE(game::SoundManager2::Instance->TotalTime.activeFlag());

  h.advance(0.55);
  expectNear(left, {-4.5f, 0, 0});
  expectNear(right, {4.5f, 0, 0});
  EXPECT_EQ(h.engine().sceneName(), "Terrace");  // the covers stay closed 0.2 s more
  h.advance(0.2);
  EXPECT_EQ(h.engine().sceneName(), "LevelSelection");
  EXPECT_FLOAT_EQ(h.store().getFloat("s", -1), 100.0f);  // a direct change carries no time
}

TEST_F(RoomNavigation, TheMusicButtonStopsTheMusicFirstThenPlaysItAgain) {
  enter(0.5);
  ASSERT_TRUE(game::SoundManager::Instance.alive());
  auto music = game::SoundManager::Instance->bgSound;
  ASSERT_TRUE(music->isPlaying());  // the tip restarted it
  const char* button = "Room/DialogueCanvas/MenuButtons/SoundButton";

  h.tap(button);
  EXPECT_FALSE(music->isPlaying());
  EXPECT_EQ(spriteName(h.find(button)), "select_sound_off");
  h.tap(button);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(spriteName(h.find(button)), "select_sound_on");
}

}  // namespace
