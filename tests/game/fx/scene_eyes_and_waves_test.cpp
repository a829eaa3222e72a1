// The girl's blinking eyes and the waving pictures as the game's own scenes have them: the home
// screen, the room selection and the garden (a room on the shared skeleton, whose dialogue box
// holds her portrait), loaded from the content folder and run for a few seconds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/pixel_image.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/harness.h"
#include "engine/ui/image.h"
#include "game/fx/eye_blink_control.h"

namespace {

using engine::Image;
using engine::MeshRenderer;
using engine::PixelImage;
using engine::Ref;
using engine::SceneObject;
using engine::SpriteRenderer;
using engine::Vec3;
using engine::testing::Harness;

const std::vector<std::string> kBlink = {"home_princess_eyes_open", "home_princess_eyes_half",
                                         "home_princess_eyes_closed", "home_princess_eyes_half",
                                         "home_princess_eyes_open", ""};

// The picture the eye patch shows this frame, "" while it is hidden (a sprite or a UI image).
std::string shown(SceneObject eyes) {
  if (Ref<SpriteRenderer> s = eyes.get<SpriteRenderer>()) return s->enabled() && s->sprite ? s->sprite->name : "";
  Ref<Image> image = eyes.get<Image>();
  return image && image->enabled() && image->sprite ? image->sprite->name : "";
}

struct EyesCase {
  const char* scene;
  double settle;          // seconds before watching (the home screen's girl walks in at 7 s)
  const char* eyes;       // the eye patch
  const char* dialogue;   // what to open first so the patch is on screen, or nullptr
};

class SceneEyes : public ::testing::TestWithParam<EyesCase> {
 protected:
  Harness h;
};

TEST_P(SceneEyes, TheGirlBlinksOpenHalfShutHalfOpenAndHidesAgainEveryFewSeconds) {
  const EyesCase& c = GetParam();
  ASSERT_TRUE(h.loadScene(c.scene));
  h.frames(1);
  if (c.dialogue) {
    SceneObject box = h.find(c.dialogue);
    ASSERT_TRUE(box.alive()) << c.dialogue;
    box.setActive(true);
  }
  h.advance(c.settle);
  SceneObject eyes = h.find(c.eyes);
  ASSERT_TRUE(eyes.alive()) << c.eyes;

  // From a moment the patch is hidden (a blink caught midway ends within 0.55 s), each change of
  // picture over 7 s, in order; blinks start 2.55 to 3.55 s apart, so two or three whole ones
  // fall in the window.
  for (int frame = 0; frame < 60 && !shown(eyes).empty(); ++frame) h.frames(1);
  ASSERT_EQ(shown(eyes), "") << "the patch stays up between blinks";
  std::vector<std::string> changes{""};
  for (int frame = 0; frame < 7 * 60; ++frame) {
    h.frames(1);
    if (std::string now = shown(eyes); now != changes.back()) changes.push_back(now);
  }
  ASSERT_GE(changes.size(), 1 + 2 * kBlink.size()) << "fewer than two blinks in 7 s";
  for (std::size_t i = 1; i < changes.size(); ++i)
    EXPECT_EQ(changes[i], kBlink[(i - 1) % kBlink.size()]) << c.scene << ": change " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, SceneEyes,
    ::testing::Values(EyesCase{"Home", 8.6, "Princess/Eyes", nullptr},
                      EyesCase{"Garden", 0.5, "Room/DialogueCanvas/DialogueBox/Face/Eyes", "Room/DialogueCanvas/DialogueBox"}),
    [](const auto& info) { return std::string(info.param.scene); });

TEST(RoomPortraitEyes, TheFamilyInTheFinishedPortraitBlinksEachOnTheirOwn) {
  Harness h;
  ASSERT_TRUE(h.loadScene("Garden"));
  h.frames(1);
  SceneObject portrait = h.find("Room/DoneCanvas/Portrait");
  ASSERT_TRUE(portrait.alive());
  portrait.setActive(true);
  const char* faces[] = {"KingBlink", "PrincessBlink", "QueenBlink"};
  std::vector<SceneObject> shut;
  for (const char* face : faces) {
    shut.push_back(h.find(std::string("Room/DoneCanvas/Portrait/PortraitPicture/") + face + "/Shut"));
    ASSERT_TRUE(shut.back().alive()) << face;
  }
  // Frames each shut patch is up, run by run, over 6 s: 0.4 s (24 frames) every 1.7 to 2 s.
  std::vector<std::vector<int>> upRuns(shut.size()), downRuns(shut.size());
  std::vector<int> run(shut.size(), 0);
  std::vector<bool> wasUp(shut.size(), false);
  for (int frame = 0; frame < 6 * 60; ++frame) {
    h.frames(1);
    for (std::size_t i = 0; i < shut.size(); ++i) {
      const bool up = shut[i].activeFlag();
      if (up != wasUp[i]) {
        (wasUp[i] ? upRuns[i] : downRuns[i]).push_back(run[i]);
        run[i] = 0;
        wasUp[i] = up;
      }
      ++run[i];
    }
  }
  for (std::size_t i = 0; i < shut.size(); ++i) {
    SCOPED_TRACE(faces[i]);
    ASSERT_GE(upRuns[i].size(), 2u) << "fewer than two blinks in 6 s";
    for (int frames : upRuns[i]) EXPECT_NEAR(frames, 24, 1);
    for (int frames : downRuns[i]) EXPECT_TRUE(frames >= 101 && frames <= 121) << frames << " frames open";
  }
}

// The patch's pixels on the screen, as a row-by-row list.
std::vector<engine::Color> patchPixels(const PixelImage& image, int left, int top, int width, int height) {
  std::vector<engine::Color> out;
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x) out.push_back(image.at(x, y));
  return out;
}

