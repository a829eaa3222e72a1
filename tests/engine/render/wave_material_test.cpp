// The wave material: how far and which way each vertex moves over time, the edge that stays
// still, drawing the moved mesh through the mesh renderer while the renderer keeps it at rest,
// and unknown property names.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/registry_impl.h"
#include "engine/platform/log.h"
#include "engine/render/draw.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/wave_material.h"

using namespace engine;

namespace {

TEST(WaveMaterial, AVertexMovesAcrossTheWaveDirectionOnlyAndTheStillEdgeNeverMoves) {
  struct Case {
    const char* name;
    float direction, side;
    Vec2 still;   // a texture coordinate on the still edge (or anywhere for none)
    Vec2 moving;  // one on the far side
  };
  const Case cases[] = {
      {"vertical, bottom still", 0, 3, {0.3f, 0}, {0.3f, 1}},
      {"vertical, top still", 0, 1, {0.7f, 1}, {0.7f, 0}},
      {"horizontal, left still", 1, 4, {0, 0.4f}, {1, 0.4f}},
      {"horizontal, right still", 1, 2, {1, 0.6f}, {0, 0.6f}},
  };
  const Vec3 rest{0.25f, 0.5f, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WaveSettings wave{c.direction, c.side, 10, 0.05f, 1};
    float largest = 0;
    for (double t = 0; t < 2; t += 0.037) {
      const Vec3 fixed = waveDisplaced(wave, rest, c.still, t);
      EXPECT_FLOAT_EQ(fixed.x, rest.x);
      EXPECT_FLOAT_EQ(fixed.y, rest.y);
      const Vec3 moved = waveDisplaced(wave, rest, c.moving, t);
      const float across = c.direction == 0 ? moved.y - rest.y : moved.x - rest.x;
      const float along = c.direction == 0 ? moved.x - rest.x : moved.y - rest.y;
      EXPECT_FLOAT_EQ(along, 0);
      EXPECT_FLOAT_EQ(moved.z, 0);
      EXPECT_LE(std::abs(across), 0.05f + 1e-6f);
      largest = std::max(largest, std::abs(across));
    }
    EXPECT_GT(largest, 0.045f);  // the full force is reached on the far side
  }
}

TEST(WaveMaterial, TheWaveRepeatsOncePerSecondAtSpeedOneAndMovesEveryVertexWithoutAStillEdge) {
  const Vec3 rest{0, 0, 0};
  const WaveSettings none{0, 0, 10, 0.03f, 1};
  const WaveSettings twice{0, 0, 10, 0.03f, 2};
  for (const Vec2 uv : {Vec2{0, 0}, Vec2{0.5f, 0.5f}, Vec2{1, 1}}) {
    const float a = waveDisplaced(none, rest, uv, 0.3).y;
    EXPECT_NEAR(waveDisplaced(none, rest, uv, 1.3).y, a, 1e-6f);
    EXPECT_NEAR(waveDisplaced(twice, rest, uv, 0.65).y, a, 1e-6f);
    EXPECT_GT(std::abs(waveDisplaced(none, rest, uv, 0.55).y - a), 1e-3f);
  }
  // Neighbouring columns are out of step: the picture waves rather than bobbing whole.
  EXPECT_GT(std::abs(waveDisplaced(none, rest, {0, 0}, 0).y - waveDisplaced(none, rest, {0.2f, 0}, 0).y), 0.01f);
}

class WaveDrawTest : public ::testing::Test {
 protected:
  void SetUp() override { log::setEcho(false); }
  void TearDown() override { log::setEcho(true); }

  // Where the renderer draws its vertices now.
  std::vector<Vec2> drawn(MeshRenderer& mr) {
    DrawList list;
    list.begin(nullptr, {0, 0}, {100, 100}, 100);
    mr.draw(list);
    std::vector<Vec2> out;
    for (const Vertex& v : list.vertices()) out.push_back(v.position);
    return out;
  }
  Engine e;
};

TEST_F(WaveDrawTest, TheRendererDrawsTheMovedMeshOverTimeAndKeepsItsOwnVerticesAtRest) {
  SceneObject flag = e.createObject("Flag");
  flag.setPosition({2, 1, 0});
  Ref<MeshRenderer> mr = flag.add<MeshRenderer>();
  const std::vector<Vec3> rest = {{-0.5f, 0, 0}, {0.5f, 0, 0}, {-0.5f, 1, 0}, {0.5f, 1, 0}};
  mr->setMesh(rest, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {0, 2, 3, 3, 1, 0});
  Ref<WaveMaterial> mat = flag.add<WaveMaterial>();
  mat->setFloat("_WaveForce", 0.1f);
  mat->setColor("_Color", {1, 0, 0, 1});

  std::vector<std::vector<Vec2>> frames;
  for (int i = 0; i < 3; ++i) {
    e.step(0.13f);
    const std::vector<Vec2> now = drawn(*mr);
    ASSERT_EQ(now.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
      const Vec3 expect = waveDisplaced(mat->wave, rest[k], mr->uvs[k], e.time().gameTime);
      EXPECT_NEAR(now[k].x, expect.x + 2, 1e-5f);
      EXPECT_NEAR(now[k].y, expect.y + 1, 1e-5f);
    }
    // The bottom edge stays on the object's line.
    EXPECT_FLOAT_EQ(now[0].y, 1);
    EXPECT_FLOAT_EQ(now[1].y, 1);
    frames.push_back(now);
  }
  EXPECT_GT(std::abs(frames[0][2].y - frames[1][2].y), 1e-3f);
  EXPECT_EQ(mr->vertices[2].y, 1);
  EXPECT_FLOAT_EQ(mr->color.g, 0);

  // Paused, the picture holds still.
  setTimeScale(0);
  const std::vector<Vec2> held = drawn(*mr);
  e.step(0.5f);
  EXPECT_FLOAT_EQ(drawn(*mr)[2].y, held[2].y);
  setTimeScale(1);

  // Without the material the mesh is drawn as it rests.
  mat->setEnabled(false);
  EXPECT_FLOAT_EQ(drawn(*mr)[2].y, 2);
  EXPECT_FLOAT_EQ(drawn(*mr)[3].y, 2);
}

TEST_F(WaveDrawTest, AnUnknownPropertyOrAMissingRendererIsOneLogLineAndChangesNothing) {
  SceneObject obj = e.createObject("Lonely");
  std::size_t before = log::count();
  Ref<WaveMaterial> mat = obj.add<WaveMaterial>();
  EXPECT_EQ(log::since(before).size(), 1u);

  for (const char* name : {"_WaveForce", "_WaveSpeed", "_WaveFrequency", "_StaticSide", "_WaveDirection"}) {
    mat->setFloat(name, 0.75f);
    EXPECT_FLOAT_EQ(mat->getFloat(name), 0.75f) << name;
  }
  before = log::count();
  mat->setFloat("_WaveAmount", 9);
  mat->setTexture("_BumpMap", nullptr);
  mat->setColor("_Tint", {0, 0, 0, 0});
  EXPECT_FLOAT_EQ(mat->getFloat("_Nothing"), 0);
  EXPECT_EQ(log::since(before).size(), 4u);
  EXPECT_FLOAT_EQ(mat->wave.force, 0.75f);
  EXPECT_FLOAT_EQ(mat->color.a, 1);
}

}  // namespace
