/*
 * Each test gets its own engine, and its black-cleared camera makes unpainted pixels predictable.
 * A test places sprites through spriteObject, renders them with frame and checks single pixels
 * with near. Raster scale and log echo live outside the engine, so the destructor resets both for
 * the next test.
 */
#pragma once
// Shared set-up for the render tests: an engine with a main camera at the origin (1280x720
// design screen, 100 px per unit, black background) and solid-colour sprites made in code.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/platform/log.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"

namespace render_test {

using namespace engine;

// A width x height sprite of one colour (100 px = 1 unit).
inline SpriteRef solid(const std::string& name, Color c, int width = 100, int height = 100) {
  // Four bytes per pixel in RGBA order, so the default 100 x 100 takes 40000. The cast widens the
  // product before it is multiplied.
  std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t i = 0; i < px.size(); i += 4) {
    px[i] = static_cast<std::uint8_t>(std::lround(c.r * 255));
    px[i + 1] = static_cast<std::uint8_t>(std::lround(c.g * 255));
    px[i + 2] = static_cast<std::uint8_t>(std::lround(c.b * 255));
    px[i + 3] = static_cast<std::uint8_t>(std::lround(c.a * 255));
  }
  return spriteFromPixels(name, width, height, px);
}

// Colour comparison in 0..255 steps.
inline bool near(Color a, Color b, int tolerance = 3) {
  auto d = [](float x, float y) { return std::abs(std::lround(x * 255) - std::lround(y * 255)); };
  // Alpha is not compared, so colours differing only in opacity count as near. Red 0.5 and 0.51
  // round to 128 and 130, which passes at tolerance 3.
  return d(a.r, b.r) <= tolerance && d(a.g, b.g) <= tolerance && d(a.b, b.b) <= tolerance;
}

inline std::string str(Color c) {
  return "(" + std::to_string(std::lround(c.r * 255)) + "," + std::to_string(std::lround(c.g * 255)) + "," +
         std::to_string(std::lround(c.b * 255)) + "," + std::to_string(std::lround(c.a * 255)) + ")";
}

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};

struct RenderFixture : ::testing::Test {
  RenderFixture() : e(options()) {
    log::setEcho(false);
    camera = e.createObject("Main Camera");
    camera.setTag("MainCamera");
    camera.setPosition({0, 0, -10});
    cam = camera.add<Camera>();
    cam->background = Color::black();
  }
  // Runs even when a failed assertion leaves a test early, before it restores the scale itself.
  ~RenderFixture() override {
    setSpriteRasterScale(1);
    log::setEcho(true);
  }
  static EngineOptions options() {
    EngineOptions o;
    o.contentDir = CB_CONTENT_DIR;
    return o;
  }

  SceneObject spriteObject(const std::string& name, SpriteRef s, Vec3 position = {}, int layer = 0, int order = 0) {
    SceneObject g = e.createObject(name);
    g.setPosition(position);
    auto sr = g.add<SpriteRenderer>();
    sr->sprite = std::move(s);
    sr->sortingLayer = layer;
    sr->order = order;
    return g;
  }
  // At 100 px per unit, a sprite at (3, 0) is centred on pixel (940, 360).
  PixelImage frame() { return e.system<RenderSystem>()->renderToImage(1280, 720); }
  const RenderStats& stats() { return e.system<RenderSystem>()->lastStats(); }

  // Declared first so that it outlives the two handles below.
  Engine e;
  SceneObject camera;
  Ref<Camera> cam;
};

}  // namespace render_test
