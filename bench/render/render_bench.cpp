// One 1280x720 frame with the software renderer: 500 sprites of the game's art (a tenth of them
// rotated), 50 UI-like textured quads drawn as an overlay, and 3 world text labels. Counters give
// the draw calls per frame next to the distinct textures the sprites use: "batches" is the
// number of SDL_RenderGeometry calls a GPU renderer makes (drawCalls, with compositor=0).
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/world_text.h"

using namespace engine;

namespace {

// Stands in for a UI canvas: panels and icons as quads over the world.
class Panels : public Drawable {
 public:
  explicit Panels(ObjectId owner) : owner_(owner) {
    std::vector<std::uint8_t> px(160 * 48 * 4, 230);
    panel_ = spriteFromPixels("panel", 160, 48, px);
    icon_ = loadSprite("Star");
  }
  ObjectId drawableObject() const override { return owner_; }
  void draw(DrawList& list) override {
    for (int i = 0; i < 50; ++i) {
      const float x = -6.0f + (i % 10) * 1.3f, y = -3.2f + (i / 10) * 0.5f;
      const SpriteRef& s = i % 2 ? panel_ : icon_;
      Vec2 size = s->size;
      Vec2 c[4] = {{x, y}, {x + size.x, y}, {x + size.x, y + size.y}, {x, y + size.y}};
      list.addQuad(s, c, {1, 1, 1, 0.9f}, {DrawGroup::Overlay, 0, i, 0});
    }
  }

 private:
  ObjectId owner_;
  SpriteRef panel_, icon_;
};

// state.range(0): every how many sprites one is rotated (0 = none); state.range(1): 1 = the
// software compositor, 0 = everything through SDL_RenderGeometry as on a GPU renderer.
void BM_RenderFrame(benchmark::State& state) {
  const int rotateEvery = static_cast<int>(state.range(0));
  log::setEcho(false);
  EngineOptions o;
  o.contentDir = CB_CONTENT_DIR;
  Engine e(o);
  random::seed(7);
  SceneObject cam = e.createObject("Main Camera");
  cam.setTag("MainCamera");
  cam.setPosition({0, 0, -10});
  cam.add<Camera>();
  const char* art[] = {"Crate", "Basket", "Lamp", "Star", "Broom", "Cushion"};
  for (int i = 0; i < 500; ++i) {
    SceneObject g = e.createObject("Sprite" + std::to_string(i));
    g.setPosition({random::range(-6.4f, 6.4f), random::range(-3.6f, 3.6f), random::range(-1.0f, 1.0f)});
    if (rotateEvery > 0 && i % rotateEvery == 0) g.setRotationDegrees({0, 0, random::range(0.0f, 360.0f)});
    auto sr = g.add<SpriteRenderer>();
    sr->sprite = loadSprite(art[i % 6]);
    sr->order = random::range(0, 20);
  }
  for (int i = 0; i < 3; ++i) {
    SceneObject g = e.createObject("Label" + std::to_string(i));
    g.setPosition({-3.0f + 3 * i, 3.0f, 0});
    auto t = g.add<WorldText>();
    t->text = "Room " + std::to_string(i + 1) + " \xE2\x80\x94 tidy up\xE2\x80\xA6";
    t->sortingLayer = 2;
  }
  SceneObject ui = e.createObject("Canvas");
  Panels panels(ui.id());
  RenderSystem* rs = e.system<RenderSystem>();
  rs->setSoftwareFastPaths(state.range(1) != 0);
  rs->addDrawable(&panels);

  rs->renderOffscreen(1280, 720);  // textures made once, as after the first frame of a scene
  for (auto _ : state) rs->renderOffscreen(1280, 720);
  rs->removeDrawable(&panels);

  const RenderStats& s = rs->lastStats();
  state.counters["drawCalls"] = s.drawCalls;
  state.counters["distinctTextures"] = s.distinctTextures;
  state.counters["spriteKinds"] = 6 + 2 + 3;  // art, panel and icon, text labels
  state.counters["items"] = s.items;
  state.counters["batches"] = s.batches;
  state.counters["blits"] = s.blits;
  state.counters["copies"] = s.copies;
  state.counters["triangles"] = s.triangles;
}
BENCHMARK(BM_RenderFrame)
    ->ArgNames({"rotateEvery", "compositor"})
    ->Args({10, 1})
    ->Args({0, 1})
    ->Args({10, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace
