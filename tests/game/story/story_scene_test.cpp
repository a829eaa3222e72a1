// The story as the player meets it: the real Story scene, its voices made by tools/voices, and
// nothing but taps on its buttons. Every frame is watched: which chapter picture is up, where the
// curtain is when the pictures change, and whether the camera sees only the picture in front.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/harness.h"
#include "engine/ui/text.h"

namespace {

using engine::SceneObject;

const std::vector<std::string> kChapters = {
    "FirstPart", "SecondPart",  "thirdPart",      "forthPart",      "fifthPart",    "SixthPart",   "seventhPart",
    "EightPart", "NinthPart",   "tenthPart",      "ElevenththPart", "TwelveththPart", "ThirteenPart", "fourteenPart"};

const std::string kRoyal = "\u200BThis can\u2019t be true! Me? A royal descendant? How could this be...";
const std::string kL1 = "Oh, I wonder who could have sent me such a letter.";
const std::string kL2b = "\u200BWhy would someone hide this from me for so long \u2026 ";
const std::string kL2c = "And now I have a castle too? That\u2019s quite a big responsibility";
const std::string kL2d = "I must go there as soon as possible to see it with my own eyes.";
const std::string kL2e = "Does that mean I\u2019m a princess?";
const std::string kLucky = "Perfect This must be my lucky day. ";
const std::string kCastle = "\u200BWow! Such a big castle! Is this really all mine?";
const std::string kEmpty = "\u200B No one seems to have lived here in quite a while..";
const std::string kKey = "I wonder if I can go in. I hope this key is the right one.";
const std::string kMess = "Wow! What a mess.it will take me ages to clean this all up.";
const std::string kLast =
    "That\u2019s right! If I start cleaning right away there is a chance I will find the portrait and see my family";

// One visit to the story, advanced a frame at a time with its watchers.
class StoryVisit {
 public:
  StoryVisit() {
    loaded = h.loadScene("Story");
    if (loaded) h.frames(1);
  }

  // The button's canvas path.
  static std::string button(const std::string& name) { return "StoryCanvas/" + name; }
  bool shown(const std::string& ref) {
    const SceneObject o = h.find(ref);
    return o && o.activeInScene();
  }
  std::string label(const char* name) {
    return h.find("StoryCanvas/Dialogue/" + std::string(name)).get<engine::Text>()->getText();
  }

  // Runs frames until the button is up (failing after `seconds`), then taps it. Returns the line
  // the labels showed when it came.
  std::string tapWhenShown(const std::string& name, double seconds) {
    for (double waited = 0; !shown(button(name)); waited += 1.0 / 60) {
      if (waited > seconds) {
        ADD_FAILURE() << name << " never came within " << seconds << " s";
        return "";
      }
      frame();
    }
    const std::string line = label("DialogueText");
    EXPECT_EQ(label("DialogueText2"), line) << "at " << name;
    EXPECT_EQ(label("DialogueText3"), line) << "at " << name;
    h.tap(button(name));
    watch();
    return line;
  }
  void run(double seconds) {
    for (double t = 0; t < seconds; t += 1.0 / 60) frame();
  }

  // Whether a story voice is playing anywhere, in whatever scene is up.
  static bool aStoryVoicePlays() {
    for (const auto& source : engine::findAllOfType<engine::AudioSource>(true))
      if (source->isPlaying() && source->clip() && source->clip()->name().find("story_") != std::string::npos)
        return true;
    return false;
  }

  engine::testing::Harness h;
  bool loaded = false;
  std::vector<int> chaptersSeen;  // the chapter pictures in the order they came up
  std::vector<std::string> faults;
  bool clothHiddenAtTheCastle = false;

