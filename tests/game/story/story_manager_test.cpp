// StoryManager on an inline story scene: every object the controller reaches, the buttons on a
// canvas bound to its operations, and silent voice clips of known lengths.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/testing/harness.h"
#include "engine/testing/stand_in_content.h"
#include "engine/ui/text.h"
#include "game/story/story_manager.h"

namespace {

using engine::SceneObject;
using game::StoryManager;

// Plain objects the controller shows, hides, swaps or moves; each named as its field.
const std::vector<std::string> kPlain = {
    "SwitchParent", "Indication", "Dialogue", "DialoguePrincess", "PrincessPos", "FirstPart", "SecondPart",
    "thirdPart", "forthPart", "fifthPart", "SixthPart", "seventhPart", "EightPart", "NinthPart", "tenthPart",
    "ElevenththPart", "TwelveththPart", "ThirteenPart", "fourteenPart", "Hand", "Letter", "princess", "Hand2",
    "DialoguePrincess5", "hand3", "LetterClose", "LetterOpen", "hand4", "Princess9", "hand5", "door",
    "Princess11", "CatsleDoor", "CatsleDoor2", "door2", "Princess12", "shockPrinces"};
// The buttons, each with the operation it is bound to; they start hidden but the skip button.
const std::vector<std::pair<std::string, std::string>> kButtons = {
    {"BellButton", "BellClick"}, {"LettercomingButton", "LetterButtonClick"}, {"Next4", "fifth"},
    {"next5a", "Next5aClick"},   {"next5b", "Next5bClick"},   {"Next6", "Next6Click"},
    {"Next6b", "Next6bClick"},   {"Next9a", "Next9aClick"},   {"Next9b", "Next9bClick"},
    {"next10a", "Next10aClick"}, {"ElevButton", "ElevClick"}, {"HomeButton", "Home"},
    {"skipbtn", "Skip"}};
// The same names build the audio sources in the scene and pick which sources get clips in SetUp,
// so a voice added here gets both, with a 2 s clip unless SetUp singles it out.
const std::vector<std::string> kVoices = {"L1Sound", "L2aSound", "L2bSound", "L4Sound", "L9aSound",
                                          "L7Sound", "L7BSound", "L8Sound", "L9Sound", "L10Sound"};

// Builds the scene text in pieces: fields gathers the controller's references, while canvas and o
// gather the objects. Adding a reference and its object in the same loop keeps the two in step.
// The Story object is written last, because its component needs the finished fields.
std::string storyScene() {
  std::string fields, o;
  // Each entry begins with a comma because it is appended after the component's type. A button's
  // reference is its path under the canvas, such as Canvas/BellButton, while a top-level object is
  // referred to by its bare name.
  auto ref = [&](const std::string& field, const std::string& object) {
    fields += ", \"" + field + "\": \"" + object + "\"";
  };
  for (const std::string& name : kPlain) {
    ref(name, name);
    // FirstPart alone starts active, so a later chapter picture can only be up because it was
    // activated during the test. The leading comma is right for every object in o, since the
    // returned text puts the Canvas object before them.
    o += R"(, {"name": ")" + name + R"(", "active": )" + (name == "FirstPart" ? "true" : "false") + "}";
  }
  // The curtain halves are top-level objects here, not children of SwitchParent, so the tests find
  // them by bare name and their active state does not follow SwitchParent's.
  for (const char* half : {"LeftSwitch", "RightSwitch"}) {
    ref(half, half);
    o += R"(, {"name": ")" + std::string(half) + R"(", "components": [{"type": "SpriteRenderer", "sprite": null}]})";
  }
  for (const char* picture : {"bell", "lip5"}) {
    ref(picture, picture);
    o += R"(, {"name": ")" + std::string(picture) + R"(", "components": [{"type": "SpriteRenderer", "sprite": null}]})";
  }
  // The sources are written without a clip; SetUp, or the test itself, gives them one of a known
  // length.
  for (const std::string& voice : kVoices) {
    ref(voice, voice);
    o += R"(, {"name": ")" + voice + R"(", "components": [{"type": "AudioSource"}]})";
  }
  std::string canvas;
  int i = 0;
  for (const auto& [name, method] : kButtons) {
    ref(name, "Canvas/" + name);
    // Gives the thirteen buttons a slot each, from -600 for i = 0 to 600 for i = 12. The step of
    // 100 is wider than the size of 80, so neighbours do not overlap and a tap meets one button.
    const int x = -600 + 100 * (i % 13);
    // The index moves on here, after x has used it, and the first button alone goes without a
    // comma.
    canvas += std::string(i++ ? ", " : "") + R"({"name": ")" + name + R"(", "active": )" +
              (name == "skipbtn" ? "true" : "false") + R"(, "position": [)" + std::to_string(x) +
              R"(, 300], "components": [{"type": "UiRect", "sizeBeyondAnchors": [80, 80]}, {"type": "Image"},)" +
              R"( {"type": "Button", "onClick": [{"object": "Story", "behaviour": "StoryManager", "method": ")" + method +
              R"("}]}]})";
  }
  // The labels join the same child list after the buttons, so each can start with a comma.
  for (const char* label : {"DialogueText", "DialogueText2", "DialogueText3"}) {
    ref(label, std::string("Canvas/") + label);
    canvas += R"(, {"name": ")" + std::string(label) + R"(", "components": [{"type": "UiRect"}, {"type": "Text"}]})";
  }
  // Both fields take room_mark, which is not an object of this scene, so nothing is added to o for
  // them.
  ref("PressedBell", "room_mark");
  ref("ShockLip", "room_mark");
  return R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" + canvas + "]}" + o +
         R"(, {"name": "Story", "components": [{"type": "StoryManager")" + fields + "}]}";
}