int differing(const std::vector<engine::Color>& a, const std::vector<engine::Color>& b) {
  int n = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::abs(a[i].r - b[i].r) + std::abs(a[i].g - b[i].g) + std::abs(a[i].b - b[i].b) > 0.02f) ++n;
  return n;
}

TEST(HomeScreenEyes, TheOpenFrameMatchesHerPaintedEyesPixelForPixelAndTheShutOneCoversThem) {
  Harness h;
  ASSERT_TRUE(h.loadScene("Home"));
  h.advance(8.6);  // she stands at her place
  SceneObject eyes = h.find("Princess/Eyes");
  Ref<SpriteRenderer> patch = eyes.get<SpriteRenderer>();
  Ref<game::EyeBlinkControl> blink = eyes.get<game::EyeBlinkControl>();
  ASSERT_TRUE(patch && blink);
  ASSERT_EQ(blink->CurrentFrames().size(), 3u);
  engine::RenderSystem* rs = h.engine().system<engine::RenderSystem>();
  ASSERT_NE(rs, nullptr);

  // The patch's screen rectangle (100 px to a unit, 1280 x 720, y down), from its own picture.
  const Vec3 at = eyes.position();
  const int w = static_cast<int>(std::lround(blink->CurrentFrames()[0]->size.x * 100));
  const int hgt = static_cast<int>(std::lround(blink->CurrentFrames()[0]->size.y * 100));
  const int left = static_cast<int>(std::lround(at.x * 100 + 640 - w / 2.0));
  const int top = static_cast<int>(std::lround(360 - at.y * 100 - hgt / 2.0));
  ASSERT_EQ(w, 52);
  ASSERT_EQ(hgt, 22);

  auto renderWith = [&](int frame) {
    patch->setEnabled(frame >= 0);
    if (frame >= 0) patch->sprite = blink->CurrentFrames()[static_cast<std::size_t>(frame)];
    return patchPixels(rs->renderToImage(), left, top, w, hgt);
  };
  renderWith(-1);  // pictures made once, as after a scene's first frame
  const std::vector<engine::Color> painted = renderWith(-1);
  EXPECT_EQ(differing(renderWith(0), painted), 0) << "the open frame is off her painted eyes";
  // Her painted eyes are two 12 x 16 ellipses; shut, well over half of them turns to skin.
  EXPECT_GT(differing(renderWith(2), painted), 150) << "the shut frame leaves her eyes showing";
}

