// Sprite loading: SVG rasterisation at the window's scale, PNG and run-time images, the
// placeholder for anything missing or broken, sidecar settings, and reading sprite and sorting
// layer fields from scene data.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/registry_impl.h"
#include "render_fixture.h"

using namespace engine;
using namespace render_test;

namespace {

const std::string kArt = std::string(CB_CONTENT_DIR) + "/art";

// A scratch folder removed after the test.
struct TempDir {
  TempDir() {
    path = std::filesystem::temp_directory_path() /
           ("cb_render_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(path);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
  void write(const std::string& name, const std::string& text) const { std::ofstream(path / name) << text; }
  std::string str() const { return path.string(); }
  std::filesystem::path path;
};

struct Sprites : RenderFixture {
  ~Sprites() override { unloadAllSprites(); }
};

TEST_F(Sprites, SvgTakesItsSizeFromWidthAndHeightAndIsCachedByName) {
  SpriteRef star = loadSpriteFrom(kArt, "Star");
  EXPECT_EQ(star->name, "Star");
  EXPECT_FALSE(star->placeholder);
  EXPECT_FLOAT_EQ(star->size.x, 0.6f);
  EXPECT_FLOAT_EQ(star->size.y, 0.6f);
  EXPECT_EQ(star->pixelWidth(), 60);
  EXPECT_EQ(loadSpriteFrom(kArt, "Star"), star);
  // The engine's content folder is where loadSprite looks.
  EXPECT_EQ(loadSprite("Star"), star);
}

TEST_F(Sprites, SvgRasterSizeFollowsTheWindowScale) {
  SpriteRef broom = loadSpriteFrom(kArt, "Broom");
  ASSERT_EQ(broom->pixelWidth(), 80);
  ASSERT_EQ(broom->pixelHeight(), 160);
  setSpriteRasterScale(2.5f);  // a 3200x1800 window
  EXPECT_EQ(broom->pixelWidth(), 200);
  EXPECT_EQ(broom->pixelHeight(), 400);
  EXPECT_FLOAT_EQ(broom->size.x, 0.8f);  // the world size does not change
  // Drawn at the new scale: a 1600 px wide picture shows it at 2 * 80 px.
  setSpriteRasterScale(2);
  spriteObject("Broom", broom);
  PixelImage img = e.system<RenderSystem>()->renderToImage(2560, 1440);
  EXPECT_EQ(broom->pixelWidth(), 160);
  EXPECT_GT(img.atScreen(1280, 720 - 90).r, 0.5f);  // bristles, 0.45 units below the middle
  setSpriteRasterScale(1);
  EXPECT_EQ(broom->pixelWidth(), 80);
}

TEST_F(Sprites, MissingSpriteIsAPlaceholderAndLogsOnce) {
  std::size_t before = log::count();
  SpriteRef s = loadSpriteFrom(kArt, "NoSuchPicture");
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->placeholder);
  EXPECT_EQ(s->name, "NoSuchPicture");
  EXPECT_FLOAT_EQ(s->size.x, 1);
  EXPECT_FLOAT_EQ(s->size.y, 1);
  loadSpriteFrom(kArt, "NoSuchPicture");
  auto lines = log::since(before);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("NoSuchPicture"), std::string::npos);
  // The checker is drawn, magenta and white.
  spriteObject("P", s);
  PixelImage img = frame();
  EXPECT_TRUE(near(img.atScreen(595, 405), Color{1, 0, 1, 1}) || near(img.atScreen(595, 405), Color::white()));
  EXPECT_TRUE(near(img.atScreen(595, 405), Color{1, 0, 1, 1}) != near(img.atScreen(603, 405), Color{1, 0, 1, 1}));
}

TEST_F(Sprites, BrokenFilesArePlaceholdersWithOneLineEach) {
  TempDir dir;
  dir.write("NoSize.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"5\" height=\"5\"/></svg>");
  dir.write("Junk.png", "this is not a png");
  for (const char* name : {"NoSize", "Junk"}) {
    std::size_t before = log::count();
    SpriteRef s = loadSpriteFrom(dir.str(), name);
    EXPECT_TRUE(s->placeholder) << name;
    EXPECT_EQ(log::count() - before, 1u) << name;
  }
  std::size_t before = log::count();
  const std::uint8_t junk[] = {1, 2, 3, 4};
  EXPECT_TRUE(spriteFromImage("download", junk)->placeholder);
  EXPECT_TRUE(spriteFromPixels("short", 10, 10, std::span<const std::uint8_t>(junk))->placeholder);
  EXPECT_EQ(log::count() - before, 2u);
}

// A PNG header claiming width x height, with an IDAT of junk after it: 69 bytes.
std::string pngClaiming(std::uint32_t width, std::uint32_t height) {
  std::string b("\x89PNG\r\n\x1a\n", 8);
  auto be32 = [&](std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<char>((v >> s) & 255));
  };
  be32(13);
  b += "IHDR";
  be32(width);
  be32(height);
  b += std::string("\x08\x06\x00\x00\x00", 5);
  be32(0);  // crc (never reached)
  be32(12);
  b += "IDAT";
  b += std::string(28, 'x');
  return b;
}