// Silent clips: the first line's voice 5 s, the royal news 6 s each, every other voice 2 s.
engine::ClipRef silence(const std::string& name, double seconds) {
  constexpr int kRate = 8000;
  // The vector's samples start at zero, which is the silence; a 5 s clip holds 40000 of them on
  // its one channel.
  return engine::AudioClip::create(name, kRate, 1,
                                   std::vector<std::int16_t>(static_cast<std::size_t>(seconds * kRate)));
}

// Starts each test on a newly loaded story scene, one frame in, with its voices' lengths fixed.
// The helpers wait for buttons by polling, so a test can follow the story without knowing exactly
// when a button comes; tests that do check a moment step to just before and just after it.
class StoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h.loadSceneText(engine::testing::standInScene(storyScene()), "Story")) << ::testing::PrintToString(h.errorLines());
    story = StoryManager::Instance;
    ASSERT_TRUE(story.alive());
    // The clips go in after the load but before the first frame, so that frame already finds them.
    // The two royal clips last 6 s, which makes the third of a clip that a line takes an even 2 s.
    for (const std::string& voice : kVoices) {
      const double seconds = voice == "L1Sound" ? 5 : (voice == "L2aSound" || voice == "L2bSound") ? 6 : 2;
      voiceOf(voice)->setClip(silence("story_" + voice, seconds));
    }
    h.frames(1);
  }
  engine::Ref<engine::AudioSource> voiceOf(const std::string& name) { return h.find(name).get<engine::AudioSource>(); }
  // Throws for a missing object instead of returning false, so a wrong name, or a scene that has
  // changed meanwhile, cannot pass for a hidden object.
  bool shown(const char* name) {
    const SceneObject object = h.find(name);
    if (!object) throw std::runtime_error(std::string("no object ") + name + " in " + h.engine().sceneName());
    return object.activeInScene();
  }
  std::string line() { return h.find("Canvas/DialogueText").get<engine::Text>()->getText(); }
  // Taps a button once it is up, failing when it does not come within `seconds`.
  void tapWhenShown(const char* button, double seconds) {
    awaitShown(button, seconds);
    h.tap(std::string("Canvas/") + button);
  }
  void awaitShown(const char* button, double seconds) {
    // Looks before it advances, so a button that is already up costs no time. Otherwise it looks
    // every 0.1 s, and the wait may end up to that much after the button came.
    for (double waited = 0; !shown(button); waited += 0.1) {
      ASSERT_LT(waited, seconds) << button << " never came";
      h.advance(0.1);
    }
  }
  float timeScale() { return engine::time().timeScale; }

  // Declared before story so that it is destroyed after it; the reference never outlives the
  // engine that holds its object.
  engine::testing::Harness h;
  engine::Ref<StoryManager> story;
};

