// Drawing: order by layer, order and depth; flips; alpha and visibility; camera viewports;
// batching; meshes; pointer picking and the appearance query. Pixels are read back from the
// software renderer (screen coordinates: bottom-left origin, 100 px per unit, camera at 0,0).
#include <gtest/gtest.h>

#include "engine/core/appearance.h"
#include "engine/render/appearance_providers.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/world_text.h"
#include "render_fixture.h"

using namespace engine;
using namespace render_test;

namespace {

struct OrderCase {
  const char* name;
  int layerA, orderA;
  float zA;
  int layerB, orderB;
  float zB;
  bool aOnTop;
};

class DrawOrder : public RenderFixture, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(DrawOrder, TopSpriteIsTheOneThatSortsLast) {
  const OrderCase& c = GetParam();
  // A is created first, so B wins every tie by hierarchy order.
  spriteObject("A", solid("red", kRed), {0, 0, c.zA}, c.layerA, c.orderA);
  spriteObject("B", solid("blue", kBlue), {0, 0, c.zB}, c.layerB, c.orderB);
  Color centre = frame().atScreen(640, 360);
  EXPECT_TRUE(near(centre, c.aOnTop ? kRed : kBlue)) << c.name << ": got " << str(centre);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DrawOrder,
    ::testing::Values(OrderCase{"higher layer wins", 1, 0, 0, 0, 0, 0, true},
                      OrderCase{"higher order wins", 0, 0, 0, 0, 5, 0, false},
                      OrderCase{"layer beats order", 1, 0, 0, 0, 99, 0, true},
                      OrderCase{"nearer (smaller z) wins at equal order", 0, 0, -1, 0, 0, 0, true},
                      OrderCase{"order beats depth", 0, 1, 5, 0, 0, -5, true},
                      OrderCase{"negative layer stays behind", -1, 9, -9, 0, 0, 0, false},
                      OrderCase{"a tie goes to the later object", 0, 0, 0, 0, 0, 0, false}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST_F(RenderFixture, ChildDrawsOverParentAtEqualKeys) {
  // The child is created first but sits below the parent in the hierarchy.
  SceneObject child = spriteObject("Child", solid("blue", kBlue));
  SceneObject parent = spriteObject("Parent", solid("red", kRed));
  child.setParent(parent);
  EXPECT_TRUE(near(frame().atScreen(640, 360), kBlue));
}

// A sprite whose left half is red and right half green.
SpriteRef halves() {
  std::vector<std::uint8_t> px(100 * 100 * 4);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) {
      std::uint8_t* p = &px[(y * 100 + x) * 4];
      p[0] = x < 50 ? 255 : 0;
      p[1] = x < 50 ? 0 : 255;
      p[2] = 0;
      p[3] = 255;
    }
  return spriteFromPixels("halves", 100, 100, px);
}

struct FlipCase {
  float scaleX;
  bool flipX;
  bool leftIsRed;
};
class Flip : public RenderFixture, public ::testing::WithParamInterface<FlipCase> {};

TEST_P(Flip, NegativeScaleAndFlipXMirrorThePicture) {
  SceneObject g = spriteObject("S", halves());
  g.setLocalScale({GetParam().scaleX, 1, 1});
  g.get<SpriteRenderer>()->flipX = GetParam().flipX;
  PixelImage img = frame();
  EXPECT_TRUE(near(img.atScreen(615, 360), GetParam().leftIsRed ? kRed : kGreen)) << str(img.atScreen(615, 360));
  EXPECT_TRUE(near(img.atScreen(665, 360), GetParam().leftIsRed ? kGreen : kRed)) << str(img.atScreen(665, 360));
}
INSTANTIATE_TEST_SUITE_P(Cases, Flip,
                         ::testing::Values(FlipCase{1, false, true}, FlipCase{-1, false, false},
                                           FlipCase{1, true, false}, FlipCase{-1, true, true}));

TEST_F(RenderFixture, NegativeYScaleFlipsVertically) {
  // Top half red, bottom half green (rows run from the top in pixel data).
  std::vector<std::uint8_t> px(100 * 100 * 4);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) {
      std::uint8_t* p = &px[(y * 100 + x) * 4];
      p[0] = y < 50 ? 255 : 0;
      p[1] = y < 50 ? 0 : 255;
      p[3] = 255;
    }
  SceneObject g = spriteObject("S", spriteFromPixels("tb", 100, 100, px));
  EXPECT_TRUE(near(frame().atScreen(640, 385), kRed));
  g.setLocalScale({1, -1, 1});
  EXPECT_TRUE(near(frame().atScreen(640, 385), kGreen));
}

TEST_F(RenderFixture, AlphaBlendsAndHiddenSpritesDrawNothing) {
  SceneObject g = spriteObject("S", solid("white", Color::white()));
  auto sr = g.get<SpriteRenderer>();
  sr->setAlpha(0.5f);
  EXPECT_FLOAT_EQ(sr->alpha(), 0.5f);
  Color c = frame().atScreen(640, 360);
  EXPECT_NEAR(c.r, 0.5f, 0.02f) << str(c);

  sr->color = {1, 0, 0, 1};  // the tint multiplies the picture
  EXPECT_TRUE(near(frame().atScreen(640, 360), kRed));

  sr->setEnabled(false);
  EXPECT_TRUE(near(frame().atScreen(640, 360), Color::black()));
  sr->setEnabled(true);
  g.setActive(false);
  EXPECT_TRUE(near(frame().atScreen(640, 360), Color::black()));
}

TEST_F(RenderFixture, PivotAndSizeOverridePlaceThePicture) {
  SceneObject g = spriteObject("S", solid("red", kRed));
  auto sr = g.get<SpriteRenderer>();
  sr->size = {2, 1};  // 200 x 100 px, centred on the object
  PixelImage img = frame();
  EXPECT_TRUE(near(img.atScreen(545, 360), kRed));
  EXPECT_TRUE(near(img.atScreen(735, 360), kRed));
  EXPECT_TRUE(near(img.atScreen(745, 360), Color::black()));

  // The object's scale multiplies the size: 200 x 100 px becomes 300 x 50 px.
  g.setLocalScale({1.5f, 0.5f, 1});
  img = frame();
  EXPECT_TRUE(near(img.atScreen(492, 336), kRed));
  EXPECT_TRUE(near(img.atScreen(787, 383), kRed));
  EXPECT_TRUE(near(img.atScreen(640, 388), Color::black()));
  EXPECT_TRUE(near(img.atScreen(486, 360), Color::black()));
}

// Camera viewports: the projection keeps 100 px per unit at orthographic size 3.6 on a full-height
// viewport, whatever its width, and a rectangle running past the edge is clipped, not squashed.
TEST_F(RenderFixture, NarrowedViewportMapsAndClearsOnlyItsRectangle) {
  cam->background = kGreen;
  cam->viewport = {0.25f, 0, 0.5f, 1};
  spriteObject("S", solid("red", kRed), {1, 0, 0});
  const Vec2 screen{1280, 720};
  Vec2 at = cam->worldToScreen({1, 0, 0}, screen);
  EXPECT_NEAR(at.x, 740, 0.01);  // 320 + half of 640, plus one unit
  Vec3 back = cam->screenToWorld(at, screen);
  EXPECT_NEAR(back.x, 1, 1e-4);
  EXPECT_NEAR(back.y, 0, 1e-4);

  PixelImage img = frame();
  EXPECT_TRUE(near(img.atScreen(740, 360), kRed));
  EXPECT_TRUE(near(img.atScreen(692, 360), kRed));        // one unit is still 100 px wide
  EXPECT_TRUE(near(img.atScreen(686, 360), kGreen));
  EXPECT_TRUE(near(img.atScreen(330, 100), kGreen));       // inside the viewport: its background
  EXPECT_TRUE(near(img.atScreen(300, 100), Color::black()));  // outside: untouched
  EXPECT_TRUE(near(img.atScreen(1000, 100), Color::black()));
}

TEST_F(RenderFixture, ViewportPastTheEdgeIsClippedNotSquashed) {
  // The wide-screen fit: x 0.18, width 0.84 runs 2% past the right edge.
  cam->background = kGreen;
  cam->viewport = {0.18f, 0, 0.84f, 1};
  const Vec2 screen{1280, 720};
  const float centreX = (0.18f + 0.42f) * 1280;  // 768, the viewport's middle
  Vec3 mid = cam->screenToWorld({centreX, 360}, screen);
  EXPECT_NEAR(mid.x, 0, 1e-4);
  Vec3 w = cam->screenToWorld({1200, 100}, screen);
  EXPECT_NEAR(w.x, (1200 - centreX) / 100, 1e-3);
  EXPECT_NEAR(w.y, (100 - 360) / 100.0f, 1e-3);

  // A unit square at x = 4 sits at 768 + 400: it stays 100 px wide and high.
  spriteObject("S", solid("red", kRed), {4, 0, 0});
  PixelImage img = frame();
  for (int x : {1120, 1216}) EXPECT_TRUE(near(img.atScreen(x, 360), kRed)) << x;
  EXPECT_TRUE(near(img.atScreen(1224, 360), kGreen));
  EXPECT_TRUE(near(img.atScreen(1168, 406), kRed));
  EXPECT_TRUE(near(img.atScreen(1168, 414), kGreen));
  EXPECT_TRUE(near(img.atScreen(1279, 10), kGreen));   // drawn up to the screen's edge
  EXPECT_TRUE(near(img.atScreen(200, 10), Color::black()));
}

TEST_F(RenderFixture, CamerasDrawInDepthOrderEachOverItsOwnViewport) {
  cam->background = kBlue;
  cam->depth = 1;
  SceneObject second = e.createObject("Inset");
  second.setPosition({100, 0, -10});  // looks at nothing
  auto inset = second.add<Camera>();
  inset->depth = 0;
  inset->background = kGreen;
  inset->viewport = {0, 0, 0.25f, 0.25f};
  // The main camera has the higher depth: it draws last and covers the inset completely.
  EXPECT_TRUE(near(frame().atScreen(50, 50), kBlue));
  inset->depth = 2;
  PixelImage img = frame();
  EXPECT_TRUE(near(img.atScreen(50, 50), kGreen));
  EXPECT_TRUE(near(img.atScreen(400, 300), kBlue));
  EXPECT_EQ(stats().cameras, 2);
}

TEST_F(RenderFixture, SpritesSharingAnAtlasPageDrawInOneCall) {
  SpriteRef kinds[3] = {solid("a", kRed, 40, 40), solid("b", kGreen, 50, 30), solid("c", kBlue, 20, 60)};
  for (int i = 0; i < 60; ++i) {
    std::string name = "S";
    name += std::to_string(i);  // (not "S" + ...: GCC 12 warns falsely about that under -O3)
    spriteObject(name, kinds[i % 3], {-5.0f + (i % 10), -2.0f + i / 10, 0}, 0, i);
  }
  // As a GPU renderer draws: everything through SDL_RenderGeometry.
  e.system<RenderSystem>()->setSoftwareFastPaths(false);
  frame();
  EXPECT_EQ(stats().items, 60);
  EXPECT_EQ(stats().drawCalls, 1);
  EXPECT_EQ(stats().batches, 1);
  EXPECT_EQ(stats().distinctTextures, 1);

  // A picture too big for the atlas has a texture of its own: the runs around it split.
  spriteObject("Big", solid("big", kRed, 600, 600), {0, 0, 0}, 0, 30);
  frame();
  EXPECT_EQ(stats().drawCalls, 3);
  EXPECT_EQ(stats().distinctTextures, 2);

  // The software compositor blits the same quads one by one; the batches are still counted.
  e.system<RenderSystem>()->setSoftwareFastPaths(true);
  frame();
  EXPECT_EQ(stats().drawCalls, 0);
  EXPECT_EQ(stats().batches, 3);
  EXPECT_EQ(stats().blits, 61);
}

// The compositor must give the picture SDL's own drawing gives, for every kind of quad. (Scaled
// pictures are left out: SDL's software triangles stretch them by a pixel or two.)
// The left half of a picture, pixel for pixel: a quad that shows part of its picture.
class HalfQuad : public Drawable {
 public:
  HalfQuad(ObjectId owner, SpriteRef picture, Vec2 at) : owner_(owner), picture_(std::move(picture)), at_(at) {}
  ObjectId drawableObject() const override { return owner_; }
  void draw(DrawList& list) override {
    const Vec2 c[4] = {at_, at_ + Vec2{0.5f, 0}, at_ + Vec2{0.5f, 1}, at_ + Vec2{0, 1}};
    list.addQuad(picture_, c, Color::white(), {}, {0, 0}, {0.5f, 1});
  }