TEST_F(Sprites, PicturesTooLargeOrOutOfRangeAreRefusedWithOneLineBeforeDecoding) {
  TempDir dir;
  const std::string huge = pngClaiming(100000, 100000);
  ASSERT_EQ(huge.size(), 69u);
  dir.write("Huge.png", huge);
  dir.write("Wide.png", pngClaiming(4097, 1));
  const std::string box = "<rect width=\"5\" height=\"5\"/></svg>";
  const std::string open = "<svg xmlns=\"http://www.w3.org/2000/svg\" ";
  dir.write("Inf.svg", open + "width=\"inf\" height=\"10\">" + box);
  dir.write("NanBox.svg", open + "viewBox=\"0 0 nan 10\">" + box);
  dir.write("Vast.svg", open + "width=\"1e30\" height=\"10\">" + box);
  struct Case {
    const char* name;
    const char* logged;  // in the one line
  };
  for (const Case& c : {Case{"Huge", "100000x100000"}, Case{"Wide", "4097x1"}, Case{"Inf", "Inf.svg"},
                        Case{"NanBox", "NanBox.svg"}, Case{"Vast", "Vast.svg"}}) {
    std::size_t before = log::count();
    SpriteRef s = loadSpriteFrom(dir.str(), c.name);
    EXPECT_TRUE(s->placeholder) << c.name;
    auto lines = log::since(before);
    ASSERT_EQ(lines.size(), 1u) << c.name;
    EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
  }
  // The same limit for downloaded pictures and for reading a PNG file.
  std::size_t before = log::count();
  EXPECT_TRUE(spriteFromImage("promo", {reinterpret_cast<const std::uint8_t*>(huge.data()), huge.size()})->placeholder);
  EXPECT_TRUE(loadPng((dir.path / "Huge.png").string()).empty());
  EXPECT_EQ(log::count() - before, 2u);
  // A file that starts like another format (a paint program's layers) is not handed to a reader
  // that would trust its header: the image library asked for terabytes for this one.
  const std::string layers = "gimp xcf " + pngClaiming(0x22ea0af2, 0x43fb00bf);
  before = log::count();
  EXPECT_TRUE(spriteFromImage("layers", {reinterpret_cast<const std::uint8_t*>(layers.data()), layers.size()})->placeholder);
  ASSERT_EQ(log::count() - before, 1u);
  EXPECT_NE(log::since(before)[0].find("not a PNG or JPEG"), std::string::npos) << log::since(before)[0];
  // A JPEG's frame header is read the same way, after the markers before it.
  const std::string jpeg = std::string("\xFF\xD8\xFF\xE0\x00\x04\x00\x00\xFF\xC0\x00\x11\x08\xEA\x60\xEA\x60\x03", 18) +
                           std::string(40, '\x01');
  before = log::count();
  EXPECT_TRUE(spriteFromImage("vast", {reinterpret_cast<const std::uint8_t*>(jpeg.data()), jpeg.size()})->placeholder);
  ASSERT_EQ(log::count() - before, 1u);
  EXPECT_NE(log::since(before)[0].find("60000x60000"), std::string::npos) << log::since(before)[0];
  // A small PNG with a chunk longer than the file, and one with no end: the image library asked
  // for the missing bytes for ever (the picture fuzz target's find).
  std::string pastTheEnd = pngClaiming(6, 4);
  pastTheEnd[33] = '\x24';  // the IDAT now declares 603979788 bytes
  std::string endless = pngClaiming(6, 4);
  endless.resize(endless.size() - 16);
  endless += std::string("\x00\x00\x00\x00IDAT\x00\x00\x00\x00", 12);
  for (const auto& [bytes, logged] : {std::pair{pastTheEnd, "603979788 bytes running past the end"},
                                      std::pair{endless, "ends before its end chunk"}}) {
    before = log::count();
    EXPECT_TRUE(spriteFromImage("short", {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()})->placeholder);
    ASSERT_EQ(log::count() - before, 1u);
    EXPECT_NE(log::since(before)[0].find(logged), std::string::npos) << log::since(before)[0];
  }

  // Sidecar numbers out of range are refused whole: the picture keeps its own size and pivot.
  dir.write("Flag.svg", open + "width=\"200\" height=\"100\">" + box);
  for (const char* sidecar : {R"({"size": [1e30, 1]})", R"({"pivot": [0.5, 1e30]})", R"({"size": [0, 1]})",
                              R"({"size": [-2, 1]})", R"({"pivot": [NaN, 0]})"}) {
    dir.write("Flag.sprite.json", sidecar);
    unloadAllSprites();
    std::size_t at = log::count();
    SpriteRef s = loadSpriteFrom(dir.str(), "Flag");
    EXPECT_EQ(log::count() - at, 1u) << sidecar;
    EXPECT_FLOAT_EQ(s->size.x, 2) << sidecar;
    EXPECT_FLOAT_EQ(s->pivot.y, 0.5f) << sidecar;
  }
}