// Each moment is held between two checks: the freeze ends between 0.4 and 0.6 s, the curtain
// appears between 9.4 and 9.6 s. advance counts real seconds, since it gets past the freeze while
// the time scale is 0.
TEST_F(StoryTest, TheStoryStartsFrozenAndTheFirstCurtainClosesAboutNineAndAHalfRealSecondsIn) {
  EXPECT_EQ(timeScale(), 0.0f);
  h.advance(0.4);
  EXPECT_EQ(timeScale(), 0.0f);
  h.advance(0.2);
  EXPECT_EQ(timeScale(), 1.0f);
  h.advance(8.8);  // 9.4 s
  EXPECT_FALSE(shown("SwitchParent"));
  h.advance(0.2);  // 9.6 s
  EXPECT_TRUE(shown("SwitchParent"));
  // The bell comes behind the closed curtain.
  EXPECT_TRUE(shown("FirstPart"));
  EXPECT_FALSE(shown("BellButton"));
  h.advance(1.0);  // 10.6 s
  // The closed left half stands at x = -4.5, with 0.1 allowed either way; the pictures have been
  // swapped by then.
  EXPECT_TRUE(h.find("LeftSwitch").position().x > -4.6f && h.find("LeftSwitch").position().x < -4.4f);
  EXPECT_FALSE(shown("FirstPart"));
  EXPECT_TRUE(shown("SecondPart"));
  EXPECT_TRUE(shown("BellButton"));
  EXPECT_TRUE(shown("Indication"));
}

// A tap on next5a shows a line and hides the button until the line is over, so the waits in the
// loop are for its return.
TEST_F(StoryTest, TheRoyalNewsTapsShowTheFourLinesInOrderAndTheNextButtonReplacesTheLineButtonAfterTheFourth) {
  tapWhenShown("BellButton", 11);
  tapWhenShown("LettercomingButton", 8);
  tapWhenShown("Next4", 15);
  EXPECT_EQ(line(), story->L1);
  tapWhenShown("next5a", 12);
  const std::vector<std::string> expected = {story->L2b, story->L2c, story->L2d, story->L2e};
  for (std::size_t tap = 0; tap < expected.size(); ++tap) {
    // The tap before the loop has already shown the first line, so the loop taps for the other
    // three only, which makes the four counted at the end.
    if (tap > 0) tapWhenShown("next5a", 4.5);
    EXPECT_EQ(line(), expected[tap]) << "tap " << tap + 1;
    EXPECT_EQ(h.find("Canvas/DialogueText3").get<engine::Text>()->getText(), expected[tap]);
    EXPECT_FALSE(shown("next5a"));
  }
  // The button after the fourth line comes about 4 s after the tap: not yet at 3.9 s, but up at
  // 4.1 s.
  h.advance(3.9);
  EXPECT_FALSE(shown("next5b"));
  h.advance(0.2);
  EXPECT_TRUE(shown("next5b"));
  EXPECT_FALSE(shown("next5a"));
  EXPECT_EQ(story->linesTapped(), 4);
  EXPECT_EQ(h.errorLines(), std::vector<std::string>{});
}

