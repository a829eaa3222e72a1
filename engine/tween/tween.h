#pragma once
// Tweens: an object's position, scale, rotation or a plain number animated over time.
//
//   Tween::moveTo(obj, Vec3{1, 2, 0}, 0.5f).ease(Ease::OutBack).delay(0.2f).start();
//   Tween::moveTo(obj, marker, 1.0f).ease(Ease::OutBounce).onComplete(manager, "ShowGrid", 2).start();
//   Tween::scaleTo(obj, {1.3f, 1.3f, 1}, 0.6f).loop(LoopMode::PingPong).start();
//   Tween::value(obj, 0.f, 1.f, 2.f).onUpdate(label, "SetAlpha").start();
//   pauseTweens(obj); resumeTweens(obj); stopTweens(obj); tweenCount(obj);
//
// How a tween runs (the tween system runs in the frame's tween phase, after delayed calls and
// timed sequences; see engine/core/engine.h):
// - Clock. Game time by default: frozen while the time scale is 0, delay included. realTime()
//   runs on real time and ignores the time scale. A tween counts its time from the moment it was
//   started (or resumed): one started between frames has advanced one frame's worth after the
//   next step; one started in onFrame or a sequence starts in that frame's tween phase without
//   advancing (a From tween has jumped to its start value by the time the frame is drawn).
// - Start. After the delay, on the first tween phase past it, the tween reads its start value
//   (and a target object's position) and takes over its property: every older tween of the same
//   property on the same object stops there, without its completion call. A tween without delay
//   takes over at once, in start(). Tweens whose delay ends in a frame start after the running
//   ones have moved, so a tween ending in that frame still lands and completes first (a pulse:
//   scale up now, scale back down with a delay equal to the first duration). Properties:
//   position (moveTo, moveFrom, moveBy), scale (scaleTo, scaleFrom), rotation (rotateTo), and,
//   for value tweens, the update method (its target object and name; value tweens without an
//   update method share one property).
// - From tweens jump to the given value when they start and animate back to the value the object
//   had then.
// - End. With LoopMode::None the final value is applied exactly, the tween ends, and then the
//   completion call runs once (so inside it the tween no longer counts as running). A zero
//   duration applies the final value at the first update after the delay and completes; it
//   ignores the loop mode.
// - Loops. LoopMode::Loop restarts from the start value each cycle; LoopMode::PingPong runs
//   forth, then back along the same eased path reversed in time, forever. Time left over at the
//   end of a cycle carries into the next, so loops do not drift. The completion call runs at the
//   end of every cycle: for Loop every `duration`, for PingPong at the end of each leg (at the far
//   end, then back at the start); at most once a frame.
// - Objects. A tween whose object is inactive in the hierarchy does not advance; it goes on when
//   the object is active again. A tween whose object is destroyed ends silently.
// - Calls. Completion and update methods are called by name on every behaviour of the target
//   object that declares them (SceneObject::callByName); a target that is gone is skipped, a live
//   target without the method logs one line. An error escaping a call is logged as one line and
//   the other tweens go on.
// Main thread only; all calls go to the current Engine.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/scene_object.h"
#include "engine/core/math.h"
#include "engine/tween/easing.h"

namespace engine {

enum class TweenKind {
  MoveTo,     // position to `vector` (or to `object`'s world position)
  MoveFrom,   // position from `vector` (or `object`'s world position) back to where it was
  MoveBy,     // position by the offset `vector`
  ScaleTo,    // local scale to `vector`
  ScaleFrom,  // local scale from `vector` back to what it was
  RotateTo,   // Euler angles to `vector` degrees; each axis turns the shorter way round
  Value,      // a float from `from` to `to`, handed to the update call each frame
};
// "moveTo", "scaleFrom", "value" ...: the kind as log lines name it.
const char* tweenKindName(TweenKind kind);

// The order is fixed: scene data may give a mode by its number (None = 0, Loop = 1, PingPong = 2).
enum class LoopMode { None, Loop, PingPong };
// "none" (or "once"), "loop" (or "restart"), "pingPong" ("ping-pong"); case and separators are
// ignored as for ease names.
std::optional<LoopMode> loopModeFromName(std::string_view name);

// A running tween. Cheap to copy; stays valid (reads as not running) after the tween ends.
struct TweenId {
  std::uint32_t slot = 0;
  std::uint32_t generation = 0;  // 0 = no tween
  constexpr bool isNull() const { return generation == 0; }
  constexpr bool operator==(const TweenId&) const = default;
};

// Everything a tween is told. Defaults: one second, no delay, linear, no loop, world coordinates,
// game time, no calls. The builder below fills one.
struct TweenRequest {
  TweenKind kind = TweenKind::MoveTo;
  // Move kinds: a position (MoveTo, MoveFrom) or an offset (MoveBy), in world or local units as
  // `world` says. Scale kinds: a local scale. RotateTo: Euler angles in degrees.
  Vec3 vector{};
  // MoveTo and MoveFrom: when set, this object's world position is used instead of `vector`, read
  // when the tween starts (in local coordinates it is taken into the parent's space, so the
  // object lands on it). If it is gone by then the tween logs one line and ends without its
  // completion call.
  SceneObject object;
  float from = 0, to = 1;  // Value
  float durationSeconds = 1;  // negative counts as 0
  float delaySeconds = 0;     // negative counts as 0
  Ease ease = Ease::Linear;
  LoopMode loop = LoopMode::None;
  bool world = true;      // false: local position / local Euler angles (scale is always local)
  bool realTime = false;  // true: real time, unaffected by the time scale

