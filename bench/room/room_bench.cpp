// The busiest frame a room has: the dust stage, with the brush held on a dust spot. Every
// physics step the brush's trigger-stay contact wipes the spot through Level1Manager's
// DustCollider (bar, sound, fade), while the HUD timer, the hint circles, the glowing slot and
// the rest of the room carry on. One benchmark pair per room scene file that exists:
//   RoomFrame/<Room>/update    one 1/60 s engine frame, nothing drawn (target: 0.2 ms)
//   RoomFrame/<Room>/rendered  the same frame and the whole room drawn by the software renderer
//                              at 1280x720: background, furniture, spots, UI canvases (target: 5 ms)
//
// The room is brought to the dust stage the way a player gets there on a second visit: the
// room's flag in the store says its portrait search is done (so it opens at the tool bar), the
// bin tool is dragged to the dust bin and every trash item into it, and the stage's opening
// confetti is let to fall. Then the finger presses the brush and carries it until the brush's
// collider (at its tip) sits on the dust spot nearest the screen's centre.
//
// Held still, a spot at alpha 1 would be clean after 183 physics steps, and the stage would move
// on; so every iteration sets the spots' alpha back to 1 before its frame (a float write each)
// and reads how far it fell after it, which also counts the wiping calls of that frame. The
// counters say what a frame held: objects, drawables, contacts, wiping calls, spots touched,
// physics steps, and how much alpha the spot lost per frame. A run in which the brush wiped
// nothing is reported as an error, not as a figure.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "bench/common/headless_bench.h"
#include "engine/anim/particle_emitter.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/store/kv_store.h"
#include "engine/testing/harness.h"
#include "game/room/level1_manager.h"
#include "game/common/progress_keys.h"
#include "game/common/scene_names.h"