TEST_F(StoryTest, OneVoiceIsPausedAfterItsLineAndResumedWhereItStoppedByTheNextTap) {
  tapWhenShown("BellButton", 11);
  tapWhenShown("LettercomingButton", 8);
  tapWhenShown("Next4", 15);
  tapWhenShown("next5a", 12);  // the rest of the royal line's clip: 6 s / 3
  const auto royal = voiceOf("L2aSound");
  EXPECT_TRUE(royal->isPlaying());
  tapWhenShown("next5a", 4.5);  // the second clip starts: a third of it and 0.4 s
  const auto news = voiceOf("L2bSound");
  EXPECT_TRUE(news->isPlaying());
  EXPECT_EQ(story->currentVoice().get(), news.get());
  // The line ends at 6 / 3 + 0.4 = 2.4 s, so after 2.6 s the voice is paused and its position
  // stays at 2.4 s until the next tap.
  h.advance(2.6);
  EXPECT_TRUE(news->isPaused());
  EXPECT_NEAR(news->time(), 2.4f, 0.05f);
  tapWhenShown("next5a", 2);  // goes on from 2.4 s for another third
  EXPECT_TRUE(news->isPlaying());
  // This part adds no 0.4 s: it runs from 2.4 s to 2.4 + 2 = 4.4 s, and 2.2 s is just enough to
  // pass its end.
  h.advance(2.2);
  EXPECT_TRUE(news->isPaused());
  EXPECT_NEAR(news->time(), 4.4f, 0.05f);
  EXPECT_NEAR(story->lineLength(), 2.0f, 1e-4f);
}

TEST_F(StoryTest, TheCastleChaptersAndTheDoorSequenceRunOnceAVisit) {
  for (const char* chapter : {"StartNinth", "StartTenth", "Next10aClick2", "StartEleventh", "StartTwelve",
                              "StartThirteen", "StartFourteen"}) {
    // Read again for each chapter, because no frame runs in between and the sequences started
    // earlier still count. Starting the same name a second time must leave the number unchanged.
    const int before = story->runningSequenceCount();
    story->startSequence(chapter);
    EXPECT_EQ(story->runningSequenceCount(), before + 1) << chapter;
    story->startSequence(chapter);
    EXPECT_EQ(story->runningSequenceCount(), before + 1) << chapter << " ran twice";
  }
}

// Each call replaces the words of the one before, down to none for an empty line. Counting UTF-8
// bytes would give 55 for the second line, as its two special characters take three bytes each.
TEST_F(StoryTest, ALineIsCutIntoOneTextPerUtf16Unit) {
  story->FillArray(story->L1);
  EXPECT_EQ(story->words().size(), 50u);
  story->FillArray(story->L2b);  // the zero width space and the ellipsis count once each
  EXPECT_EQ(story->words().size(), 51u);
  EXPECT_EQ(story->words()[49], "\u2026");
  EXPECT_EQ(story->words().front(), "\u200B");
  story->FillArray("");
  EXPECT_TRUE(story->words().empty());
}

