// The busiest frame of a room's decoration stage: the category bar in, the drag-on options'
// panel open, a finger holding a drag-on option right beside its target in the room and a star
// burst playing, while the HUD timer, the pulsing completion button and the rest of the room carry
// on. One benchmark pair per room scene that has drag-on options:
//   DecorationFrame/<Room>/update    one 1/60 s engine frame, nothing drawn (target: 0.2 ms)
//   DecorationFrame/<Room>/rendered  the same frame drawn by the software renderer at 1280x720
//                                    (target: 5 ms)
//
// The room is brought to its decoration the way a second visit gets there quickly: its flag says
// the portrait search is done, the room controller's decoration sequence is started (the room's
// line, the bar sliding in, the category buttons following), the first category whose options
// are drag-on pieces is tapped open, and the finger presses its first option and carries it to just
// beside the option's target (on the target the change would apply and the option jump home). The
// star effect is restarted whenever its burst ends, so every measured frame carries one. A room
// that cannot be brought there is reported as an error, not as a figure.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "bench/common/headless_bench.h"
#include "engine/anim/particle_emitter.h"
#include "engine/core/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/render/render_system.h"
#include "engine/store/kv_store.h"
#include "engine/testing/harness.h"
#include "game/common/progress_keys.h"
#include "game/common/scene_names.h"
#include "game/room/level1_manager.h"
#include "game/second_stage/drage2.h"
#include "game/second_stage/level2_manager.h"

namespace {

using engine::BoxCollider;
using engine::Ref;
using engine::SceneObject;
using engine::Vec2;
using engine::testing::Harness;
using game::Level1Manager;
using game::Level2Manager;

// The drop target of a drag-on option's kind (by its tag), or an empty handle.
SceneObject targetFor(const std::string& tag) {
  if (tag == "SixChange") return engine::findWithTag("vase");
  const char* name = tag == "FirstChange"    ? "FirstChange"
                     : tag == "SecondChange" ? "roundTable"
                     : tag == "ThirdChange"  ? "clock"
                     : tag == "FourthChange" ? "floor"
                     : tag == "FiveChange"   ? "bg"
                                             : nullptr;
  return name ? engine::find(name) : SceneObject{};
}

// A live drag-on option in an active panel (a Drage2 piece tagged with a change kind).
SceneObject firstDragOnOption(SceneObject panel) {
  for (const Ref<game::Drage2>& piece : panel.getAllInChildren<game::Drage2>()) {
    SceneObject o = piece.object();
    if (o.activeInScene() && piece->isLive() && !piece->isStop && targetFor(o.tag())) return o;
  }
  return {};
}

struct HeldOption {
  std::string error;
  SceneObject option, target;
};

HeldOption holdOptionBesideTarget(Harness& h, const std::string& room) {
  h.store().setInt(room, game::progress::kFlagSet);
  if (!h.loadScene(room)) return {.error = "the scene " + room + " did not load"};
  h.advance(3.0);
  if (!Level1Manager::Instance.alive()) return {.error = room + " has no room controller"};
  if (!Level2Manager::Instance.alive()) return {.error = room + " has no second-stage controller"};
  Level1Manager& lm = *Level1Manager::Instance;
  lm.startSequence(lm.showDecoGrid(), "showDecoGrid");
  h.advance(14.0);  // the longest line wait (8 s), the bar's slide and both passes of the buttons

  // Open the first category whose panel holds drag-on options.
  HeldOption held;
  for (std::size_t i = 0; i < lm.GridButtons1.size() && i < lm.SubGrids.size(); ++i) {
    SceneObject button = lm.GridButtons1[i], panel = lm.SubGrids[i];
    if (!button || !panel || !button.activeInScene() || !firstDragOnOption(panel)) continue;
    h.tap(button);
    h.advance(1.5);
    held.option = firstDragOnOption(panel);
    break;
  }
  if (!held.option) return {.error = room + " opened no panel of drag-on options"};
  held.target = targetFor(held.option.tag());
  Ref<BoxCollider> targetBox = held.target.get<BoxCollider>();
  if (!targetBox) return {.error = "the target of " + held.option.tag() + " in " + room + " has no collider"};

  // Carry the option to just beside the target: its own box's edge a little short of the target's.
  Vec2 finger = held.option.position().xy();
  h.press(finger);
  h.frames(2);
  const Vec2 to = targetBox->worldCenter() + Vec2(targetBox->worldSize().x * 0.5f + 1.2f, 0);
  const Vec2 from = finger;
  for (int i = 1; i <= 20; ++i) {
    finger = from + (to - from) * (static_cast<float>(i) / 20.0f);
    h.move(finger);
  }
  h.frames(3);
  if (Ref<BoxCollider> own = held.option.get<BoxCollider>(); own && own->enabled() && own->overlaps(*targetBox))
    return {.error = "the held option reached its target in " + room};
  return held;
}

void BM_DecorationFrame(benchmark::State& state, const std::string& room, bool rendered) {
  Harness h;
  HeldOption held = holdOptionBesideTarget(h, room);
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
    rs->renderOffscreen(1280, 720);
  }
  Ref<engine::ParticleEmitter> star = Level2Manager::Instance->StarEffect;
  if (!star) star = Level1Manager::Instance->StarEffect;
  if (!star) {
    state.SkipWithError("the room has no star effect");
    return;
  }
  star.object().setPosition(held.target.position());
  star->play();
  long long starFrames = 0;
  for (auto _ : state) {
    if (!star->isPlaying()) star->play();
    h.frames(1);
    if (rendered) rs->renderOffscreen(1280, 720);
    starFrames += star->isPlaying() ? 1 : 0;
  }
  if (!held.option.alive() || !held.target.alive()) {
    state.SkipWithError("the held option went during the measurement");
    return;
  }
  state.counters["objects"] = static_cast<double>(e.objectCount());
  state.counters["drawables"] = rs ? static_cast<double>(rs->drawableCount()) : 0;
  state.counters["contacts"] = static_cast<double>(engine::Physics::of(e)->contactCount());
  state.counters["starShare"] = static_cast<double>(starFrames) / static_cast<double>(state.iterations());
  if (rendered) {
    bench::countRenderStats(state, rs->lastStats());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (!bench::startHeadlessBenchmarks(argc, argv)) return 1;
  for (std::string_view name : game::scenes::kRooms) {
    const std::string room(name);
    if (room == "Garden") continue;  // no drag-on options: its decoration is pressed options only
    if (!std::filesystem::exists(std::filesystem::path(CB_CONTENT_DIR) / "scenes" / (room + ".json"))) continue;
    for (bool rendered : {false, true})
      benchmark::RegisterBenchmark(("DecorationFrame/" + room + (rendered ? "/rendered" : "/update")).c_str(),
                                   [room, rendered](benchmark::State& state) { BM_DecorationFrame(state, room, rendered); })
          ->Unit(rendered ? benchmark::kMillisecond : benchmark::kMicrosecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
