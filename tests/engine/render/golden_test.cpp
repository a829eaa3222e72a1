// Golden pictures: small scenes built in code, rendered with the software renderer and compared
// with tests/engine/render/golden/*.png within a tolerance (each channel within 12 steps, at most 0.5%
// of pixels off). A missing golden file is written only when CB_UPDATE_GOLDEN=1 is set; otherwise
// the test fails. A failing comparison leaves the picture made beside the build for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/render/mesh_renderer.h"
#include "engine/render/world_text.h"
#include "render_fixture.h"

using namespace engine;
using namespace render_test;

namespace {

// Builds a small room scene, renders it through one or two cameras and compares the result with a
// stored PNG. Each test calls buildRoom first, adjusts the cameras if it needs to, then hands the
// rendered picture to expectMatchesGolden, which looks up the golden file by name.
const std::string kGoldenDir = std::string(CB_SOURCE_DIR) + "/tests/engine/render/golden";

// Returns void because ASSERT_* and FAIL leave the function with a bare return. When a missing
// picture is written, the function returns without comparing anything.
void expectMatchesGolden(const PixelImage& actual, const std::string& name) {
  const std::string path = kGoldenDir + "/" + name + ".png";
  if (!std::filesystem::exists(path)) {
    const char* update = std::getenv("CB_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
      ASSERT_TRUE(savePng(actual, path));
      std::cout << "wrote golden picture " << path << "\n";
      return;
    }
    FAIL() << "golden picture " << path << " is missing (run with CB_UPDATE_GOLDEN=1 to write it)";
  }
  PixelImage golden = loadPng(path);
  // The sizes must agree before the loop, which indexes the actual pixels with offsets taken from
  // the golden picture.
  ASSERT_EQ(golden.width, actual.width) << name;
  ASSERT_EQ(golden.height, actual.height) << name;
  constexpr int kChannelTolerance = 12;
  std::size_t off = 0;
  for (std::size_t i = 0; i < golden.rgba.size(); i += 4) {
    // Only red, green and blue are compared, not alpha. The break counts a pixel once however many
    // of its channels are off.
    for (int c = 0; c < 3; ++c)
      if (std::abs(int(golden.rgba[i + c]) - int(actual.rgba[i + c])) > kChannelTolerance) {
        ++off;
        break;
      }
  }
  const double fraction = double(off) / (golden.rgba.size() / 4);
  // For a 640 x 360 picture, 230400 pixels, up to 1152 may differ; 1153 fail.
  if (fraction > 0.005) {
    const std::string made = (std::filesystem::temp_directory_path() / (name + ".actual.png")).string();
    // Saved before FAIL, which returns at once.
    savePng(actual, made);
    FAIL() << name << ": " << fraction * 100 << "% of pixels differ; the picture made is at " << made;
  }
}

struct Golden : RenderFixture {
  ~Golden() override { unloadAllSprites(); }
  // A room corner: the demo's art, a rotated star, a tinted mesh and a label.
  void buildRoom() {
    cam->background = {0.98f, 0.93f, 0.82f, 1};
    SceneObject floor = e.createObject("Floor");
    floor.setPosition({0, -2.6f, 1});
    auto mesh = floor.add<MeshRenderer>();
    const Color wood{0.80f, 0.56f, 0.34f, 1}, dark{0.55f, 0.35f, 0.20f, 1};
    // The floor spans y -3.6 to -1.6 once placed, shading from dark at the bottom vertices to wood
    // at the top ones.
    mesh->setMesh({{-6.4f, -1, 0}, {6.4f, -1, 0}, {6.4f, 1, 0}, {-6.4f, 1, 0}}, {}, {0, 1, 2, 0, 2, 3},
                  {dark, dark, wood, wood});
    mesh->sortingLayer = -1;
    spriteObject("Basket", loadSprite("Basket"), {3, -1.5f, 0});
    spriteObject("Crate", loadSprite("Crate"), {-3, -1.5f, 0}, 0, 1);
    SceneObject star = spriteObject("Star", loadSprite("Star"), {0, 1.2f, 0}, 0, 2);
    star.setRotationDegrees({0, 0, 15});
    star.setLocalScale({1.5f, 1.5f, 1});
    // The lamps stand at x -0.75, -0.25, 0.25 and 0.75; the second and fourth are faded.
    for (int i = 0; i < 4; ++i) {
      SceneObject lamp = spriteObject("Lamp" + std::to_string(i), loadSprite("Lamp"), {-0.75f + 0.5f * i, 2.8f, 0});
      if (i % 2) lamp.get<SpriteRenderer>()->setAlpha(0.35f);
    }
    spriteObject("Broom", loadSprite("Broom"), {-5, -0.8f, 0}, 0, 3).setLocalScale({-1, 1, 1});
    spriteObject("Cushion", loadSprite("Cushion"), {5, 0.3f, 0});
    SceneObject label = e.createObject("Label");
    label.setPosition({0, -0.2f, 0});
    auto text = label.add<WorldText>();
    // The escapes are the UTF-8 bytes of a curly apostrophe and an ellipsis, so the label also
    // covers non-ASCII glyphs.
    text->text = "Castlebright\xE2\x80\x99s room\xE2\x80\xA6";
    text->fontSize = 40;
    text->bold = true;
    text->color = {0.45f, 0.25f, 0.15f, 1};
  }
};

TEST_F(Golden, RoomCornerAtTheDesignSize) {
  buildRoom();
  expectMatchesGolden(frame(), "room_corner");
}

TEST_F(Golden, WideScreenFitWithAnInsetCamera) {
  buildRoom();
  // 0.18 + 0.84 = 1.02, so the viewport runs 2% past the right edge.
  cam->viewport = {0.18f, 0, 0.84f, 1};
  SceneObject inset = e.createObject("Inset");
  inset.setPosition({3, -1.5f, -10});
  auto c = inset.add<Camera>();
  // Half the visible height: the inset shows 2 units, centred on the basket, in 0.28 * 360, about
  // 101 pixels.
  c->orthographicSize = 1;
  c->depth = 1;
  c->background = {0.30f, 0.45f, 0.60f, 1};
  c->viewport = {0.02f, 0.70f, 0.25f, 0.28f};
  expectMatchesGolden(e.system<RenderSystem>()->renderToImage(640, 360), "wide_fit_inset");
}

}  // namespace