TEST_F(StoryTest, TappingEveryButtonAsItComesPlaysEveryChapterToTheHomeButton) {
  tapWhenShown("BellButton", 11);
  tapWhenShown("LettercomingButton", 8);
  tapWhenShown("Next4", 15);
  // One limit serves all four taps; the first needs the most time, as it waits for the rest of the
  // royal clip.
  for (int tap = 0; tap < 4; ++tap) tapWhenShown("next5a", 12);
  tapWhenShown("next5b", 4.5);
  tapWhenShown("Next6", 7);
  EXPECT_EQ(line(), StoryManager::kKeyLine);
  tapWhenShown("Next6b", 7);
  EXPECT_EQ(line(), StoryManager::kLuckyLine);
  tapWhenShown("Next9a", 26);
  EXPECT_TRUE(shown("NinthPart"));
  EXPECT_TRUE(h.find("LeftSwitch").get<engine::SpriteRenderer>()->enabled());
  tapWhenShown("Next9b", 4.5);
  // Waits without tapping, so the line can be read while the button is up and before the tap
  // changes it.
  awaitShown("next10a", 8);
  EXPECT_EQ(line(), story->L7b);
  h.tap("Canvas/next10a");
  awaitShown("ElevButton", 26);
  EXPECT_EQ(line(), story->L8);
  EXPECT_TRUE(shown("skipbtn"));
  h.tap("Canvas/ElevButton");
  const auto last = voiceOf("L10Sound");
  awaitShown("HomeButton", 33);
  ASSERT_EQ(h.errorLines(), std::vector<std::string>{});
  EXPECT_TRUE(shown("fourteenPart"));
  EXPECT_FALSE(shown("skipbtn"));
  EXPECT_EQ(line(), h.find("Canvas/DialogueText2").get<engine::Text>()->getText());
  // The last line's voice has had its whole clip by the time the home button comes.
  EXPECT_EQ(story->currentVoice().get(), last.get());
  EXPECT_FALSE(last->isPlaying());
  h.tap("Canvas/HomeButton");
  h.frames(2);
  EXPECT_EQ(h.engine().sceneName(), "LevelSelection");
  EXPECT_EQ(timeScale(), 1.0f);
}

TEST_F(StoryTest, AVoicedLineHoldsThroughTheFrozenStartAndPausesAfterItsLengthAndExtraInGameTime) {
  struct Case {
    std::string line;
    float length, extra, pausedAt;
  };
  // A line with no characters only waits its extra pause.
  for (const Case& c : {Case{"Oh, I wonder who could have sent me such a letter.", 3, 0.5f, 3.5f}, Case{"", 3, 0.5f, 0.5f}}) {
    // A harness of its own for each case starts the 0.5 s freeze afresh, so the second case is
    // timed like the first.
    engine::testing::Harness fresh;
    ASSERT_TRUE(fresh.loadSceneText(engine::testing::standInScene(storyScene()), "Story"));
    const auto voice = fresh.find("L2aSound").get<engine::AudioSource>();
    // At 6 s the clip outlasts both pauses, so the voice stops because it was paused and not
    // because it ran out.
    voice->setClip(silence("story_line", 6));
    fresh.frames(1);
    const engine::Ref<StoryManager> s = StoryManager::Instance;
    s->FillArray(c.line);
    s->startSequence(s->StartDialogue(voice, c.length, c.extra), "StartDialogue");
    fresh.advance(0.4);  // still frozen: nothing moves
    EXPECT_TRUE(voice->isPlaying()) << c.line;
    EXPECT_EQ(voice->time(), 0.0f) << c.line;
    // For the first case 3.5 s here gives 3.4 s of game time, just short of the pause at 3 + 0.5;
    // the next 0.2 s passes it. The empty line gets 0.4 s, then 0.6 s, around its pause at 0.5 s.
    fresh.advance(c.pausedAt);  // 0.1 s more frozen, then game time up to just short of the pause
    EXPECT_TRUE(voice->isPlaying()) << c.line;
    fresh.advance(0.2);
    EXPECT_TRUE(voice->isPaused()) << c.line;
    EXPECT_NEAR(voice->time(), c.pausedAt, 0.04f) << c.line;
  }
}

// At 0.2 s the freeze would still have some 0.3 s to go, so the time scale of 1 comes from the
// skip, which has to work while game time stands still.
TEST_F(StoryTest, SkipDuringTheFrozenStartLetsTimeRunAndLeavesForTheRoomSelection) {
  h.advance(0.2);
  EXPECT_EQ(timeScale(), 0.0f);
  h.tap("Canvas/skipbtn");
  EXPECT_EQ(timeScale(), 1.0f);
  h.frames(2);
  EXPECT_EQ(h.engine().sceneName(), "LevelSelection");
}

}  // namespace
