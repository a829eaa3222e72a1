// The demo scene played as a player would: drags and taps through the input path, checked by
// what the player would see and hear (emitters, clips, sources, the UI's state and the picture).
#include <gtest/gtest.h>

#include <filesystem>
#include <cmath>
#include <set>
#include <unistd.h>

#include "engine/anim/animation.h"
#include "engine/anim/particle_emitter.h"
#include "engine/audio/audio_source.h"
#include "engine/render/pixel_image.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/store/kv_store.h"
#include "engine/testing/harness.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/outline.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "samples/demo/box_painter.h"
#include "samples/demo/panel_fader.h"

using namespace engine;
using engine::testing::Harness;
namespace fs = std::filesystem;

namespace {

// gtest builds a new fixture for each test, so each one gets its own Harness with the scene loaded
// and one frame run. A failed ASSERT in SetUp also keeps the test body from running.
class DemoScene : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h.loadScene("Demo"));
    h.frames(1);
  }
  // The component T on the object a REF names; a missing one raises, failing the test.
  template <class T>
  T& part(const char* ref) {
    return *h.find(ref).get<T>();
  }
  // The world point at fraction `t` (0 = left end, 1 = right end) along a UI element's rect.
  Vec2 along(const char* ref, float t) {
    Vec3 c[4];
    part<UiRect>(ref).worldCorners(c);
    // Corners 0 and 1 span the width and corner 3 lies across the height from corner 0, so this
    // holds for an unrotated rect. With x running from -2 to 2, t = 0.25 gives x = -1, at
    // mid-height.
    return {c[0].x + (c[1].x - c[0].x) * t, (c[0].y + c[3].y) / 2};
  }
  // Counts the one-shots still sounding, not those ever started: it drops back to 0 once they end,
  // so read it soon after the action.
  int oneShots() { return part<AudioSource>("Sounds").oneShotCount(); }

  Harness h;
};

TEST_F(DemoScene, ADropCountsInTheStorePopsABurstAndRingsAChime) {
  // Written after the scene has loaded, so the 5 expected below needs the drop to read the store
  // itself and not a count kept from loading.
  h.store().setInt("DemoDrops", 4);  // from an earlier visit
  auto& burst = part<ParticleEmitter>("Target/Burst");
  EXPECT_FALSE(burst.isPlaying());
  EXPECT_EQ(oneShots(), 0);

  h.drag("Box", "Target", 0.3);
  EXPECT_EQ(h.store().getInt("DemoDrops"), 5);
  EXPECT_TRUE(burst.isPlaying());
  EXPECT_EQ(oneShots(), 1);
  EXPECT_EQ(part<AudioSource>("Sounds").isPlaying(), false);  // a one-shot, not the main clip
  h.frames(1);
  EXPECT_EQ(part<Text>("UI/Meter/DropsLabel").getText(), "Drops: 5");  // the stored count

  // Let go anywhere else: no burst, no chime, no count.
  h.advance(2);
  // The first burst must be over by now, or the check after the second drag could not tell it from
  // a new one.
  ASSERT_FALSE(burst.isPlaying());
  h.drag("Box", "0,-1", 0.3);
  h.advance(1);
  EXPECT_EQ(h.store().getInt("DemoDrops"), 5);
  EXPECT_FALSE(burst.isPlaying());
  EXPECT_EQ(oneShots(), 0);
}

