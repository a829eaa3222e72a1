// The character eyes (the three-frame blink, its timing, the looks, holding the eyes closed, the
// simple eye swap) and the wavy sprite (its grid mesh, its proportions, the rebuild rule and the
// material it hands the settings to).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/wave_material.h"
#include "engine/scene/scene_loader.h"
#include "engine/store/kv_store.h"
#include "engine/ui/image.h"
#include "game/fx/eye_blink_control.h"
#include "game/fx/eye_close.h"
#include "game/fx/wavy_sprite.h"
#include "tests/game/fx/attach.h"

using namespace engine;

namespace {

// One frame of game time. Changes are only seen after a whole step, so the timing tolerances below
// are multiples of this: a 0.1 s phase spans ten steps and may be read about one step long or
// short.
constexpr float kStep = 0.01f;

// Every pixel is opaque white, because the tests tell pictures apart by name alone. The size
// matters only to the wavy sprite, which takes its proportions from it.
SpriteRef picture(const std::string& name, int w = 4, int h = 4) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * h * 4), 255);
  return spriteFromPixels(name, w, h, rgba);
}

// The order open, half, closed is the one the blink control indexes by, and expectBlinks rebuilds
// the same name suffixes, so both must change together.
std::vector<SpriteRef> frames(const std::string& look) {
  return {picture(look + "_open"), picture(look + "_half"), picture(look + "_closed")};
}

using fx_test::attach;

// Each test gets a new fixture and so its own engine. The log's echo setting is not part of the
// fixture, hence the restore in TearDown; lines are still recorded while the echo is off, which
// the log-counting tests rely on.
class EyesTest : public ::testing::Test {
 protected:
  void SetUp() override { log::setEcho(false); }
  void TearDown() override { log::setEcho(true); }
  Engine e;
};

// What the overlay shows after a frame: the frame's name, or "" while hidden.
struct Shown {
  double at;
  std::string frame;
};

// Steps `seconds` and keeps every change of what the overlay shows.
std::vector<Shown> watch(Engine& e, SceneObject eye, float seconds) {
  std::vector<Shown> changes;
  // No picture is named "?", so the first frame always yields an entry, even when the overlay is
  // hidden. Callers count on that: changes[0] is the state after the first step, not the first
  // real change.
  std::string last = "?";
  // Rounded, not truncated: 0.01f is not exact, and a quotient just under a whole number would
  // lose a frame.
  const int n = static_cast<int>(std::lround(seconds / kStep));
  for (int i = 0; i < n; ++i) {
    e.step(kStep);
    // Starts empty each frame and stays so when the renderer is absent, disabled or has no sprite,
    // so all three count as hidden. An Image is read last and wins if the object has both.
    std::string now;
    if (Ref<SpriteRenderer> s = eye.get<SpriteRenderer>(); s && s->enabled() && s->sprite) now = s->sprite->name;
    if (Ref<Image> img = eye.get<Image>(); img && img->enabled() && img->sprite) now = img->sprite->name;
    if (now != last) changes.push_back({e.time().gameTime, now});
    last = now;
  }
  return changes;
}