 private:
  ObjectId owner_;
  SpriteRef picture_;
  Vec2 at_;
};

TEST_F(RenderFixture, SoftwareCompositorMatchesSdlDrawing) {
  cam->background = {0.2f, 0.3f, 0.4f, 1};
  SpriteRef star = loadSpriteFrom(std::string(CB_CONTENT_DIR) + "/art", "Star");
  spriteObject("Plain", star, {-4, 2, 0});
  spriteObject("Tinted", star, {-2, 2, 0}).get<SpriteRenderer>()->color = {1, 0.5f, 0.2f, 0.6f};
  // Upright but resampled: shrunk and tinted as a pulsing hint circle, grown and mirrored.
  SceneObject pulse = spriteObject("Pulse", star, {2, 2, 0});
  pulse.setLocalScale({0.91f, 0.91f, 1});
  pulse.get<SpriteRenderer>()->color = {1, 1, 1, 0.7f};
  spriteObject("Grown", halves(), {4.5f, 2, 0}).setLocalScale({-1.3f, 1.3f, 1});
  HalfQuad half(e.createObject("Half").id(), halves(), {4, -2});
  e.system<RenderSystem>()->addDrawable(&half);
  // A textured mesh (a waving flag's kind) stays with SDL's triangles, from its own texture.
  SceneObject flag = e.createObject("Flag");
  flag.setPosition({-4.5f, -3, 0});
  auto mesh = flag.add<MeshRenderer>();
  mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  mesh->uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  mesh->triangles = {0, 1, 2, 0, 2, 3};
  mesh->sprite = halves();
  spriteObject("Flipped", halves(), {0, 2, 0}).setLocalScale({-1, 1, 1});
  SceneObject turned = spriteObject("Turned", halves(), {-2, -1, 0});
  turned.setRotationDegrees({0, 0, 30});
  spriteObject("Faded", solid("white", Color::white(), 300, 100), {2, -1, 0}).get<SpriteRenderer>()->setAlpha(0.3f);
  spriteObject("Off the edge", halves(), {6.3f, -3.3f, 0});

  PixelImage fast = frame();
  e.system<RenderSystem>()->setSoftwareFastPaths(false);
  PixelImage reference = frame();
  ASSERT_EQ(fast.rgba.size(), reference.rgba.size());
  // SDL's triangles sample texels up to a pixel away from the pixel-centre rule the compositor
  // keeps, so a pixel agrees when the reference has its colour within one pixel of it.
  auto agrees = [&](int x, int y) {
    const Color want = fast.at(x, y);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (near(want, reference.at(x + dx, y + dy), 6)) return true;
    return false;
  };
  std::size_t off = 0, painted = 0;
  for (int y = 0; y < fast.height; ++y)
    for (int x = 0; x < fast.width; ++x) {
      off += !agrees(x, y);
      painted += !near(reference.at(x, y), cam->background, 2);
    }
  EXPECT_GT(painted, 50000u);
  EXPECT_LT(off, 100u) << off << " pixels differ";
  // The half quad shows red only, and nothing of its picture beyond its own half unit.
  EXPECT_TRUE(near(fast.atScreen(640 + 425, 360 - 150), kRed));
  EXPECT_TRUE(near(fast.atScreen(640 + 475, 360 - 150), cam->background));
  EXPECT_TRUE(near(fast.atScreen(640 - 425, 360 - 250), kRed));
  EXPECT_TRUE(near(fast.atScreen(640 - 375, 360 - 250), kGreen));
  e.system<RenderSystem>()->removeDrawable(&half);
}

TEST_F(RenderFixture, MeshDrawsColouredTrianglesAndSkipsBadIndices) {
  SceneObject g = e.createObject("Mesh");
  g.setPosition({-1, 0, 0});
  auto mr = g.add<MeshRenderer>();
  // A 2 x 1 unit quad from two triangles, red on the left edge and blue on the right.
  mr->setMesh({{0, -0.5f, 0}, {2, -0.5f, 0}, {2, 0.5f, 0}, {0, 0.5f, 0}}, {}, {0, 1, 2, 0, 2, 3},
              {kRed, kBlue, kBlue, kRed});
  PixelImage img = frame();
  EXPECT_GT(img.atScreen(545, 360).r, 0.8f);
  EXPECT_GT(img.atScreen(735, 360).b, 0.8f);
  EXPECT_TRUE(near(img.atScreen(640, 420), Color::black()));

  std::size_t before = log::count();
  mr->triangles.insert(mr->triangles.end(), {0, 2, 9});
  frame();
  frame();
  EXPECT_EQ(log::count() - before, 1u);  // once per mesh change, not per frame
  EXPECT_GT(frame().atScreen(545, 360).r, 0.8f);
}

// An untextured mesh at half alpha blends over the camera's background, on every camera and
// whichever way quads are drawn (the background clear must not leave blending off).
TEST_F(RenderFixture, HalfTransparentUntexturedMeshBlends) {
  cam->background = kBlue;
  SceneObject second = e.createObject("Inset");
  second.setPosition({0, 0, -10});
  auto inset = second.add<Camera>();
  inset->depth = 1;
  inset->background = kGreen;
  inset->viewport = {0, 0, 0.25f, 0.25f};
  SceneObject g = e.createObject("Veil");
  auto mr = g.add<MeshRenderer>();
  mr->setMesh({{-7, -4, 0}, {7, -4, 0}, {7, 4, 0}, {-7, 4, 0}}, {}, {0, 1, 2, 0, 2, 3});
  mr->color = {1, 0, 0, 0.5f};
  for (bool fast : {true, false}) {
    e.system<RenderSystem>()->setSoftwareFastPaths(fast);
    PixelImage img = frame();
    EXPECT_TRUE(near(img.atScreen(640, 500), {0.5f, 0, 0.5f, 1}, 4)) << fast << str(img.atScreen(640, 500));
    EXPECT_TRUE(near(img.atScreen(100, 50), {0.5f, 0.5f, 0, 1}, 4)) << fast << str(img.atScreen(100, 50));
  }
}

TEST_F(RenderFixture, WorldTextDrawsCentredOnItsObject) {
  SceneObject g = e.createObject("Label");
  auto t = g.add<WorldText>();
  t->text = "HELLO";
  t->fontSize = 60;
  Vec2 size = t->worldSize();
  EXPECT_GT(size.x, 1.0f);
  EXPECT_LT(size.x, 3.0f);
  PixelImage img = frame();
  int ink = 0;
  for (int x = 540; x < 740; ++x) ink += img.atScreen(x, 360).r > 0.5f;
  EXPECT_GT(ink, 10);
  EXPECT_TRUE(near(img.atScreen(640, 450), Color::black()));
}

TEST_F(RenderFixture, PointerPicksTheTopMostSprite) {
  SceneObject low = spriteObject("Low", solid("a", kRed), {}, 0, 1);
  SceneObject high = spriteObject("High", solid("b", kBlue), {}, 0, 5);
  Input::of(e).setColliderQuery([&](Vec2) { return std::vector<ObjectId>{high.id(), low.id()}; });
  EXPECT_EQ(Input::of(e).colliderAt({640, 360}), high.id());
  low.get<SpriteRenderer>()->sortingLayer = sortingLayerFromName("Foreground").value();
  EXPECT_EQ(Input::of(e).colliderAt({640, 360}), low.id());
}

TEST_F(RenderFixture, AppearanceReportsSpriteAndAlphaAndChainsProviders) {
  SceneObject g = spriteObject("S", solid("Broom", kRed));
  g.get<SpriteRenderer>()->setAlpha(0.25f);
  Appearance a = appearanceOf(g.id());
  EXPECT_EQ(a.sprite, "Broom");
  EXPECT_FLOAT_EQ(a.alpha, 0.25f);
  g.get<SpriteRenderer>()->setEnabled(false);
  EXPECT_EQ(appearanceOf(g.id()).sprite, "-");
  EXPECT_EQ(appearanceOf(camera.id()).sprite, "-");

  // A provider of higher priority answers first; others still answer for their objects.
  SceneObject other = spriteObject("O", solid("Cushion", kRed));
  int id = addAppearanceProvider(
      [&](ObjectId o, Appearance& out) {
        if (o != g.id()) return false;
        out.sprite = "ui-image";
        return true;
      },
      10);
  EXPECT_EQ(appearanceOf(g.id()).sprite, "ui-image");
  EXPECT_EQ(appearanceOf(other.id()).sprite, "Cushion");
  removeAppearanceProvider(id);
  EXPECT_EQ(appearanceOf(g.id()).sprite, "-");
}

}  // namespace