TEST_F(DemoScene, EveryThirdDropThrowsConfettiAndTheStarFillsTowardsIt) {
  auto& confetti = part<ParticleEmitter>("Confetti");
  auto& star = part<Image>("UI/Meter/StarFill");
  EXPECT_FLOAT_EQ(star.fillAmount, 0);
  // The first two drops fill one and two thirds (0.333, then 0.667) and must leave the confetti
  // still.
  for (int drop = 1; drop <= 2; ++drop) {
    h.drag("Box", "Target", 0.2);
    h.advance(1);  // the fill glides there
    EXPECT_FALSE(confetti.isPlaying()) << "drop " << drop;
    EXPECT_NEAR(star.fillAmount, drop / 3.0f, 1e-4f) << "drop " << drop;
  }
  h.drag("Box", "Target", 0.2);
  EXPECT_TRUE(confetti.isPlaying());
  h.advance(1);
  EXPECT_FLOAT_EQ(star.fillAmount, 1);  // full while the confetti falls
  // Nine seconds after the third drop in all, long enough for the confetti to end and the star to
  // empty.
  h.advance(8);
  EXPECT_FALSE(confetti.isPlaying());
  EXPECT_FLOAT_EQ(star.fillAmount, 0);  // and empty again for the next three
  // These drops run back to back, with no wait for the fill. The confetti was seen to stop above,
  // so finding it playing after the sixth drop means it was thrown again.
  for (int drop = 4; drop <= 6; ++drop) h.drag("Box", "Target", 0.2);
  EXPECT_TRUE(confetti.isPlaying());
}

TEST_F(DemoScene, TheHopButtonMakesTheBoxJumpAndTheLastButtonUsedWearsTheOutline) {
  SceneObject box = h.find("Box");
  // The picture is a child of the box, so its local position shows the hop alone, while the box's
  // world position shows whether the draggable object moved.
  SceneObject art = h.find("Box/Art");
  auto& hopOutline = part<Outline>("UI/Bar/HopButton");
  auto& tipsOutline = part<Outline>("UI/Bar/TipsButton");
  EXPECT_FALSE(hopOutline.enabled());
  EXPECT_FALSE(tipsOutline.enabled());

  h.tap("UI/Bar/HopButton");
  EXPECT_TRUE(part<Animation>("Box/Art").isPlaying());
  EXPECT_EQ(oneShots(), 1);  // the click
  h.advance(0.25);
  EXPECT_GT(art.localPosition().y, 0.5f);  // the picture jumps...
  EXPECT_EQ(box.position(), (Vec3{-3, -1, 0}));  // ...the box itself (and its collider) stays
  h.frames(1);
  EXPECT_TRUE(hopOutline.enabled());
  EXPECT_FALSE(tipsOutline.enabled());

  // This one tap has to do two things: put the outline on its own button and take it off the
  // other.
  h.tap("UI/Bar/TipsButton");
  h.frames(1);
  EXPECT_FALSE(hopOutline.enabled());
  EXPECT_TRUE(tipsOutline.enabled());
  h.advance(1);
  EXPECT_FALSE(part<Animation>("Box/Art").isPlaying());
  EXPECT_NEAR(art.localPosition().y, 0, 1e-4f);
}

TEST_F(DemoScene, TheTipsPanelFadesInAtTheStartAndTheTipsButtonFadesItOutAndBack) {
  auto& group = part<CanvasGroup>("UI/TipsPanel");
  auto& fader = part<demo::PanelFader>("UI/TipsPanel");
  EXPECT_LT(group.alpha, 0.2f);
  // The fade is bracketed, not pinned to a length: partly in after about 0.2 s and complete by 0.5
  // s. A linear fade of 0.4 s, for example, would stand near 0.5 here.
  h.advance(0.2);
  EXPECT_GT(group.alpha, 0.2f);
  EXPECT_LT(group.alpha, 0.8f);
  h.advance(0.3);
  EXPECT_FLOAT_EQ(group.alpha, 1);

  Vec2 panel = h.point("UI/TipsPanel/TipsText");
  // Asks the event system what a press at the text's position would reach. The answer expected is
  // the panel, not the text on it. The world point is turned into screen pixels on each call, as
  // the event system works in those.
  auto overPanel = [&] {
    Vec2 screen = Camera::main()->worldToScreen({panel.x, panel.y, 0}, Input::of(h.engine()).screenSize());
    return EventSystem::current()->pointerTargetAt(screen) == h.find("UI/TipsPanel");
  };
  EXPECT_TRUE(overPanel());

  h.tap("UI/Bar/TipsButton");
  EXPECT_FALSE(fader.isShown());
  EXPECT_FALSE(overPanel());  // presses pass through at once, while it fades
  h.advance(0.5);
  EXPECT_FLOAT_EQ(group.alpha, 0);

  h.tap("UI/Bar/TipsButton");
  h.advance(0.5);
  EXPECT_FLOAT_EQ(group.alpha, 1);
  EXPECT_TRUE(overPanel());
}

