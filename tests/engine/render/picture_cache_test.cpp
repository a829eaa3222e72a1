// Picture memory: SVG pixels are made on first draw (never by loading), read from the baked
// folder when it holds the picture at that size (a damaged or mismatched file is passed over),
// and bounded: past the limit the least recently drawn pictures that nothing holds are dropped,
// to be made again when drawn.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/render/sprite_image.h"
#include "render_fixture.h"

using namespace engine;
using namespace render_test;
using engine::render_detail::SpriteImage;

namespace {

// A scratch folder removed after the test.
struct Scratch {
  Scratch() {
    path = std::filesystem::temp_directory_path() /
           ("cb_pictures_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(path);
  }
  ~Scratch() { std::filesystem::remove_all(path); }
  // A 100 x 100 px SVG of one colour.
  void square(const std::string& name, const char* fill) const {
    std::ofstream(path / (name + ".svg")) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">"
                                          << "<rect width=\"100\" height=\"100\" fill=\"" << fill << "\"/></svg>";
  }
  std::string str() const { return path.string(); }
  std::filesystem::path path;
};

struct Pictures : RenderFixture {
  Pictures() : savedDir(render_detail::bakedPictureDir()), savedLimit(pictureMemoryLimit()) {}
  ~Pictures() override {
    unloadAllSprites();
    render_detail::setBakedPictureDir(savedDir);
    setPictureMemoryLimit(savedLimit);
  }
  std::string savedDir;
  std::size_t savedLimit;
};

TEST_F(Pictures, LoadingAScenesPicturesRasterisesNothingUntilOneIsDrawn) {
  SpriteRef star = loadSpriteFrom(std::string(CB_CONTENT_DIR) + "/art", "Star");
  SpriteRef broom = loadSpriteFrom(std::string(CB_CONTENT_DIR) + "/art", "Broom");
  EXPECT_EQ(star->pixelWidth(), 60);  // the declared size, known without pixels
  EXPECT_EQ(broom->pixelHeight(), 160);
  EXPECT_FALSE(star->rasterised());
  EXPECT_FALSE(broom->rasterised());
  spriteObject("S", star);
  PixelImage img = frame();
  EXPECT_TRUE(star->rasterised());
  EXPECT_FALSE(broom->rasterised());  // loaded, never drawn
  EXPECT_GT(img.atScreen(640, 360).r, 0.5f);
}

TEST_F(Pictures, BakedPicturesAreDrawnAndDamagedOnesAreRasterisedInstead) {
  Scratch art, baked;
  art.square("Tile", "#ff0000");
  render_detail::setBakedPictureDir(baked.str());
  // What the folder holds for Tile at 100 x 100: green, so a drawn green shows it was read.
  SpriteImage green;
  green.svgHash = render_detail::contentHash(std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" "
                                                         "height=\"100\"><rect width=\"100\" height=\"100\" fill=\"#ff0000\"/></svg>"));
  green.width = green.height = 100;
  green.rgba.assign(100 * 100 * 4, 0);
  for (std::size_t i = 0; i < green.rgba.size(); i += 4) green.rgba[i + 1] = green.rgba[i + 3] = 255;
  for (int i = 0; i < 37; ++i) green.rgba[static_cast<std::size_t>(i) * 4 * 7] = static_cast<std::uint8_t>(i);  // some literals
  const std::string file = render_detail::bakedPicturePath(baked.str(), green);
  ASSERT_TRUE(render_detail::writeBakedPicture(file, green));
  std::vector<std::uint8_t> back;
  ASSERT_TRUE(render_detail::readBakedPicture(file, 100, 100, back));
  EXPECT_EQ(back, green.rgba);

  spriteObject("T", loadSpriteFrom(art.str(), "Tile"));
  EXPECT_TRUE(near(frame().atScreen(640, 360), kGreen));

  std::string bytes;
  {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  struct Damage {
    const char* what;
    std::string data;
  };
  std::string otherSize = bytes;
  otherSize[4] = 99;
  const Damage cases[] = {{"cut short", bytes.substr(0, bytes.size() / 2)},
                          {"trailing bytes", bytes + "xx"},
                          {"another size", otherSize},
                          {"not a baked picture", "hello"}};
  for (const Damage& d : cases) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << d.data;
    EXPECT_FALSE(render_detail::readBakedPicture(file, 100, 100, back)) << d.what;
    e.destroyNow(e.find("T"));
    unloadAllSprites();
    spriteObject("T", loadSpriteFrom(art.str(), "Tile"));
    EXPECT_TRUE(near(frame().atScreen(640, 360), kRed)) << d.what;  // rasterised from the SVG
  }
}

TEST_F(Pictures, PastTheLimitTheLeastRecentlyDrawnIdlePicturesDropTheirPixels) {
  Scratch art;
  for (const char* name : {"A", "B", "C", "D"}) art.square(name, "#0000ff");
  const std::size_t one = 100 * 100 * 4;
  setPictureMemoryLimit(2 * one);
  auto image = [&](const char* name) { return loadSpriteFrom(art.str(), name)->image; };
  auto draw = [&](const char* name) {  // made and used now; nothing holds it afterwards
    render_detail::tickPictureClock();
    std::shared_ptr<SpriteImage> img = image(name);
    ASSERT_TRUE(img->ensurePixels());
    render_detail::touchPicture(*img);
  };
  draw("A");
  draw("B");
  EXPECT_EQ(pictureMemoryInUse(), 2 * one);
  draw("C");  // A is the least recently drawn
  EXPECT_FALSE(image("A")->resident());
  EXPECT_TRUE(image("B")->resident());
  EXPECT_EQ(pictureMemoryInUse(), 2 * one);

  // A sprite renderer holds B: it stays though it is the oldest; C goes for D.
  SceneObject held = spriteObject("Held", loadSpriteFrom(art.str(), "B"));
  draw("D");
  EXPECT_TRUE(image("B")->resident());
  EXPECT_FALSE(image("C")->resident());

  // Drawn again, a dropped picture is made again; with everything held, memory may go over.
  SceneObject a = spriteObject("A", loadSpriteFrom(art.str(), "A"));
  spriteObject("D", loadSpriteFrom(art.str(), "D"), {3, 0, 0});
  PixelImage img = frame();
  EXPECT_TRUE(image("A")->resident());
  EXPECT_TRUE(image("D")->resident());
  EXPECT_TRUE(near(img.atScreen(640, 360), kBlue));
  EXPECT_GT(pictureMemoryInUse(), 2 * one);
  // Let go, the picture memory shrinks back to the limit at the next drop (a drawn picture
  // keeps the compositor's form, its pixels and a little more for its runs).
  e.destroyNow(held);
  e.destroyNow(a);
  setPictureMemoryLimit(one + one / 10);
  EXPECT_LE(pictureMemoryInUse(), one + one / 10);
  EXPECT_FALSE(image("A")->resident());
  EXPECT_TRUE(image("D")->resident());
}

}  // namespace