namespace {

using engine::BoxCollider;
using engine::SceneObject;
using engine::Ref;
using engine::SpriteRenderer;
using engine::Vec2;
using engine::testing::Harness;
using game::Level1Manager;

// The room in its dust stage with the brush on a spot, or why it could not be brought there.
struct HeldBrush {
  std::string error;
  SceneObject spot;                        // the spot under the brush
  std::vector<Ref<SpriteRenderer>> dust;  // every dust spot's picture, the held one first
  int cleanedBefore = 0;                  // spots the stage had counted when the finger settled
};

bool colliderOn(SceneObject object) {
  Ref<BoxCollider> box = object ? object.get<BoxCollider>() : Ref<BoxCollider>{};
  return box && box->enabled();
}

// Drives `room` from its scene file to the held brush (see the top of this file).
HeldBrush holdBrushOnDust(Harness& h, const std::string& room) {
  HeldBrush held;
  h.store().setInt(room, game::progress::kFlagSet);
  if (!h.loadScene(room)) return {.error = "the scene " + room + " did not load"};
  h.advance(3.0);  // the tool bar drops in and its buttons follow
  if (!Level1Manager::Instance.alive()) return {.error = room + " has no room controller"};
  Level1Manager& lm = *Level1Manager::Instance;
  if (lm.Tools.size() < 2 || !lm.Tools[0] || !lm.Tools[1] || !lm.DustBin)
    return {.error = room + " lacks the bin tool, the brush or the dust bin"};

  // The trash stage, by drags.
  SceneObject binTool = lm.Tools[0];
  h.press(binTool);
  h.drag(binTool.position().xy(), lm.DustBin.position().xy(), 0.5);
  h.advance(0.3);
  for (SceneObject item : lm.Binitems) {
    if (!item) continue;
    h.drag(item.position().xy(), lm.DustBin.position().xy(), 0.4);
    h.advance(2.0);
  }
  SceneObject brush = lm.Tools[1];
  if (!colliderOn(brush)) return {.error = "binning the trash of " + room + " did not open the dust stage"};
  // The confetti that opens the stage rains for several seconds and thins out as it falls; the
  // measured frames should all be alike, so it (and the last sparkle) is let to end first.
  auto celebrating = [&] {
    for (const Ref<engine::ParticleEmitter>& effect : {lm.FullScreenEffect, lm.StarEffect})
      if (effect && effect->isPlaying()) return true;
    return false;
  };
  for (int second = 0; second < 15 && celebrating(); ++second) h.advance(1.0);
  if (celebrating()) return {.error = "the celebration of the trash stage in " + room + " did not end"};

  // The spot nearest the centre, so the brush and the finger stay well inside the screen.
  for (SceneObject d : lm.Dusts) {
    if (!d || !d.activeInScene() || !colliderOn(d)) continue;
    if (!held.spot || d.position().xy().length() < held.spot.position().xy().length()) held.spot = d;
  }
  if (!held.spot) return {.error = room + " has no dust spot open to the brush"};

  // Pick the brush up and carry it over; it turns and grows while held (1 s), and wipes at its
  // tip, so once it has settled the finger moves by what still separates the tip from the spot.
  const Vec2 target = held.spot.position().xy();
  Vec2 finger = brush.position().xy();
  h.press(finger);
  const Vec2 from = finger;
  for (int i = 1; i <= 20; ++i) {
    finger = from + (target - from) * (i / 20.0f);
    h.move(finger);
  }
  h.advance(1.2);
  Ref<BoxCollider> tip = brush.get<BoxCollider>();
  finger = finger + (target - tip->worldCenter());
  h.move(finger);
  h.frames(2);
  if (!held.spot || !tip->overlaps(*held.spot.get<BoxCollider>()))
    return {.error = "the brush's collider did not come to rest on a dust spot in " + room};

  held.dust.push_back(held.spot.get<SpriteRenderer>());
  for (SceneObject d : lm.Dusts)
    if (d && d != held.spot)
      if (Ref<SpriteRenderer> picture = d.get<SpriteRenderer>()) held.dust.push_back(picture);
  held.cleanedBefore = lm.dustCounter;
  return held;
}

// Wiping calls a spot took since its alpha was 1: each one keeps (1 - kDustFade) of it.
int wipesSinceFull(float alpha) {
  if (!(alpha < 1.0f)) return 0;
  return static_cast<int>(std::lround(std::log(alpha) / std::log(1.0 - Level1Manager::kDustFade)));
}

void BM_RoomFrame(benchmark::State& state, const std::string& room, bool rendered) {
  Harness h;
  HeldBrush held = holdBrushOnDust(h, room);
  if (!held.error.empty()) {
    state.SkipWithError(held.error.c_str());
    return;
  }
  engine::Engine& e = h.engine();
  engine::RenderSystem* rs = e.system<engine::RenderSystem>();
  if (rendered) {
    if (!rs) {
      state.SkipWithError("the engine has no renderer");
      return;
    }
    rs->renderOffscreen(1280, 720);  // pictures rasterised and textures made, as after a scene's first frame
  }
  for (const Ref<SpriteRenderer>& picture : held.dust) picture->color.a = 1;

  const double gameStart = e.time().gameTime;
  long long wipes = 0;
  double heldAlphaLost = 0;
  std::vector<char> touched(held.dust.size(), 0);
  for (auto _ : state) {
    for (const Ref<SpriteRenderer>& picture : held.dust) picture->color.a = 1;
    h.frames(1);
    if (rendered) rs->renderOffscreen(1280, 720);
    for (std::size_t i = 0; i < held.dust.size(); ++i) {
      const float alpha = held.dust[i]->color.a;
      const int n = wipesSinceFull(alpha);
      wipes += n;
      if (n > 0) touched[i] = 1;
      if (i == 0) heldAlphaLost += 1.0f - alpha;
    }
  }
  const double frames = static_cast<double>(state.iterations());
  const double physicsSteps =
      std::floor(e.time().gameTime / e.time().fixedDeltaTime) - std::floor(gameStart / e.time().fixedDeltaTime);

  if (!Level1Manager::Instance.alive() || !held.spot) {
    state.SkipWithError("the room or the held spot went during the measurement");
    return;
  }
  if (wipes == 0 || heldAlphaLost <= 0) {
    state.SkipWithError("the brush did not wipe the dust spot during the measurement");
    return;
  }
  if (Level1Manager::Instance->dustCounter != held.cleanedBefore) {
    state.SkipWithError("a dust spot was finished during the measurement: the frames measured were not all alike");
    return;
  }

  int spotsTouched = 0;
  for (char t : touched) spotsTouched += t;
  state.counters["objects"] = static_cast<double>(e.objectCount());
  state.counters["drawables"] = rs ? static_cast<double>(rs->drawableCount()) : 0;
  state.counters["contacts"] = static_cast<double>(engine::Physics::of(e)->contactCount());
  state.counters["physicsStepsPerFrame"] = physicsSteps / frames;
  state.counters["wipesPerFrame"] = wipes / frames;  // DustCollider calls
  state.counters["spotsTouched"] = spotsTouched;
  state.counters["heldAlphaLostPerFrame"] = heldAlphaLost / frames;
  if (rendered) {
    bench::countRenderStats(state, rs->lastStats());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (!bench::startHeadlessBenchmarks(argc, argv)) return 1;
  // Rooms are added as their scene files appear.
  for (std::string_view name : game::scenes::kRooms) {
    const std::string room(name);
    if (!std::filesystem::exists(std::filesystem::path(CB_CONTENT_DIR) / "scenes" / (room + ".json"))) continue;
    for (bool rendered : {false, true})
      benchmark::RegisterBenchmark(("RoomFrame/" + room + (rendered ? "/rendered" : "/update")).c_str(),
                                   [room, rendered](benchmark::State& state) { BM_RoomFrame(state, room, rendered); })
          ->Unit(rendered ? benchmark::kMillisecond : benchmark::kMicrosecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