TEST_F(DemoScene, TheSliderSetsTheLoopingMusicsVolumeAndTheToggleMutesIt) {
  auto& music = part<AudioSource>("Music");
  EXPECT_TRUE(music.isPlaying());
  EXPECT_TRUE(music.loop());
  EXPECT_NEAR(music.volume(), 0.6f, 1e-4f);  // what the slider shows

  // The handle moves with the value, so its position is looked up again before each drag; a point
  // kept from before the first drag would miss it on the second.
  h.drag(h.point("UI/Bar/VolumeSlider/Handle"), along("UI/Bar/VolumeSlider", 0), 0.2);
  EXPECT_NEAR(music.volume(), 0, 1e-3f);
  h.drag(h.point("UI/Bar/VolumeSlider/Handle"), along("UI/Bar/VolumeSlider", 1), 0.2);
  EXPECT_NEAR(music.volume(), 1, 1e-3f);

  auto& mute = part<Toggle>("UI/Bar/MuteToggle");
  EXPECT_FALSE(mute.isOn());
  EXPECT_FALSE(music.isMuted());
  // A press on the label, a child of the toggle, must work the toggle too; the second tap goes to
  // the toggle itself.
  h.tap("UI/Bar/MuteToggle/Label");
  EXPECT_TRUE(mute.isOn());
  EXPECT_TRUE(music.isMuted());
  EXPECT_TRUE(music.isPlaying());  // muted, not stopped
  EXPECT_EQ(oneShots(), 1);        // the click
  h.tap("UI/Bar/MuteToggle");
  EXPECT_FALSE(music.isMuted());

  h.advance(9);  // past the end of the 8 s bed
  EXPECT_TRUE(music.isPlaying());
}

TEST_F(DemoScene, TheColourBarTintsTheBox) {
  auto& art = part<SpriteRenderer>("Box/Art");
  const auto& colors = part<demo::BoxPainter>("Box").colors;
  // Stops here on a short list: front() and back() are undefined on an empty one, and with a
  // single colour both ends of the bar would look alike.
  ASSERT_GE(colors.size(), 2u);
  EXPECT_EQ(art.color, Color::white());
  h.drag(h.point("UI/Bar/ColourBar/Handle"), along("UI/Bar/ColourBar", 1), 0.2);
  EXPECT_EQ(art.color, colors.back());
  h.drag(h.point("UI/Bar/ColourBar/Handle"), along("UI/Bar/ColourBar", 0), 0.2);
  EXPECT_EQ(art.color, colors.front());
}

TEST(BoxPainter, ShadesBlendBetweenNeighboursAndClampAtTheEnds) {
  demo::BoxPainter p;
  const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
  p.colors = {red, green, blue};
  struct Case {
    float shade;
    Color expected;
  };
  // Three colours make two spans, so a shade is doubled to find its place: 0.25 becomes 0.5,
  // halfway from red to green, and 0.75 becomes 1.5, halfway from green to blue. Shades outside 0
  // to 1 take the nearer end, and NaN, which fails every ordered comparison, must give the first
  // colour.
  const Case cases[] = {
      {-1, red}, {0, red}, {0.25f, {0.5f, 0.5f, 0, 1}}, {0.5f, green},
      {0.75f, {0, 0.5f, 0.5f, 1}}, {1, blue}, {3, blue}, {std::nanf(""), red},
  };
  for (const Case& c : cases) {
    Color got = p.colorAt(c.shade);
    SCOPED_TRACE(c.shade);
    EXPECT_NEAR(got.r, c.expected.r, 1e-5f);
    EXPECT_NEAR(got.g, c.expected.g, 1e-5f);
    EXPECT_NEAR(got.b, c.expected.b, 1e-5f);
  }
  // One colour has no neighbour to blend with and is returned as it is; an empty list falls back
  // to white, which leaves a sprite untinted.
  p.colors = {green};
  EXPECT_EQ(p.colorAt(0.7f), green);
  p.colors.clear();
  EXPECT_EQ(p.colorAt(0.7f), Color::white());
}