TEST_F(Sprites, QuadsThrownToInfinityOrNaNAreLeftOutAndTheRestDraws) {
  SceneObject far = spriteObject("Far", solid("R", kRed), {0, 0, 0}, 0, 1);
  far.setLocalScale({1e30f, 1e30f, 1});
  spriteObject("NaN", solid("R2", kRed), {std::nanf(""), 0, 0}, 0, 1);
  SceneObject rotated = spriteObject("Rot", solid("R3", kRed), {0, 0, 0}, 0, 1);
  rotated.setRotationDegrees({0, 0, 30});
  rotated.setLocalScale({1e20f, 1, 1});
  spriteObject("Green", solid("G", kGreen), {3, 0, 0});
  PixelImage img = frame();
  EXPECT_TRUE(near(img.atScreen(940, 360), kGreen));
  EXPECT_TRUE(near(img.atScreen(640, 360), Color::black()));
}

TEST_F(Sprites, SidecarSetsSizeAndPivotAndViewBoxGivesTheSize) {
  TempDir dir;
  dir.write("Flag.svg",
            "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 200 100\"><rect width=\"200\" height=\"100\" "
            "fill=\"#ff0000\"/></svg>");
  SpriteRef plain = loadSpriteFrom(dir.str(), "Flag");
  EXPECT_FLOAT_EQ(plain->size.x, 2);
  EXPECT_FLOAT_EQ(plain->size.y, 1);
  dir.write("Flag.sprite.json", R"({"size": [4, 2], "pivot": [0.5, 0]})");
  unloadAllSprites();
  SpriteRef s = loadSpriteFrom(dir.str(), "Flag");
  EXPECT_FLOAT_EQ(s->size.x, 4);
  EXPECT_FLOAT_EQ(s->pivot.y, 0);
  EXPECT_EQ(s->pixelWidth(), 400);
  // Pivot at the bottom edge: the picture stands on the object's origin.
  spriteObject("F", s);
  PixelImage img = frame();
  EXPECT_TRUE(near(img.atScreen(640, 370), kRed));
  EXPECT_TRUE(near(img.atScreen(640, 350), Color::black()));
}

TEST_F(Sprites, EncodedImagesAndPngFilesKeepTheirPixels) {
  TempDir dir;
  PixelImage pic;
  pic.width = 30;
  pic.height = 20;
  pic.rgba.assign(30 * 20 * 4, 0);
  for (std::size_t i = 0; i < pic.rgba.size(); i += 4) pic.rgba[i + 1] = pic.rgba[i + 3] = 255;  // green
  ASSERT_TRUE(savePng(pic, (dir.path / "Leaf.png").string()));
  SpriteRef file = loadSpriteFrom(dir.str(), "Leaf");
  EXPECT_FALSE(file->placeholder);
  EXPECT_FLOAT_EQ(file->size.x, 0.3f);
  EXPECT_EQ(file->pixelHeight(), 20);

  std::ifstream in(dir.path / "Leaf.png", std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  SpriteRef downloaded = spriteFromImage("promo", bytes);
  EXPECT_EQ(downloaded->name, "promo");
  EXPECT_EQ(downloaded->pixelWidth(), 30);
  spriteObject("D", downloaded);
  EXPECT_TRUE(near(frame().atScreen(640, 360), kGreen));
}

// Minimal LoadContext that records errors.
struct Errors : LoadContext {
  std::vector<std::string> seen;
  void error(const std::string& expected) override { seen.push_back(expected); }
  void deferObject(const nlohmann::json&, std::function<void(SceneObject)>) override {}
  void deferComponent(const nlohmann::json&, std::string, std::function<bool(Component*)>) override {}
};

TEST_F(Sprites, SceneDataFillsSpriteAndLayerFields) {
  const TypeInfo* t = Registry::instance().find("SpriteRenderer");
  ASSERT_NE(t, nullptr);
  SceneObject g = e.createObject("S");
  auto sr = g.add<SpriteRenderer>();
  Errors ctx;
  auto load = [&](const char* field, const nlohmann::json& j) { t->findField(field)->load(*sr, j, ctx); };

  load("sprite", "Crate");
  ASSERT_NE(sr->sprite, nullptr);
  EXPECT_EQ(sr->sprite->name, "Crate");
  load("sprite", nullptr);
  EXPECT_EQ(sr->sprite, nullptr);
  EXPECT_TRUE(ctx.seen.empty());
  load("sprite", 3);
  EXPECT_EQ(ctx.seen.size(), 1u);

  struct Case {
    nlohmann::json value;
    int layer;
    bool ok;
  };
  for (const Case& c : {Case{"Background", -1, true}, Case{"Foreground", 1, true}, Case{"UI", 2, true},
                        Case{-3, -3, true}, Case{"Sky", 0, false}, Case{1.5, 0, false}}) {
    ctx.seen.clear();
    sr->sortingLayer = 0;
    load("sortingLayer", c.value);
    EXPECT_EQ(ctx.seen.empty(), c.ok) << c.value;
    EXPECT_EQ(sr->sortingLayer, c.layer) << c.value;
  }
  load("sortingOrder", 7);
  EXPECT_EQ(sr->order, 7);
}

}  // namespace