  // Called when the tween completes (see the top of this file for loops).
  SceneObject completeTarget;
  std::string completeMethod;        // empty: no call by name
  std::optional<int> completeArg;    // the method's one int argument, if it takes one
  std::function<void()> onComplete;  // for code; called after the method
  // Value tweens only: called every update with the current value.
  SceneObject updateTarget;
  std::string updateMethod;               // a method `void M(float)`; empty: none
  std::function<void(float)> onUpdate;    // for code; called after the method
};

// Starts a tween on `object`. Raises EngineError when `object` is empty or destroyed.
TweenId startTween(SceneObject object, const TweenRequest& request);
TweenId startTween(SceneObject object, TweenRequest&& request);

// Fluent builder: pick a kind, set options, start(). Nothing happens until start(). The
// builder is a value; keep it only as long as the statement that starts it.
class Tween {
 public:
  [[nodiscard]] static Tween moveTo(SceneObject object, Vec3 position, float durationSeconds);
  [[nodiscard]] static Tween moveTo(SceneObject object, SceneObject target, float durationSeconds);
  [[nodiscard]] static Tween moveFrom(SceneObject object, Vec3 position, float durationSeconds);
  [[nodiscard]] static Tween moveFrom(SceneObject object, SceneObject source, float durationSeconds);
  [[nodiscard]] static Tween moveBy(SceneObject object, Vec3 offset, float durationSeconds);
  [[nodiscard]] static Tween scaleTo(SceneObject object, Vec3 scale, float durationSeconds);
  [[nodiscard]] static Tween scaleFrom(SceneObject object, Vec3 scale, float durationSeconds);
  [[nodiscard]] static Tween rotateTo(SceneObject object, Vec3 eulerDegrees, float durationSeconds);
  // A number; the tween belongs to `object` (paused, stopped and ended with it).
  [[nodiscard]] static Tween value(SceneObject object, float from, float to, float durationSeconds);

  Tween& ease(Ease e);
  Tween& delay(float seconds);
  Tween& loop(LoopMode mode);
  Tween& local();                 // local coordinates
  Tween& world();                 // world coordinates (the default)
  Tween& realTime(bool on = true);
  // Completion: `method` on every behaviour of `target` that declares it, with `arg` if given.
  Tween& onComplete(SceneObject target, std::string method);
  Tween& onComplete(SceneObject target, std::string method, int arg);
  Tween& onComplete(std::function<void()> call);
  // Value tweens: `method` (void(float)) on `target` every update with the current value.
  Tween& onUpdate(SceneObject target, std::string method);
  Tween& onUpdate(std::function<void(float)> call);

  // Starts the tween (see startTween). Starting the same builder twice starts two tweens.
  TweenId start() const;
  // What start() will ask for (tests and tools read it).
  const TweenRequest& request() const { return request_; }

 private:
  Tween(SceneObject object, TweenKind kind, float durationSeconds);
  // A tween towards (or from, or by) a vector, or a target object's position.
  Tween(SceneObject object, TweenKind kind, float durationSeconds, Vec3 vector);
  Tween(SceneObject object, TweenKind kind, float durationSeconds, SceneObject target);
  SceneObject object_;
  TweenRequest request_;
};

// Per object: every tween of `object`, waiting in its delay, running or paused. An empty or
// destroyed object has none (these calls then do nothing and count 0).
void pauseTweens(SceneObject object);   // they keep their place; later tweens are not paused
void resumeTweens(SceneObject object);
void stopTweens(SceneObject object);    // no completion calls
int tweenCount(SceneObject object);

// Per tween. A tween runs from start() until it ends, is stopped, taken over or loses its
// object; paused tweens still run in this sense.
void stopTween(TweenId id);  // no completion call; nothing for an ended tween
bool isTweenRunning(TweenId id);

// ---- scene data -------------------------------------------------------------------------------
template <class F, class Enable>
struct FieldCodec;
class LoadContext;
struct RemapTable;

template <>
struct FieldCodec<LoopMode, void> {
  static constexpr bool supported = true;
  static const char* typeName() { return "loop mode"; }
  // A name as loopModeFromName takes, or 0, 1 or 2.
  static void load(LoopMode& out, const nlohmann::json& j, LoadContext& ctx);
  static void remap(LoopMode&, const RemapTable&) {}
};

}  // namespace engine