// The target has no emitter, the scene no audio source and the meter no label or star. With
// celebrateEvery at 1 each drop also takes the celebration path, so the missing confetti is met
// both times.
TEST(DemoPieces, ATargetWithoutItsEffectsStillCountsDrops) {
  Harness h;
  ASSERT_TRUE(h.loadSceneText(R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
    {"name": "Box", "position": [-3, -1], "components": [
      {"type": "BoxCollider", "size": [1, 1], "isTrigger": true}, {"type": "Body2D", "kinematic": true},
      {"type": "DragBox", "target": "Target"}]},
    {"name": "Target", "position": [3, -1], "components": [
      {"type": "BoxCollider", "size": [1.5, 1.5], "isTrigger": true},
      {"type": "DropTarget"}, {"type": "DropCelebration", "celebrateEvery": 1}]},
    {"name": "Meter", "components": [{"type": "DropMeter", "celebration": "Target"}]}
  ]})"));
  h.drag("Box", "Target", 0.3);
  h.drag("Box", "Target", 0.3);
  EXPECT_EQ(h.store().getInt("DemoDrops"), 2);
  EXPECT_FALSE(h.logContains("error"));
}

TEST_F(DemoScene, AScreenshotShowsTheScene) {
  h.advance(1);
  PixelImage shot = renderFrame(1280, 720);
  ASSERT_EQ(shot.width, 1280);
  // The process id keeps test runs going on at the same time from overwriting each other's
  // picture.
  fs::path file = fs::temp_directory_path() / ("cb-demo-shot-" + std::to_string(::getpid()) + ".png");
  ASSERT_TRUE(savePng(shot, file.string()));
  PixelImage back = loadPng(file.string());
  // Deleted before the size checks, so a failure there leaves no file behind. The checks use the
  // reloaded picture, which puts both saving and loading to the test.
  fs::remove(file);
  ASSERT_EQ(back.width, 1280);
  ASSERT_EQ(back.height, 720);
  // Not blank: many colours, and the box's cream face where the box stands (-3, -1).
  std::set<std::uint32_t> colours;
  // Every 8th pixel each way gives 160 x 90 samples, enough to count colours without visiting the
  // whole picture.
  for (int y = 0; y < back.height; y += 8)
    for (int x = 0; x < back.width; x += 8) {
      Color c = back.at(x, y);
      // Packs the three channels into one number so the set can tell colours apart: (1, 0.5, 0)
      // becomes 0xFF7F00.
      colours.insert(static_cast<std::uint32_t>(c.r * 255) << 16 | static_cast<std::uint32_t>(c.g * 255) << 8 |
                     static_cast<std::uint32_t>(c.b * 255));
    }
  EXPECT_GT(colours.size(), 50u);
  // The world origin is at the picture's middle (640, 360), with 100 pixels to a unit and y
  // counted upwards. The box's centre is thus at (340, 260), and the point read is 20 pixels right
  // of it and 20 below.
  Color face = back.atScreen(640 - 300 + 20, 360 - 100 - 20);
  EXPECT_GT(face.r, 0.9f);
  EXPECT_GT(face.g, 0.8f);
}

}  // namespace