struct WaveCase {
  const char* scene;
  double settle;  // the home screen's pond comes alive at 7 s
  const char* path;
  bool poleSide;  // the left edge is tied to a pole and stays still
};

class SceneWaves : public ::testing::TestWithParam<WaveCase> {
 protected:
  Harness h;
};

// How far each vertex is drawn from its rest, in screen pixels, this frame.
std::vector<Vec3> displacements(SceneObject object, const MeshRenderer& mr) {
  const Vec3 scale = object.worldScale();
  std::vector<Vec3> out;
  for (std::size_t i = 0; i < mr.vertices.size(); ++i) {
    const Vec3 d = mr.vertexShaper(mr.vertices[i], mr.uvs[i]) - mr.vertices[i];
    out.push_back({d.x * scale.x * 100, d.y * scale.y * 100, 0});
  }
  return out;
}

TEST_P(SceneWaves, APictureWavesGentlyAndItsPoleSideStaysStill) {
  const WaveCase& c = GetParam();
  ASSERT_TRUE(h.loadScene(c.scene));
  h.advance(c.settle);
  SceneObject wavy = h.find(c.path);
  ASSERT_TRUE(wavy.alive() && wavy.activeInScene()) << c.path;
  Ref<MeshRenderer> mr = wavy.get<MeshRenderer>();
  ASSERT_TRUE(mr && mr->vertexShaper) << c.path << " has no waving mesh";
  ASSERT_EQ(mr->uvs.size(), mr->vertices.size());
  // A wave needs cells along it: at least 8 columns or rows of them, not one stiff quad.
  std::vector<float> us, vs;
  for (const engine::Vec2& uv : mr->uvs) {
    us.push_back(uv.x);
    vs.push_back(uv.y);
  }
  for (std::vector<float>* list : {&us, &vs}) {
    std::sort(list->begin(), list->end());
    list->erase(std::unique(list->begin(), list->end()), list->end());
  }
  EXPECT_GE(std::max(us.size(), vs.size()), 9u) << c.path << ": too few cells to wave";

  const std::vector<Vec3> before = displacements(wavy, *mr);
  h.advance(0.3);
  const std::vector<Vec3> after = displacements(wavy, *mr);
  float moved = 0, widest = 0;
  for (std::size_t i = 0; i < after.size(); ++i) {
    moved = std::max(moved, (after[i] - before[i]).length());
    widest = std::max({widest, after[i].length(), before[i].length()});
    if (c.poleSide && mr->uvs[i].x == 0) {
      EXPECT_EQ(after[i].length(), 0.0f) << c.path << ": vertex " << i;
    }
  }
  EXPECT_GT(moved, 0.5f) << c.path << " stood still";
  EXPECT_LE(widest, 4.0f) << c.path << " swings more than a picture-book breeze";
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, SceneWaves,
    ::testing::Values(WaveCase{"Home", 1.0, "CastleFlag", true}, WaveCase{"Home", 1.0, "LeftTowerFlag", true},
                      WaveCase{"Home", 1.0, "RightTowerFlag", true},
                      WaveCase{"Home", 7.5, "Water/WaterLive/WaterSurface", false},
                      WaveCase{"LevelSelection", 1.0, "LeftFlag", true},
                      WaveCase{"LevelSelection", 1.0, "RightFlag", true}, WaveCase{"Garden", 1.0, "ArchFlag", true}),
    [](const auto& info) {
      std::string name = std::string(info.param.scene) + "_" + info.param.path;
      std::replace(name.begin(), name.end(), '/', '_');
      return name;
    });

}  // namespace
