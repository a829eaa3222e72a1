/*
 * Builds a named benchmark scene in a fresh engine, steps it for a given number of frames, and
 * collects timings and figures to compare with the reference. Behaviours do the moving and
 * counting during the steps; runWorkload wires them up beforehand and reads their results
 * afterwards. Movement is worked out in pixels, and kPx converts where positions and sizes pass to
 * or from the engine. Trigger counts go through plain pointers to locals of runWorkload, so those
 * must be set before the first step.
 */
#include "bench/workloads/engine_workloads.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "engine/core/registry_impl.h"
#include "engine/physics/body2d.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/world_text.h"
#include "engine/tween/tween.h"

namespace bench {
namespace {

using namespace engine;
constexpr float kPx = 0.01f;  // world units per pixel

// Move and bounce in a W x H pixel area; returns the bounces.
int moveAndBounce(Vec3& p, Vec2& v, float dt, float w, float h) {
  // Each axis reflects at most once per call, so a step must stay shorter than the area. At x =
  // 0.5 with v.x = -180 and dt = 1/60, x becomes -2.5, is mirrored to 2.5, and v.x turns to 180.
  // Hitting a corner counts as two bounces, and landing exactly on an edge counts as none.
  int bounces = 0;
  p.x += v.x * dt;
  p.y += v.y * dt;
  if (p.x < 0) {
    p.x = -p.x;
    v.x = -v.x;
    ++bounces;
  } else if (p.x > w) {
    p.x = 2 * w - p.x;
    v.x = -v.x;
    ++bounces;
  }
  if (p.y < 0) {
    p.y = -p.y;
    v.y = -v.y;
    ++bounces;
  } else if (p.y > h) {
    p.y = 2 * h - p.y;
    v.y = -v.y;
    ++bounces;
  }
  return bounces;
}

// Narrowing to float loses nothing here: the components are whole multiples of 60, at most 180 in
// size.
Vec2 velocityOf(int i) {
  Vec2d v = velocity(i);
  return {static_cast<float>(v.x), static_cast<float>(v.y)};
}

}  // namespace

// ---- sprites_script: a behaviour per sprite --------------------------------------------------
class BunnyMover : public Behaviour {
  ENGINE_COMPONENT(BunnyMover)
  Vec2 velocity{};  // px/s
  int bounces = 0;
  void onFrame() override {
    SceneObject g = object();
    // The object itself holds the position between frames, so it is read back and turned into
    // pixels each time; only the velocity lives in the behaviour.
    Vec3 p = g.localPosition() / kPx;
    bounces += moveAndBounce(p, velocity, time().deltaTime, 1280, 720);
    g.setLocalPosition(p * kPx);
  }
};
void BunnyMover::describe(TypeBuilder<BunnyMover>&) {}
ENGINE_REGISTER(BunnyMover)

// ---- sprites_manager: one behaviour moves them all --------------------------------------------
class BunnyManager : public Behaviour {
  ENGINE_COMPONENT(BunnyManager)
  std::vector<SceneObject> sprites;
  // Parallel to sprites and velocities: index i means the same sprite in all three, and the loop
  // is bounded by sprites alone. These pixel positions are the master copy, so a position set on a
  // sprite from elsewhere is overwritten on the next frame.
  std::vector<Vec3> positions;  // px
  std::vector<Vec2> velocities;
  long long bounces = 0;
  void onFrame() override {
    const float dt = time().deltaTime;
    for (std::size_t i = 0; i < sprites.size(); ++i) {
      bounces += moveAndBounce(positions[i], velocities[i], dt, 1280, 720);
      sprites[i].setLocalPosition(positions[i] * kPx);
    }
  }
};
void BunnyManager::describe(TypeBuilder<BunnyManager>&) {}
ENGINE_REGISTER(BunnyManager)

// ---- room -----------------------------------------------------------------------------------
struct RoomCounters {
  long long enters = 0, stays = 0;
};

class RoomTool : public Behaviour {
  ENGINE_COMPONENT(RoomTool)
  int index = 0;
  double t = 0;
  // Borrowed, and shared by the three tools. The trigger callbacks use it unchecked.
  RoomCounters* counters = nullptr;
  void place() {
    Vec2d p = toolPath(index, t);
    object().setPosition(Vec3{static_cast<float>(p.x), static_cast<float>(p.y), 0} * kPx);
  }
  void onPhysicsStep() override {
    // Time advances before the move, so the first step places the tool at t = 1/60, as the
    // reference does for its step 1.
    t += time().fixedDeltaTime;
    place();
  }
  void onTriggerBegin(BoxCollider&) override { ++counters->enters; }
  void onTriggerStay(BoxCollider& other) override {
    ++counters->stays;
    // Each stay takes 0.005 off the alpha, so a spot starting at 1 needs about 200 stays to
    // vanish; the clamp keeps it from going negative. A contact without a SpriteRenderer is still
    // counted.
    if (auto sr = other.object().get<SpriteRenderer>()) sr->setAlpha(std::max(0.0f, sr->alpha() - 0.005f));
  }
};
void RoomTool::describe(TypeBuilder<RoomTool>&) {}
ENGINE_REGISTER(RoomTool)

class RoomTimer : public Behaviour {
  ENGINE_COMPONENT(RoomTimer)
  double elapsed = 0;
  Ref<WorldText> label;
  void onFrame() override {
    elapsed += time().deltaTime;
    // The cast drops the fraction: 3725.9 s becomes 3725 and shows as 01:02:05.
    int s = static_cast<int>(elapsed);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", s / 3600, (s / 60) % 60, s % 60);
    label->setText(text);
  }
};
void RoomTimer::describe(TypeBuilder<RoomTimer>&) {}
ENGINE_REGISTER(RoomTimer)

// ---- triggers -------------------------------------------------------------------------------
struct TriggerCounters {
  long long enters = 0, exits = 0;
};

class TriggerProbe : public Behaviour {
  ENGINE_COMPONENT(TriggerProbe)
  TriggerCounters* counters = nullptr;
  void onTriggerBegin(BoxCollider&) override { ++counters->enters; }
  void onTriggerEnd(BoxCollider&) override { ++counters->exits; }
};
void TriggerProbe::describe(TypeBuilder<TriggerProbe>&) {}
ENGINE_REGISTER(TriggerProbe)

class TriggerMover : public Behaviour {
  ENGINE_COMPONENT(TriggerMover)
  std::vector<SceneObject> movers;
  std::vector<Vec3> positions;
  std::vector<Vec2> velocities;
  // In pixels, and needed before the first step: left at 0, a mover at 5.5 would be mirrored to
  // -5.5.
  float width = 0, height = 0;
  void onPhysicsStep() override {
    const auto dt = static_cast<float>(time().fixedDeltaTime);
    for (std::size_t i = 0; i < movers.size(); ++i) {
      // The bounce count is dropped, since this workload reports only overlaps.
      moveAndBounce(positions[i], velocities[i], dt, width, height);
      movers[i].setPosition(positions[i] * kPx);
    }
  }
};
void TriggerMover::describe(TypeBuilder<TriggerMover>&) {}
ENGINE_REGISTER(TriggerMover)

namespace {

SpriteRef squareSprite(const char* name, int px) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(px * px * 4), 255);
  return spriteFromPixels(name, px, px, rgba);
}

double microsSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}

// Takes the centre and full side length in pixels; a 24 px box gets a collider 0.24 world units
// wide.
SceneObject addBox(Engine& e, const char* name, Vec2d centrePx, float sizePx, SceneObject parent = {}) {
  SceneObject g = e.createObject(name, parent);
  g.setPosition(Vec3{static_cast<float>(centrePx.x), static_cast<float>(centrePx.y), 0} * kPx);
  auto c = g.add<BoxCollider>();
  c->setSize({sizePx * kPx, sizePx * kPx});
  return g;
}

}  // namespace

WorkloadRun runWorkload(std::string_view workload, int n, int frames) {
  // "empty" passes this check but has no branch below, so it times bare frames and leaves the
  // figures at their defaults.
  if (workload != "empty" && workload != "sprites_script" && workload != "sprites_manager" && workload != "room" &&
      workload != "triggers")
    throw std::invalid_argument("unknown workload " + std::string(workload));
  EngineOptions options;
  // Must match the delta given to e.step below, or tools and trigger movers would advance at a
  // different rate from the frames and the figures would no longer match the reference.
  options.fixedDeltaTime = 1.0 / 60.0;
  options.rendering = false;
  Engine e(options);
  WorkloadRun run;
  // Started after the engine is constructed, so the set-up time covers scene building only.
  auto t0 = std::chrono::steady_clock::now();

  std::vector<Ref<BunnyMover>> bunnies;
  Ref<BunnyManager> manager;
  RoomCounters room;
  TriggerCounters trig;
  std::vector<SceneObject> dust, tweened;
  Ref<WorldText> label;

  if (workload == "sprites_script" || workload == "sprites_manager") {
    SpriteRef tex = squareSprite("bunny", 16);
    SceneObject root = e.createObject("Sprites");
    if (workload == "sprites_manager") manager = root.add<BunnyManager>();
    for (int i = 0; i < n; ++i) {
      SceneObject g = e.createObject("Sprite", root);
      // Object 1 starts at (239.5, 511.5): 7919 mod 1280 is 239 and 6271 mod 720 is 511, plus the
      // half pixel.
      Vec2d p = startPosition(i, 1280, 720);
      g.setLocalPosition(Vec3{static_cast<float>(p.x), static_cast<float>(p.y), 0} * kPx);
      g.add<SpriteRenderer>()->setSprite(tex);
      // The handle doubles as the mode switch: it is set only for sprites_manager, and that must
      // happen before this loop.
      if (manager) {
        manager->sprites.push_back(g);
        manager->positions.push_back({static_cast<float>(p.x), static_cast<float>(p.y), 0});
        manager->velocities.push_back(velocityOf(i));
      } else {
        auto b = g.add<BunnyMover>();
        b->velocity = velocityOf(i);
        bunnies.push_back(b);
      }
    }
  } else if (workload == "room") {
    SpriteRef deco = squareSprite("decoration", 32);
    SpriteRef spot = squareSprite("dust", 24);
    for (int i = 0; i < n; ++i) {
      SceneObject g = e.createObject("Decoration");
      Vec2d p = startPosition(i, 1280, 720);
      g.setPosition(Vec3{static_cast<float>(p.x), static_cast<float>(p.y), 0} * kPx);
      g.add<SpriteRenderer>()->setSprite(deco);
      // Integer division: 1000 objects give 100 tweened ones, and fewer than 10 give none.
      if (i < n / 10) {
        Tween::moveTo(g, g.position() + Vec3{40 * kPx, 0, 0}, 1).ease(Ease::InOutSine).loop(LoopMode::PingPong).start();
        Tween::scaleTo(g, {1.5f, 1.5f, 1}, 1).ease(Ease::InOutSine).loop(LoopMode::PingPong).start();
        tweened.push_back(g);
      }
    }
    const int m = n / 8;
    Grid grid = dustGrid(m);
    for (int i = 0; i < m; ++i) {
      // With n = 1000, m is 125 and the grid is 15 x 9 with 80 px cells, so spot 16 falls in
      // column 1, row 1, centred at (120, 120). An empty grid has zero columns, but then the loop
      // doesn't run and nothing is divided by zero.
      Vec2d c{grid.cell * (i % grid.cols + 0.5), grid.cell * (i / grid.cols + 0.5)};
      SceneObject g = addBox(e, "Dust", c, 24);
      g.setTag("Dust");
      g.add<SpriteRenderer>()->setSprite(spot);
      dust.push_back(g);
    }
    Physics::of(e)->setLayersCollide(1, 1, false);  // tools touch dust, not each other
    for (int j = 0; j < 3; ++j) {
      SceneObject g = addBox(e, "Tool", toolPath(j, 0), 64);
      g.get<BoxCollider>()->setLayer(1);
      // Kinematic because RoomTool sets the position itself on each physics step.
      g.add<Body2D>()->setKinematic(true);
      auto tool = g.add<RoomTool>();
      tool->index = j;
      tool->counters = &room;
    }
    SceneObject text = e.createObject("Timer");
    label = text.add<WorldText>();
    text.add<RoomTimer>()->label = label;
  } else if (workload == "triggers") {
    Grid grid = staticGrid(n);
    // The area follows the grid: 100 statics make 14 x 8 cells, or 448 x 256 px. Each 16 px box
    // sits in the middle of a 32 px cell, leaving 16 px between neighbours.
    const auto w = static_cast<float>(32 * grid.cols), h = static_cast<float>(32 * grid.rows);
    for (int i = 0; i < n; ++i)
      addBox(e, "Static", {32.0 * (i % grid.cols) + 16, 32.0 * (i / grid.cols) + 16}, 16);
    Physics::of(e)->setLayersCollide(1, 1, false);  // movers touch statics, not each other
    SceneObject root = e.createObject("Movers");
    auto mover = root.add<TriggerMover>();
    mover->width = w;
    mover->height = h;
    for (int i = 0; i < n / 2; ++i) {
      Vec2d p = startPosition(i, static_cast<int>(w), static_cast<int>(h));
      SceneObject g = addBox(e, "Mover", p, 16);
      g.get<BoxCollider>()->setLayer(1);
      g.add<Body2D>()->setKinematic(true);
      g.add<TriggerProbe>()->counters = &trig;
      // The three lists grow together so that one index keeps naming the same mover.
      mover->movers.push_back(g);
      mover->positions.push_back({static_cast<float>(p.x), static_cast<float>(p.y), 0});
      mover->velocities.push_back(velocityOf(i));
    }
  }
  run.setupMicros = microsSince(t0);

  t0 = std::chrono::steady_clock::now();
  for (int f = 0; f < frames; ++f) e.step(1.0 / 60.0);
  run.totalMicros = microsSince(t0);

  WorkloadFigures& out = run.figures;
  if (workload == "sprites_script" || workload == "sprites_manager") {
    if (manager) out.bounces = manager->bounces;
    // Only one source contributes: bunnies is empty when there is a manager.
    for (auto& b : bunnies) out.bounces += b->bounces;
    out.checksum = out.bounces;
    // Final positions are read from the scene in both sprite modes, so the sum also shows that the
    // moves reached the objects.
    SceneObject root = e.find("Sprites");
    for (int i = 0; i < root.childCount(); ++i) {
      Vec3 p = root.child(i).localPosition() / kPx;
      // Positions sit half a pixel off whole pixels, far from the float error, so floor is exact.
      out.posSum += static_cast<long long>(std::floor(p.x)) + static_cast<long long>(std::floor(p.y));
    }
  } else if (workload == "room") {
    out.enters = room.enters;
    out.stays = room.stays;
    out.checksum = room.enters + room.stays;
    out.dust = static_cast<long long>(dust.size());
    for (SceneObject g : tweened) {
      out.tweenXSum += g.position().x / kPx;
      // Counts objects, not tweens: each carries a move and a scale but adds one.
      if (tweenCount(g) > 0) ++out.tweensActive;
    }
    for (SceneObject g : dust) out.dustAlphaSum += g.get<SpriteRenderer>()->alpha();
    out.label = label->text;
  } else if (workload == "triggers") {
    out.enters = trig.enters;
    out.exits = trig.exits;
    out.checksum = trig.enters;
    // Begins without a matching end are pairs still touching: 12 begins and 9 ends leave 3.
    out.overlapping = trig.enters - trig.exits;
  }
  return run;
}

}  // namespace bench