 private:
  void frame() {
    h.frames(1);
    watch();
  }
  void watch() {
    if (h.engine().sceneName() != "Story") return;
    int up = -1, count = 0;
    for (std::size_t i = 0; i < kChapters.size(); ++i)
      if (shown(kChapters[i])) up = static_cast<int>(i), ++count;
    if (count != 1 && faults.empty()) faults.push_back(std::to_string(count) + " chapter pictures up at once");
    if (up < 0) return;
    if (chaptersSeen.empty() || chaptersSeen.back() != up) {
      if (!chaptersSeen.empty()) checkCurtainClosed(up);
      chaptersSeen.push_back(up);
    }
    checkFramed(up);
  }
  // A picture swap happens behind the closed curtain (at chapter 9 the closed curtain vanishes
  // as the castle comes, but it stands closed all the same).
  void checkCurtainClosed(int chapter) {
    const float left = h.find("SwitchParent/LeftSwitch").position().x;
    const float right = h.find("SwitchParent/RightSwitch").position().x;
    if (!shown("SwitchParent") || std::abs(left + 4.5f) > 0.05f || std::abs(right - 4.5f) > 0.05f)
      faults.push_back(kChapters[chapter] + " came with the curtain at " + std::to_string(left) + ", " +
                       std::to_string(right));
    if (kChapters[chapter] == "NinthPart") {
      bool anyDrawn = false;
      for (const char* half : {"SwitchParent/LeftSwitch", "SwitchParent/RightSwitch"})
        for (const auto& cloth : h.find(half).getAllInChildren<engine::MeshRenderer>(true))
          anyDrawn = anyDrawn || cloth->enabled();
      clothHiddenAtTheCastle = !anyDrawn;
    }
  }
  // The camera sees nothing but the picture in front.
  void checkFramed(int chapter) {
    engine::Camera* camera = engine::Camera::main();
    const SceneObject picture = h.find(kChapters[chapter]);
    const auto sprite = picture.get<engine::SpriteRenderer>()->sprite;
    const engine::Vec3 at = picture.position(), scale = picture.worldScale(), eye = camera->object().position();
    const float halfW = sprite->size.x * scale.x / 2, halfH = sprite->size.y * scale.y / 2;
    const float viewH = camera->orthographicSize, viewW = viewH * 16.0f / 9.0f;
    constexpr float kSlack = 0.01f;
    const bool beyond = eye.x - viewW < at.x - halfW - kSlack || eye.x + viewW > at.x + halfW + kSlack ||
                        eye.y - viewH < at.y - halfH - kSlack || eye.y + viewH > at.y + halfH + kSlack;
    // Once per chapter: where the camera first showed beyond the picture.
    if (beyond && unframed.insert(chapter).second)
      faults.push_back(kChapters[chapter] + " seen from " + std::to_string(eye.x) + ", " + std::to_string(eye.y) +
                       " shows beyond its picture");
  }
  std::set<int> unframed;
};

TEST(StoryScene, TappingEachButtonAsItComesPlaysEveryChapterInOrderBehindTheCurtainAndEndsInTheRoomSelection) {
  StoryVisit v;
  ASSERT_TRUE(v.loaded) << ::testing::PrintToString(v.h.errorLines());

  struct Tap {
    const char* button;
    double within;     // seconds it may take to come after the previous tap
    std::string line;  // on the three labels when it comes
  };
  // The bell and the letter come with the labels empty; each next button with the line it ends.
  // The first next5a and Next6b wait on parts of the voices' clips, so they may take longer.
  const std::vector<Tap> taps = {
      {"BellButton", 11, ""},   {"LettercomingButton", 8, ""}, {"Next4", 16, kL1},      {"next5a", 25, kRoyal},
      {"next5a", 5, kL2b},      {"next5a", 5, kL2c},           {"next5a", 5, kL2d},     {"next5b", 5, kL2e},
      {"Next6", 7, ""},         {"Next6b", 15, kLucky},        {"Next9a", 27, kCastle}, {"Next9b", 5, kEmpty},
      {"next10a", 9, kKey},     {"ElevButton", 27, kMess}};
  for (const Tap& tap : taps) EXPECT_EQ(v.tapWhenShown(tap.button, tap.within), tap.line) << "at " << tap.button;

  // The last chapter: the skip button is gone, the home button nudges on the box's right end.
  for (double waited = 0; !v.shown("StoryCanvas/HomeButton") && waited < 34; waited += 0.5) v.run(0.5);
  ASSERT_TRUE(v.shown("StoryCanvas/HomeButton"));
  EXPECT_FALSE(v.shown("StoryCanvas/skipbtn"));
  EXPECT_EQ(v.label("DialogueText"), kLast);
  for (int i = 0; i < 8; ++i) {
    const engine::Vec3 at = v.h.find("StoryCanvas/HomeButton").position();
    EXPECT_TRUE(at.x > 4.98f && at.x < 5.52f && std::abs(at.y + 2.6f) < 0.01f) << at.x << ", " << at.y;
    v.run(0.2);
  }

  std::vector<int> inOrder(kChapters.size());
  for (std::size_t i = 0; i < inOrder.size(); ++i) inOrder[i] = static_cast<int>(i);
  EXPECT_EQ(v.chaptersSeen, inOrder);
  EXPECT_EQ(v.faults, std::vector<std::string>{});
  EXPECT_TRUE(v.clothHiddenAtTheCastle);
  EXPECT_EQ(v.h.errorLines(), std::vector<std::string>{});

  v.h.tap("StoryCanvas/HomeButton");
  v.h.frames(2);
  EXPECT_EQ(v.h.engine().sceneName(), "LevelSelection");
  EXPECT_EQ(engine::time().timeScale, 1.0f);
  EXPECT_FALSE(StoryVisit::aStoryVoicePlays());
}

TEST(StoryScene, SkipLeavesForTheRoomSelectionWithTimeRunningAndNoVoiceFromAnyPointBeforeTheLastChapter) {
  struct Case {
    const char* when;
    std::vector<const char*> tapsFirst;  // buttons tapped, each as it comes, before the skip
    double thenWait;
    bool voiceSpeaking;  // a story voice speaks as skip is tapped
  };
  const std::vector<Case> cases = {
      {"in the frozen start", {}, 0.2, false},
      {"while the royal news is spoken", {"BellButton", "LettercomingButton", "Next4"}, 6, true},
      {"over the castle", {"BellButton", "LettercomingButton", "Next4", "next5a", "next5a", "next5a", "next5a",
                           "next5b", "Next6", "Next6b"}, 14, false},
  };
  for (const Case& c : cases) {
    StoryVisit v;
    ASSERT_TRUE(v.loaded) << c.when;
    for (const char* button : c.tapsFirst) v.tapWhenShown(button, 30);
    v.run(c.thenWait);
    ASSERT_EQ(v.h.engine().sceneName(), "Story") << c.when;
    EXPECT_EQ(StoryVisit::aStoryVoicePlays(), c.voiceSpeaking) << c.when;
    v.h.tap("StoryCanvas/skipbtn");
    v.h.frames(2);
    EXPECT_EQ(v.h.engine().sceneName(), "LevelSelection") << c.when;
    EXPECT_EQ(engine::time().timeScale, 1.0f) << c.when;
    EXPECT_FALSE(StoryVisit::aStoryVoicePlays()) << c.when;
    EXPECT_EQ(v.faults, std::vector<std::string>{}) << c.when;
  }
}

TEST(StoryScene, TheHomeScreensStoryButtonOpensTheStoryAtItsFirstPicture) {
  engine::testing::Harness h;
  ASSERT_TRUE(h.loadScene("Home"));
  h.advance(0.5);
  h.tap("HomeCanvas/StoryButton");
  h.frames(2);
  ASSERT_EQ(h.engine().sceneName(), "Story");
  EXPECT_TRUE(h.find("FirstPart").activeInScene());
  EXPECT_FALSE(h.find("SecondPart").activeInScene());
  EXPECT_EQ(engine::time().timeScale, 0.0f);  // the story's frozen start
}

}  // namespace