// Checks that `changes` (from a hidden overlay) hold whole blinks of look `look`: open, half,
// closed, half, open for 0.1, 0.1, 0.2, 0.1, 0.05 s, then hidden, each blink starting 2.55 to
// 3.55 s after the one before. Returns the number of blinks.
int expectBlinks(const std::vector<Shown>& changes, const std::string& look) {
  // Six changes make up one blink, and the five durations lie between them: lasting[k] is the time
  // from change k to change k + 1. The final "" closes the blink, which is why the hidden wait has
  // no entry here.
  const std::vector<std::string> order = {look + "_open", look + "_half", look + "_closed", look + "_half",
                                          look + "_open", ""};
  const std::vector<double> lasting = {0.1, 0.1, 0.2, 0.1, 0.05};
  std::size_t i = 0;
  while (i < changes.size() && changes[i].frame.empty()) ++i;  // the first frame hides it
  int blinks = 0;
  std::optional<double> lastStart;
  // Only whole blinks are checked and counted; a blink cut off by the end of the watch is ignored.
  // With 16 changes, the first of them hidden, i takes 1 and 7, and the result is 2.
  for (; i + order.size() <= changes.size(); i += order.size()) {
    // EXPECT and not ASSERT, since gtest's fatal assertions need a function returning void.
    for (std::size_t k = 0; k < order.size(); ++k) EXPECT_EQ(changes[i + k].frame, order[k]) << "blink " << blinks;
    for (std::size_t k = 0; k < lasting.size(); ++k)
      EXPECT_NEAR(changes[i + k + 1].at - changes[i + k].at, lasting[k], kStep * 1.5) << "blink " << blinks;
    if (lastStart) {
      // The five phases add up to 0.55 s and the hidden wait is 2 to 3 s, giving 2.55 to 3.55 s
      // from one start to the next.
      EXPECT_GE(changes[i].at - *lastStart, 2.55 - kStep * 1.5);
      EXPECT_LE(changes[i].at - *lastStart, 3.55 + kStep * 1.5);
    }
    lastStart = changes[i].at;
    ++blinks;
  }
  return blinks;
}

TEST_F(EyesTest, TheOverlayBlinksThreeFramesAtRandomIntervalsAsAnImageOrASprite) {
  for (const bool asImage : {false, true}) {
    SCOPED_TRACE(asImage ? "image" : "sprite");
    SceneObject eye = e.createObject(asImage ? "EyeImage" : "EyeSprite");
    if (asImage) eye.add<Image>();
    else eye.add<SpriteRenderer>();
    attach<game::EyeBlinkControl>(eye, [](game::EyeBlinkControl& c) { c.sprs0 = frames("girl"); });
    const double enabledAt = e.time().gameTime;
    const std::vector<Shown> changes = watch(e, eye, 20);
    ASSERT_GE(changes.size(), 2u);
    EXPECT_EQ(changes[0].frame, "");
    EXPECT_GE(changes[1].at - enabledAt, 2.0 - kStep);
    EXPECT_LE(changes[1].at - enabledAt, 3.0 + 2 * kStep);
    // Even with the longest waits, the fifth blink ends by 5 * 3.55 = 17.75 s, so 20 s always hold
    // five, whatever the random waits turn out to be.
    EXPECT_GE(expectBlinks(changes, "girl"), 5);
    e.destroy(eye);
    e.step(kStep);
  }
}

TEST_F(EyesTest, TheLookComesFromTheStoredGradeOrTheSceneAndAnUnknownLookKeepsTheFrames) {
  struct Case {
    const char* name;
    bool isEyeChange;
    std::optional<int> grade;
    int sceneId;
    int look;  // whose frames blink
  };
  // With isEyeChange set, the stored grade beats the scene's id, and an absent grade means look 0,
  // not the scene's 3. Without it, the stored 4 has no effect and the scene's 1 stands.
  const Case cases[] = {
      {"no grade stored", true, std::nullopt, 3, 0},
      {"grade stored", true, 2, 0, 2},
      {"grade ignored", false, 4, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one engine and its store, so each one writes or removes the key instead of
    // inheriting the previous case's grade.
    if (c.grade) e.store().setInt("Grade", *c.grade);
    else e.store().remove("Grade");
    SceneObject eye = e.createObject("Eye");
    eye.add<SpriteRenderer>();
    Ref<game::EyeBlinkControl> blink = attach<game::EyeBlinkControl>(eye, [&](game::EyeBlinkControl& b) {
      b.isEyeChange = c.isEyeChange;
      b.myId = c.sceneId;
      b.sprs0 = frames("look0");
      b.sprs1 = frames("look1");
      b.sprs2 = frames("look2");
      b.sprs3 = frames("look3");
      b.sprs4 = frames("look4");
    });
    const std::string look = "look" + std::to_string(c.look);
    EXPECT_GE(expectBlinks(watch(e, eye, 8), look), 1);
    EXPECT_EQ(blink->myId, c.look);

    // No frame set belongs to look 7. The id is taken over all the same, but the current frames
    // stay those of the look before, so the overlay still has something to blink.
    blink->InitEyeSetup(7);
    EXPECT_EQ(blink->myId, 7);
    ASSERT_EQ(blink->CurrentFrames().size(), 3u);
    EXPECT_EQ(blink->CurrentFrames()[0]->name, look + "_open");
    e.destroy(eye);
    e.step(kStep);
  }
}

TEST_F(EyesTest, ALookPlacesTheOverlayOnItsAnchorAndDressesTheBody) {
  SceneObject body = e.createObject("Body");
  body.add<Image>();
  // Starts inactive so that the later check proves the look itself switches the body on.
  body.setActive(false);
  SceneObject a0 = e.createObject("Anchor0"), a1 = e.createObject("Anchor1");
  // The two anchors differ in position, and only the second is scaled, so taking the wrong index
  // or skipping the scale shows up.
  a0.setPosition({1, 2, 0});
  a1.setPosition({-3, 4, 0});
  a1.setLocalScale({0.5f, 0.5f, 1});
  SceneObject eye = e.createObject("Eye");
  eye.add<SpriteRenderer>();
  Ref<game::EyeBlinkControl> blink = attach<game::EyeBlinkControl>(eye, [&](game::EyeBlinkControl& b) {
    b.isBodyChange = true;
    b.myId = 1;
    b.body = body;
    b.myPos = {a0, a1};
    b.sprs1 = frames("look1");
    b.bodySprs = {picture("body0"), picture("body1")};
  });
  e.step(kStep);
  EXPECT_FLOAT_EQ(eye.position().x, -3);
  EXPECT_FLOAT_EQ(eye.position().y, 4);
  EXPECT_FLOAT_EQ(eye.localScale().x, 0.5f);
  EXPECT_TRUE(body.activeFlag());
  EXPECT_EQ(body.get<Image>()->sprite->name, "body1");

  // A look without an anchor says so in one line and leaves the overlay where it is.
  const std::size_t before = log::count();
  // Only indexes 0 and 1 have anchors.
  blink->SetPosition(4);
  EXPECT_EQ(log::since(before).size(), 1u);
  EXPECT_FLOAT_EQ(eye.position().x, -3);
}

TEST_F(EyesTest, CloseEyeHoldsTheEyesClosedUntilOpenEyeReturnsToTheCycle) {
  SceneObject eye = e.createObject("Eye");
  eye.add<SpriteRenderer>();
  Ref<game::EyeBlinkControl> blink =
      attach<game::EyeBlinkControl>(eye, [](game::EyeBlinkControl& b) { b.sprs0 = frames("girl"); });
  // Into the first blink, on its open frame.
  std::vector<Shown> changes = watch(e, eye, 4);
  ASSERT_GE(changes.size(), 2u);
  blink->CloseEye();
  EXPECT_TRUE(blink->isEyeClose);
  changes = watch(e, eye, 6);
  EXPECT_EQ(eye.get<SpriteRenderer>()->sprite->name, "girl_closed");
  // watch records its first frame in any case, so one entry means the closed frame was there from
  // the first step and never changed during the 6 s.
  EXPECT_TRUE(changes.size() <= 1u) << "the held eyes changed";

  const double openedAt = e.time().gameTime;
  blink->OpenEye();
  EXPECT_FALSE(blink->isEyeClose);
  // Opening runs the rest of a blink: half for 0.1 s, open for 0.05 s, then hidden, 0.15 s in all.
  // The usual 2 to 3 s wait follows, so the next blink starts within about 3.15 s and 5 s are
  // enough to see it.
  changes = watch(e, eye, 5);
  ASSERT_GE(changes.size(), 4u);
  EXPECT_EQ(changes[0].frame, "girl_half");
  EXPECT_EQ(changes[1].frame, "girl_open");
  EXPECT_EQ(changes[2].frame, "");
  EXPECT_NEAR(changes[2].at - openedAt, 0.15, 2 * kStep);
  EXPECT_GE(changes[3].at - changes[2].at, 2.0 - kStep);
  EXPECT_LE(changes[3].at - changes[2].at, 3.0 + 2 * kStep);
}

TEST_F(EyesTest, DisablingHidesTheOverlayAndReEnablingNeverRunsTwoCycles) {
  SceneObject eye = e.createObject("Eye");
  eye.add<SpriteRenderer>();
  Ref<game::EyeBlinkControl> blink =
      attach<game::EyeBlinkControl>(eye, [](game::EyeBlinkControl& b) { b.sprs0 = frames("girl"); });
  // The first blink starts between 2 and 3 s, so the disabling below may hit either the wait or a
  // running blink; both must end hidden.
  watch(e, eye, 2.7f);
  for (int i = 0; i < 3; ++i) {
    blink->setEnabled(false);
    // Checked without a step in between: disabling has to hide the overlay and stop the sequence
    // at once, not in the next frame.
    EXPECT_FALSE(eye.get<SpriteRenderer>()->enabled());
    EXPECT_EQ(blink->runningSequenceCount(), 0);
    blink->setEnabled(true);
    e.step(kStep);
  }
  EXPECT_EQ(blink->runningSequenceCount(), 1);
  // A leftover second cycle would mix its frames into the first one's and break the order
  // expectBlinks checks. Three blinks take at most 3 * 3.55 = 10.65 s, which fits in 12.
  EXPECT_GE(expectBlinks(watch(e, eye, 12), "girl"), 3);
}

TEST_F(EyesTest, AnOverlayWithNothingToShowStillCyclesQuietlyAndAShortFrameSetIsReportedOnce) {
  SceneObject bare = e.createObject("Bare");
  Ref<game::EyeBlinkControl> quiet =
      attach<game::EyeBlinkControl>(bare, [](game::EyeBlinkControl& b) { b.sprs0 = frames("girl"); });
  SceneObject shortSet = e.createObject("Short");
  shortSet.add<SpriteRenderer>();
  attach<game::EyeBlinkControl>(shortSet, [](game::EyeBlinkControl& b) { b.sprs0 = {picture("only")}; });
  // Taken after both objects are set up, so the single line has to come from stepping. The engine
  // steps both overlays although only the bare one is watched, and over 12 s the short set would
  // come up for several blinks.
  const std::size_t before = log::count();
  watch(e, bare, 12);
  EXPECT_EQ(quiet->runningSequenceCount(), 1);
  EXPECT_EQ(log::since(before).size(), 1u);
}

TEST_F(EyesTest, EyeCloseSwapsThePicturesForFourTenthsEveryOnePointSevenToTwoSeconds) {
  for (const bool withLashes : {true, false}) {
    SCOPED_TRACE(withLashes ? "with lashes" : "without lashes");
    SceneObject closed = e.createObject("Closed"), lashes = e.createObject("Lashes");
    closed.setActive(false);
    SceneObject girl = e.createObject("Girl");
    attach<game::EyeClose>(girl, [&](game::EyeClose& c) {
      c.closeEye = closed;
      if (withLashes) c.EyeLashes = lashes;
    });
    std::vector<double> swaps;
    bool wasClosed = false;
    const double start = e.time().gameTime;
    // 15 s of frames. A full round takes at most 2.0 + 0.4 = 2.4 s, so six rounds, or twelve
    // swaps, fit in 14.4 s.
    for (int i = 0; i < 1500; ++i) {
      e.step(kStep);
      if (closed.activeFlag() != wasClosed) swaps.push_back(e.time().gameTime);
      wasClosed = closed.activeFlag();
      // The lashes hide exactly while the closed picture shows. In the pass where they are not
      // assigned, the object still exists and must stay active throughout.
      EXPECT_EQ(lashes.activeFlag(), !withLashes || !wasClosed);
    }
    ASSERT_GE(swaps.size(), 12u);
    double from = start;
    for (std::size_t k = 0; k < swaps.size(); ++k) {
      const double gap = swaps[k] - from;
      // Swaps alternate, beginning with a closing: even ones end the random open wait, odd ones
      // end the fixed closed time.
      if (k % 2 == 0) {
        EXPECT_GE(gap, 1.7 - 2 * kStep);
        EXPECT_LE(gap, 2.0 + 2 * kStep);
      } else {
        EXPECT_NEAR(gap, 0.4, 1.5 * kStep);
      }
      from = swaps[k];
    }
    // Paused, the eyes stay as they are.
    setTimeScale(0);
    const bool held = closed.activeFlag();
    // 3 s of frames, longer than the longest wait of 2 s, so a cycle that ignored the pause would
    // have swapped by now. The time scale is set outside the engine object and must be back at 1
    // before the next pass.
    for (int i = 0; i < 300; ++i) e.step(kStep);
    EXPECT_EQ(closed.activeFlag(), held);
    setTimeScale(1);
    e.destroy(girl);
    e.step(kStep);
  }
}

// ---- Wavy sprite ------------------------------------------------------------------------------

class WavySpriteTest : public EyesTest {
 protected:
  Ref<game::WavySprite> wavy(SpriteRef texture, int dx = 10, int dy = 10) {
    SceneObject obj = e.createObject("Flag");
    Ref<game::WavySprite> w = attach<game::WavySprite>(obj, [&](game::WavySprite& s) {
      s.texture = std::move(texture);
      s.divisionsX = dx;
      s.divisionsY = dy;
    });
    // The mesh is built during a frame, so one step is needed before callers can read its
    // vertices.
    e.step(kStep);
    return w;
  }
};

TEST_F(WavySpriteTest, TheMeshTakesTheTexturesProportionsWithinOneUnit) {
  struct Case {
    const char* name;
    int w, h;  // 0: no texture
    float width, height;
  };
  // The longer side becomes 1 and the other keeps the ratio: 200 x 100 gives 1 x 0.5. Without a
  // texture the mesh is a unit square.
  const Case cases[] = {{"wide", 200, 100, 1, 0.5f}, {"tall", 100, 200, 0.5f, 1}, {"square", 64, 64, 1, 1},
                        {"none", 0, 0, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ref<game::WavySprite> w = wavy(c.w ? picture(c.name, c.w, c.h) : SpriteRef{});
    EXPECT_FLOAT_EQ(w->MeshWidth(), c.width);
    EXPECT_FLOAT_EQ(w->MeshHeight(), c.height);
    const std::vector<Vec3>& v = w->mr->vertices;
    // The default 10 divisions give 12 vertices each way, 12 * 12 = 144. They run from the bottom
    // left corner to the top right, which the front and back checks depend on.
    ASSERT_EQ(v.size(), 144u);
    // Centred on the object's x, standing on its y.
    EXPECT_FLOAT_EQ(v.front().x, -c.width / 2);
    EXPECT_FLOAT_EQ(v.front().y, 0);
    EXPECT_FLOAT_EQ(v.back().x, c.width / 2);
    EXPECT_FLOAT_EQ(v.back().y, c.height);
    e.destroy(w->object());
  }
}

TEST_F(WavySpriteTest, TheGridHasTwoMoreVerticesThanDivisionsEachWayAndTwoTrianglesACell) {
  Ref<game::WavySprite> quad = wavy(picture("sq"), 0, 0);
  EXPECT_EQ(quad->mr->vertices.size(), 4u);
  // Vertices are numbered row by row from the bottom: 0 and 1 below, 2 and 3 above. Both triangles
  // run clockwise, and a change in that order would flip the faces.
  EXPECT_EQ(quad->mr->triangles, (std::vector<int>{0, 2, 3, 3, 1, 0}));
  EXPECT_TRUE(quad->mr->colors.empty());

  Ref<game::WavySprite> grid = wavy(picture("sq2"), 3, 1);  // 5 x 3 vertices
  const MeshRenderer& mr = *grid->mr;
  ASSERT_EQ(mr.vertices.size(), 15u);
  ASSERT_EQ(mr.triangles.size(), 4u * 2 * 6);  // 8 cells, 2 triangles each
  // The last cell: vertex 14 (top right) with its neighbours to the left and below.
  const std::vector<int> last(mr.triangles.end() - 6, mr.triangles.end());
  // With 5 vertices a row, 14 has 13 to its left, 9 below it and 8 diagonally below, the same
  // pattern as 0, 2, 3, 3, 1, 0 in the single quad.
  EXPECT_EQ(last, (std::vector<int>{8, 13, 14, 14, 9, 8}));
  EXPECT_FLOAT_EQ(mr.uvs[14].x, 1);
  EXPECT_FLOAT_EQ(mr.uvs[14].y, 1);
  // Vertex 7 is row 1, column 2, the middle of the 5 x 3 grid: 2 / 4 and 1 / 2.
  EXPECT_FLOAT_EQ(mr.uvs[7].x, 0.5f);
  EXPECT_FLOAT_EQ(mr.uvs[7].y, 0.5f);
}

TEST_F(WavySpriteTest, ItRebuildsOnlyInAFrameWhereASettingChanged) {
  Ref<game::WavySprite> w = wavy(picture("flag", 200, 100));
  Ref<MeshRenderer> mr = w->mr;
  // Wipe the built mesh: while nothing changes, nothing rebuilds it.
  mr->triangles.clear();
  for (int i = 0; i < 5; ++i) e.step(kStep);
  EXPECT_TRUE(mr->triangles.empty());

  w->waveSpeed = 2.5f;
  e.step(kStep);
  // A change to a wave setting alone also rebuilds the mesh: 10 divisions make 11 cells each way,
  // with 6 indices a cell.
  EXPECT_EQ(mr->triangles.size(), 11u * 11 * 6);
  EXPECT_FLOAT_EQ(w->Material()->getFloat("_WaveSpeed"), 2.5f);

  w->texture = picture("banner", 100, 400);
  e.step(kStep);
  EXPECT_FLOAT_EQ(w->MeshWidth(), 0.25f);
  EXPECT_EQ(mr->sprite->name, "banner");
  EXPECT_FLOAT_EQ(mr->vertices.back().y, 1);

  w->divisionsX = 0;
  e.step(kStep);
  // Zero divisions across still leave the two edge columns, while the untouched 10 upwards keep 12
  // rows.
  EXPECT_EQ(mr->vertices.size(), 2u * 12);

  w->orderInLayer = 7;
  w->sortingLayer = 1;
  e.step(kStep);
  EXPECT_EQ(mr->order, 7);
  EXPECT_EQ(static_cast<int>(mr->sortingLayer), 1);
}

TEST_F(WavySpriteTest, TheMaterialGetsTheSevenPropertiesInTheShadersEncoding) {
  struct Case {
    game::waveDirections direction;
    game::objSides side;
    float directionValue, sideValue;
  };
  const Case cases[] = {{game::waveDirections::Vertical, game::objSides::Top, 0, 1},
                        {game::waveDirections::Horizontal, game::objSides::Right, 1, 2},
                        {game::waveDirections::Vertical, game::objSides::Bottom, 0, 3},
                        {game::waveDirections::Horizontal, game::objSides::Left, 1, 4},
                        {game::waveDirections::Vertical, game::objSides::None, 0, 0}};
  Ref<game::WavySprite> w = wavy(picture("flag"));
  for (const Case& c : cases) {
    w->waveDirection = c.direction;
    w->staticSide = c.side;
    // Differs in every case (5, 6, 7, 8, then 4), so a value left over from the case before cannot
    // pass.
    w->waveFrequency = 4 + c.sideValue;
    w->waveForce = 0.1f;
    w->tint = {1, 0.5f, 0.25f, 1};
    e.step(kStep);
    const WaveMaterial& m = *w->Material();
    EXPECT_EQ(m.materialName, "WavySpriteMaterial");
    EXPECT_FLOAT_EQ(m.getFloat("_WaveDirection"), c.directionValue);
    EXPECT_FLOAT_EQ(m.getFloat("_StaticSide"), c.sideValue);
    EXPECT_FLOAT_EQ(m.getFloat("_WaveFrequency"), 4 + c.sideValue);
    EXPECT_FLOAT_EQ(m.getFloat("_WaveForce"), 0.1f);
    // The tint goes to both the material and the mesh renderer; one channel is checked on each.
    EXPECT_FLOAT_EQ(m.color.g, 0.5f);
    EXPECT_FLOAT_EQ(w->mr->color.b, 0.25f);
    EXPECT_EQ(m.texture->name, "flag");
  }
}

TEST_F(WavySpriteTest, EnablingOnARendererWithAMeshAndMaterialReplacesBoth) {
  SceneObject obj = e.createObject("Pond");
  Ref<MeshRenderer> mr = obj.add<MeshRenderer>();
  // Three vertices, while the sprite with no divisions builds four, so the old mesh cannot be
  // mistaken for the new one.
  mr->setMesh({{0, 0, 0}, {5, 0, 0}, {0, 5, 0}}, {}, {0, 1, 2});
  obj.add<WaveMaterial>()->materialName = "Old";
  Ref<game::WavySprite> w =
      attach<game::WavySprite>(obj, [](game::WavySprite& s) { s.divisionsX = s.divisionsY = 0; });
  e.step(kStep);
  const std::vector<Ref<WaveMaterial>> mats = obj.getAll<WaveMaterial>();
  // Exactly one material may remain: the old one must go and not merely gain a neighbour. The
  // renderer, by contrast, is reused, as the last check shows.
  ASSERT_EQ(mats.size(), 1u);
  EXPECT_EQ(mats[0]->materialName, "WavySpriteMaterial");
  EXPECT_EQ(mr->vertices.size(), 4u);
  EXPECT_EQ(w->mr, mr);
}

// ---- From scene data -------------------------------------------------------------------------

TEST_F(WavySpriteTest, ACharactersEyesAndAWavingPictureLoadFromSceneData) {
  // Objects are referred to by name, and a null reference such as EyeLashes has to load too. The
  // WavySprite entry gives no order of its own, so the renderer's 4 can be seen to carry over.
  const char* scene = R"({"objects": [
    {"name": "Anchor", "position": [2, 3]},
    {"name": "Eyes", "components": [
      {"type": "SpriteRenderer"},
      {"type": "EyeBlinkControl", "isEyeChange": true, "myPos": ["Anchor"],
       "sprs0": ["EyeOpen", "EyeHalf", "EyeShut"]}]},
    {"name": "Closed", "active": false},
    {"name": "Face", "components": [{"type": "EyeClose", "closeEye": "Closed", "EyeLashes": null}]},
    {"name": "Flag", "components": [
      {"type": "MeshRenderer", "order": 4},
      {"type": "WavySprite", "texture": "Flag", "divisionsX": 32, "divisionsY": 16,
       "waveDirection": 1, "staticSide": 3, "waveForce": 0.05}]}
  ]})";
  // The last log line explains a failed load; the empty check is needed because back() on an empty
  // list is undefined.
  ASSERT_TRUE(loadSceneFromText(e, scene, "Waves")) << (log::lines().empty() ? "" : log::lines().back());
  e.step(kStep);
  SceneObject eyes = e.find("Eyes");
  ASSERT_TRUE(eyes.alive());
  const Ref<game::EyeBlinkControl> blink = eyes.get<game::EyeBlinkControl>();
  // This engine's store holds no grade, so isEyeChange leads to look 0, hence sprs0 and the first
  // anchor at x = 2.
  ASSERT_EQ(blink->CurrentFrames().size(), 3u);
  EXPECT_EQ(blink->CurrentFrames()[2]->name, "EyeShut");
  EXPECT_FLOAT_EQ(eyes.position().x, 2);

  const Ref<game::WavySprite> flag = e.find("Flag").get<game::WavySprite>();
  // 32 and 16 divisions plus two each way.
  EXPECT_EQ(flag->mr->vertices.size(), 34u * 18);
  EXPECT_EQ(flag->orderInLayer, 4);
  EXPECT_FLOAT_EQ(flag->Material()->getFloat("_WaveDirection"), 1);
  // The scene counts the sides from 0 and the material from 1, with 0 kept for None, so the 3 in
  // the data arrives as 4, the left side. The wave direction passes through unchanged.
  EXPECT_FLOAT_EQ(flag->Material()->getFloat("_StaticSide"), 4);
  EXPECT_FLOAT_EQ(flag->Material()->getFloat("_WaveForce"), 0.05f);
}

}  // namespace
