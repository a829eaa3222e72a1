// The tween system: a dense vector of running tweens, walked once per frame in the tween phase.
// Ids are slots with generations (stable while tweens move around in the dense vector); an index
// from object to its tweens' slots serves the per-object calls and the take-over rule. A tween
// that ends is only marked dead while the walk runs (callbacks may start, stop or destroy
// anything) and is swept out, swap-remove, at the end of the walk.
#include "engine/tween/tween.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/engine_internal.h"
#include "engine/core/registry.h"
#include "engine/platform/log.h"

namespace engine {

namespace {

// Clock readings are summed frame deltas in double; a tween counts as at its end within this.
constexpr double kTimeEpsilon = 1e-6;

float nonNegative(float seconds) { return seconds > 0 ? seconds : 0.0f; }  // NaN reads as 0 too

// Exact at both ends: e = 0 gives a, e = 1 gives b.
Vec3 mix(Vec3 a, Vec3 b, float e) { return a * (1 - e) + b * e; }
float mix(float a, float b, float e) { return a * (1 - e) + b * e; }

// The turn from `from` to `to` the shorter way round, in (-180, 180]; 180 keeps its sign as given.
float shortestTurn(float from, float to) {
  float d = std::fmod(to - from, 360.0f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

enum class Property { Position, Scale, Rotation, Value };
Property propertyOf(TweenKind k) {
  switch (k) {
    case TweenKind::MoveTo:
    case TweenKind::MoveFrom:
    case TweenKind::MoveBy: return Property::Position;
    case TweenKind::ScaleTo:
    case TweenKind::ScaleFrom: return Property::Scale;
    case TweenKind::RotateTo: return Property::Rotation;
    case TweenKind::Value: return Property::Value;
  }
  return Property::Value;
}

std::string folded(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '-' || c == '_' || c == ' ') continue;
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

// What a tween calls. Kept on the heap, apart from the dense vector, so a call in progress is not
// moved when a callback starts a tween and the vector grows; only tweens that call something
// have one.
struct Calls {
  SceneObject completeTarget;
  std::string completeMethod;
  std::optional<int> completeArg;
  std::function<void()> onComplete;
  SceneObject updateTarget;
  std::string updateMethod;
  std::function<void(float)> onUpdate;
  bool warnedUpdate = false;
};

struct Record {
  TweenId id;
  ObjectId object;
  // The object's record, held while the tween runs: the engine frees an object only after its
  // tweens were stopped (onObjectFreed), so the walk never looks the object up.
  ObjectData* data = nullptr;
  std::uint64_t serial = 0;  // start order: the take-over rule stops older tweens only
  TweenKind kind = TweenKind::MoveTo;
  Ease ease = Ease::Linear;
  LoopMode loop = LoopMode::None;
  bool world = true;
  bool realTime = false;
  bool tookOver = false;  // older tweens of the same property were stopped
  bool begun = false;     // start value read
  bool paused = false;
  bool dead = false;
  // Calls nothing and writes its object's record directly (scale, or a position of a root or in
  // local coordinates): the walk's quick path may run it.
  bool direct = false;
  Property property = Property::Position;
  float duration = 0;
  double perCycle = 0;  // 1 / duration, so the walk multiplies instead of dividing
  float delay = 0;
  Vec3 vector{};
  ObjectId source;  // MoveTo / MoveFrom: the object whose position is the target
  float valueFrom = 0, valueTo = 0;
  double clockMark = 0;  // the tween's clock at the last walk (or at start)
  double elapsed = 0;    // seconds advanced, delay included
  long long cyclesDone = 0;
  Vec3 from{}, to{}, end{};  // resolved at begin; rotation runs from..end and lands on `to`
  std::unique_ptr<Calls> calls;
};

struct Slot {
  std::uint32_t generation = 1;
  std::uint32_t dense = 0;
  bool used = false;
};

// Where a tween stands `t` seconds past its delay (t >= 0): its eased fraction, whether it has
// ended (a tween without loop at or past its end), and how many cycles of a loop it has finished.
struct Phase {
  float eased = 1;
  bool ended = false;
  long long cyclesDone = 0;
};

Phase phaseAt(const Record& r, double t) {
  if (r.duration <= 0 || r.loop == LoopMode::None) {
    if (r.duration <= 0 || t + kTimeEpsilon >= r.duration) return {1.0f, true, 0};
    return {ease(r.ease, static_cast<float>(t * r.perCycle)), false, 0};
  }
  // Loops: cycle n runs over [n * d, (n + 1) * d). Exactly at a boundary the finished cycle
  // shows its end rather than the next one its start, so a loop lands on its target. The
  // argument is positive, so truncation is the floor (without a library call).
  const double d = r.duration, perCycle = r.perCycle;
  auto cycle = static_cast<long long>((t + kTimeEpsilon) * perCycle);
  const double into = t - static_cast<double>(cycle) * d;
  bool atEnd = false;
  if (cycle > 0 && into <= kTimeEpsilon) {
    --cycle;
    atEnd = true;
  }
  const float u = atEnd ? 1.0f : std::clamp(static_cast<float>(into * perCycle), 0.0f, 1.0f);
  const bool back = r.loop == LoopMode::PingPong && (cycle & 1) == 1;
  return {back ? ease(r.ease, 1 - u) : ease(r.ease, u), false, cycle + (atEnd ? 1 : 0)};
}

double sinceDelay(const Record& r) { return std::max(0.0, r.elapsed - r.delay); }

// The last phase worked out in a walk, by what it depends on: tweens started together with the
// same timing (an object's move and scale pulse) share one working-out.
struct PhaseMemo {
  double t = -1;
  float duration = 0;
  Ease ease = Ease::Linear;
  LoopMode loop = LoopMode::None;
  Phase phase;
  const Phase& at(const Record& r, double since) {
    if (since != t || r.duration != duration || r.ease != ease || r.loop != loop) {
      t = since, duration = r.duration, ease = r.ease, loop = r.loop;
      phase = phaseAt(r, since);
    }
    return phase;
  }
};

class TweenSystem final : public System {
 public:
  TweenId start(Engine& e, SceneObject object, TweenRequest&& request);
  void pause(ObjectId object, bool paused, const Engine& e);
  void stopAll(ObjectId object);
  int count(ObjectId object) const;
  void stop(TweenId id);
  bool running(TweenId id) const;

  void onTweens(Engine& e) override;
  double clock(bool realTime) const { return realTime ? realNow_ : gameNow_; }
  void onObjectFreed(Engine&, ObjectId id) override { stopAll(id); }

 private:
  Record* find(TweenId id);
  void kill(Record& r);
  void takeOver(std::size_t index);
  bool begin(Engine& e, std::size_t index);
  bool tick(Engine& e, Record& r);
  void run(Engine& e, std::size_t index);
  bool quickStep(Engine& e, Record& r, PhaseMemo& memo);
  template <class F>
  void guardedStep(Engine& e, std::size_t index, F&& step);
  void applyAt(Engine& e, std::size_t index, float eased);
  void complete(Engine& e, std::size_t index);
  void sweep();
  std::string label(const Engine& e, const Record& r) const {  // "tween moveTo on Room/Box"
    return std::string("tween ") + tweenKindName(r.kind) + " on " + e.describeObject(r.object);
  }

  std::vector<Record> tweens_;
  std::vector<Slot> slots_{Slot{}};  // slot 0 is never used, so {0, 0} is no tween
  std::vector<std::uint32_t> freeSlots_;
  std::unordered_map<ObjectId, std::vector<std::uint32_t>> byObject_;  // live tweens' slots
  std::vector<std::size_t> starting_;  // this walk's tweens whose delay just ended
  std::uint64_t nextSerial_ = 1;
  bool anyDead_ = false;
  double gameNow_ = 0, realNow_ = 0;  // the clocks, read once per walk
};

double clockOf(const Engine& e, bool realTime) { return realTime ? e.time().realTime : e.time().gameTime; }

// Runs a call for code; an error escaping it is logged as one line ("<what()>: <error>").
template <class F, class What>
void callLogged(Engine& e, F&& call, What&& what) {
  try {
    call();
  } catch (const std::exception& ex) {
    e.reportError(what(), ex.what());
  } catch (...) {
    e.reportError(what(), "unknown error");
  }
}

TweenSystem& tweenSystem(Engine& e) {
  auto* s = e.system<TweenSystem>();
  if (!s) throw EngineError("this engine has no tween system");
  return *s;
}

TweenId TweenSystem::start(Engine& e, SceneObject object, TweenRequest&& q) {
  // An empty or destroyed object raises, as every use of one does.
  ObjectData& data = internals(e).checked(object.id());

  std::uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& s = slots_[slot];
  s.used = true;
  s.dense = static_cast<std::uint32_t>(tweens_.size());

  Record r;
  r.id = TweenId{slot, s.generation};
  r.object = object.id();
  r.data = &data;
  r.serial = nextSerial_++;
  r.kind = q.kind;
  r.property = propertyOf(q.kind);
  r.ease = q.ease;
  r.loop = q.loop;
  r.world = q.world;
  r.realTime = q.realTime;
  // Below a microsecond a duration is no duration: it would make loops spin without end.
  r.duration = q.durationSeconds >= kTimeEpsilon ? q.durationSeconds : 0.0f;
  r.perCycle = r.duration > 0 ? 1.0 / r.duration : 0.0;
  r.delay = nonNegative(q.delaySeconds);
  r.vector = q.vector;
  if (q.kind == TweenKind::MoveTo || q.kind == TweenKind::MoveFrom) r.source = q.object.id();
  r.valueFrom = q.from;
  r.valueTo = q.to;
  r.clockMark = clockOf(e, q.realTime);

  const bool isValue = q.kind == TweenKind::Value;
  const bool completes = !q.completeMethod.empty() || q.onComplete;
  const bool updates = isValue && (!q.updateMethod.empty() || q.onUpdate);
  if (completes || updates) {
    r.calls = std::make_unique<Calls>();
    Calls& c = *r.calls;
    if (!q.completeMethod.empty()) {
      c.completeTarget = q.completeTarget;
      c.completeMethod = std::move(q.completeMethod);
      c.completeArg = q.completeArg;
    }
    c.onComplete = std::move(q.onComplete);
    if (isValue) {
      if (!q.updateMethod.empty()) {
        c.updateTarget = q.updateTarget;
        c.updateMethod = std::move(q.updateMethod);
      }
      c.onUpdate = std::move(q.onUpdate);
    }
  }

  r.direct = !r.calls && (r.property == Property::Position || r.property == Property::Scale);
  const TweenId id = r.id;
  const bool immediate = r.delay <= 0;
  tweens_.push_back(std::move(r));
  byObject_[object.id()].push_back(slot);
  if (immediate) takeOver(tweens_.size() - 1);
  return id;
}

// Value tweens share a property when they update the same method on the same object, or when
// neither updates a method.
bool sameProperty(const Record& a, const Record& b) {
  if (propertyOf(a.kind) != propertyOf(b.kind)) return false;
  if (propertyOf(a.kind) != Property::Value) return true;
  static const std::string kNone;
  const SceneObject ta = a.calls ? a.calls->updateTarget : SceneObject{};
  const SceneObject tb = b.calls ? b.calls->updateTarget : SceneObject{};
  const std::string& ma = a.calls ? a.calls->updateMethod : kNone;
  const std::string& mb = b.calls ? b.calls->updateMethod : kNone;
  if (ma.empty() || mb.empty()) return ma.empty() && mb.empty();
  return ta == tb && ma == mb;
}

void TweenSystem::takeOver(std::size_t index) {
  Record& self = tweens_[index];
  self.tookOver = true;
  auto it = byObject_.find(self.object);
  if (it == byObject_.end()) return;
  // `self` is in the list and stays, so the list outlives the loop; walking backwards keeps the
  // indices still to visit valid while kill() erases the current one.
  auto& list = it->second;
  for (std::size_t j = list.size(); j-- > 0;) {
    Record& other = tweens_[slots_[list[j]].dense];
    if (other.id == self.id || other.serial > self.serial || !sameProperty(self, other)) continue;
    kill(other);
  }
}

void TweenSystem::kill(Record& r) {
  if (r.dead) return;
  auto it = byObject_.find(r.object);
  if (it != byObject_.end()) {
    auto& list = it->second;
    for (std::size_t j = 0; j < list.size(); ++j)
      if (list[j] == r.id.slot) {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(j));
        break;
      }
    if (list.empty()) byObject_.erase(it);
  }
  r.dead = true;
  anyDead_ = true;
  Slot& s = slots_[r.id.slot];
  s.used = false;
  if (++s.generation == 0) s.generation = 1;
  freeSlots_.push_back(r.id.slot);
}

void TweenSystem::stopAll(ObjectId object) {
  auto it = byObject_.find(object);
  if (it == byObject_.end()) return;
  const std::vector<std::uint32_t> slots = std::move(it->second);
  byObject_.erase(it);
  for (std::uint32_t slot : slots) kill(tweens_[slots_[slot].dense]);
}

void TweenSystem::pause(ObjectId object, bool paused, const Engine& e) {
  auto it = byObject_.find(object);
  if (it == byObject_.end()) return;
  for (std::uint32_t slot : it->second) {
    Record& r = tweens_[slots_[slot].dense];
    // A resumed tween counts its time from the moment it was resumed.
    if (r.paused && !paused) r.clockMark = clockOf(e, r.realTime);
    r.paused = paused;
  }
}

int TweenSystem::count(ObjectId object) const {
  auto it = byObject_.find(object);
  return it == byObject_.end() ? 0 : static_cast<int>(it->second.size());
}

Record* TweenSystem::find(TweenId id) {
  if (id.slot == 0 || id.slot >= slots_.size()) return nullptr;
  const Slot& s = slots_[id.slot];
  if (!s.used || s.generation != id.generation) return nullptr;
  return &tweens_[s.dense];
}

bool TweenSystem::running(TweenId id) const {
  if (id.slot == 0 || id.slot >= slots_.size()) return false;
  const Slot& s = slots_[id.slot];
  return s.used && s.generation == id.generation;
}

void TweenSystem::stop(TweenId id) {
  if (Record* r = find(id)) kill(*r);
}

template <class F>
void TweenSystem::guardedStep(Engine& e, std::size_t index, F&& step) {
  // An error outside the calls (which log their own) ends this tween only.
  try {
    step();
  } catch (const std::exception& ex) {
    e.reportError(label(e, tweens_[index]), ex.what());
    kill(tweens_[index]);
  } catch (...) {
    e.reportError(label(e, tweens_[index]), "unknown error");
    kill(tweens_[index]);
  }
}

void TweenSystem::onTweens(Engine& e) {
  gameNow_ = e.time().gameTime;
  realNow_ = e.time().realTime;
  // Tweens started by the calls below join at the next frame; their time counts from their start.
  const std::size_t n = tweens_.size();
  PhaseMemo memo;
  for (std::size_t i = 0; i < n; ++i) {
    Record& r = tweens_[i];
    if (r.dead) continue;
    if (r.direct && r.begun) {
      // Nothing it does calls out or grows the vector: no guard, no second look-up.
      if (!tick(e, r) || quickStep(e, r, memo)) continue;
      guardedStep(e, i, [&] { run(e, i); });  // it ends this frame
      continue;
    }
    guardedStep(e, i, [&] {
      if (!tick(e, tweens_[i])) return;
      if (tweens_[i].begun) run(e, i);
      else starting_.push_back(i);
    });
  }
  // Tweens whose delay ended start after the running ones have moved: one that takes over from a
  // tween ending this frame sees that tween land and complete first, whatever their order here.
  for (std::size_t i : starting_)
    if (!tweens_[i].dead) guardedStep(e, i, [&] { run(e, i); });
  starting_.clear();
  sweep();
}

bool TweenSystem::begin(Engine& e, std::size_t index) {
  Record& r = tweens_[index];
  SceneObject g(r.object);
  Vec3 target = r.vector;
  if (!r.source.isNull()) {
    SceneObject source(r.source);
    if (!source.alive()) {
      log::error(label(e, r) + ": its target object is gone");
      kill(r);
      return false;
    }
    target = source.position();
    if (!r.world)
      if (SceneObject parent = g.parent()) target = parent.worldToLocal().apply(target);
  }
  const Vec3 position = r.world ? g.position() : g.localPosition();
  switch (r.kind) {
    case TweenKind::MoveTo: r.from = position, r.to = target; break;
    case TweenKind::MoveFrom: r.from = target, r.to = position; break;
    case TweenKind::MoveBy: r.from = position, r.to = position + r.vector; break;
    case TweenKind::ScaleTo: r.from = g.localScale(), r.to = r.vector; break;
    case TweenKind::ScaleFrom: r.from = r.vector, r.to = g.localScale(); break;
    case TweenKind::RotateTo: {
      r.from = r.world ? g.rotationDegrees() : g.localRotationDegrees();
      r.to = r.vector;
      r.end = r.from + Vec3{shortestTurn(r.from.x, r.to.x), shortestTurn(r.from.y, r.to.y),
                            shortestTurn(r.from.z, r.to.z)};
      break;
    }
    case TweenKind::Value: break;
  }
  if (!r.tookOver) takeOver(index);
  r.begun = true;
  return true;
}

bool TweenSystem::tick(Engine&, Record& r) {
  const double now = clock(r.realTime);
  const double dt = now - r.clockMark;
  r.clockMark = now;
  if (r.paused || !r.data->activeInScene) return false;
  r.elapsed += dt;
  return r.elapsed + kTimeEpsilon >= r.delay;
}

// Writes a direct tween's property (see Record::direct) at `eased`.
void writeDirect(EngineState& s, Record& r, float eased) {
  ObjectData& d = *r.data;
  if (r.property == Property::Scale) d.localScale = mix(r.from, r.to, eased);
  else d.localPosition = mix(r.from, r.to, eased);
  s.markTransformChanged(d);
}

void TweenSystem::run(Engine& e, std::size_t index) {
  if (!tweens_[index].begun && !begin(e, index)) return;
  const Phase p = phaseAt(tweens_[index], sinceDelay(tweens_[index]));
  if (p.ended) {
    applyAt(e, index, 1.0f);
    Record& after = tweens_[index];  // the update call may have grown the vector
    if (after.dead) return;          // ... or stopped this tween
    kill(after);  // ended before its completion call, which may start the next one
    complete(e, index);
    return;
  }
  applyAt(e, index, p.eased);
  Record& after = tweens_[index];
  if (after.dead) return;
  if (p.cyclesDone > after.cyclesDone) {
    after.cyclesDone = p.cyclesDone;
    complete(e, index);
  }
}

// A begun direct tween that does not end this frame; false sends it down the general path.
bool TweenSystem::quickStep(Engine& e, Record& r, PhaseMemo& memo) {
  if (r.property == Property::Position && r.world && !r.data->parent.isNull()) return false;
  const Phase& p = memo.at(r, sinceDelay(r));
  if (p.ended) return false;
  writeDirect(internals(e), r, p.eased);
  r.cyclesDone = std::max(r.cyclesDone, p.cyclesDone);  // its completions call nothing
  return true;
}

void TweenSystem::applyAt(Engine& e, std::size_t index, float eased) {
  Record& r = tweens_[index];
  SceneObject g(r.object);
  ObjectData& d = *r.data;
  switch (r.property) {
    case Property::Position:
      if (r.world && !d.parent.isNull()) g.setPosition(mix(r.from, r.to, eased));
      else writeDirect(internals(e), r, eased);  // a root's world position is its local one
      return;
    case Property::Scale: writeDirect(internals(e), r, eased); return;
    case Property::Rotation: {
      const Vec3 a = eased == 1.0f ? r.to : mix(r.from, r.end, eased);
      if (r.world) g.setRotationDegrees(a);
      else g.setLocalRotationDegrees(a);
      return;
    }
    case Property::Value: break;
  }
  Calls* c = r.calls.get();  // on the heap: stays put while the calls below start tweens
  if (!c) return;
  const float value = mix(r.valueFrom, r.valueTo, eased);
  const ObjectId object = r.object;
  if (!c->updateMethod.empty() && c->updateTarget.alive()) {
    if (callByName(c->updateTarget, c->updateMethod, MethodArg{value}) == 0 && !c->warnedUpdate) {
      c->warnedUpdate = true;  // once per tween, not once a frame
      log::error(std::string("tween value on ") + e.describeObject(object) + ": " +
                 e.describeObject(c->updateTarget.id()) + " has no behaviour with a method " + c->updateMethod);
    }
  }
  if (c->onUpdate)
    callLogged(e, [&] { c->onUpdate(value); },
               [&] { return std::string("tween value on ") + e.describeObject(object) + ": update"; });
}

void TweenSystem::complete(Engine& e, std::size_t index) {
  const Record& r = tweens_[index];
  Calls* c = r.calls.get();
  if (!c) return;
  const std::string what = label(e, r);
  if (!c->completeMethod.empty() && c->completeTarget.alive()) {
    const MethodArg arg = c->completeArg ? MethodArg{*c->completeArg} : MethodArg{};
    if (callByName(c->completeTarget, c->completeMethod, arg) == 0)
      log::error(what + ": " + e.describeObject(c->completeTarget.id()) + " has no behaviour with a method " +
                 c->completeMethod);
  }
  if (c->onComplete) callLogged(e, [&] { c->onComplete(); }, [&] { return what + ": completion"; });
}

void TweenSystem::sweep() {
  if (!anyDead_) return;
  anyDead_ = false;
  std::size_t i = 0;
  while (i < tweens_.size()) {
    if (tweens_[i].dead) {
      if (i + 1 != tweens_.size()) tweens_[i] = std::move(tweens_.back());
      tweens_.pop_back();
    } else {
      slots_[tweens_[i].id.slot].dense = static_cast<std::uint32_t>(i);
      ++i;
    }
  }
}

}  // namespace

// Tweens run after delayed calls and sequences; 100 leaves room for systems before and after.
ENGINE_SYSTEM(TweenSystem, 100)

// ---- names ------------------------------------------------------------------------------------

const char* tweenKindName(TweenKind kind) {
  switch (kind) {
    case TweenKind::MoveTo: return "moveTo";
    case TweenKind::MoveFrom: return "moveFrom";
    case TweenKind::MoveBy: return "moveBy";
    case TweenKind::ScaleTo: return "scaleTo";
    case TweenKind::ScaleFrom: return "scaleFrom";
    case TweenKind::RotateTo: return "rotateTo";
    case TweenKind::Value: return "value";
  }
  return "?";
}

std::optional<LoopMode> loopModeFromName(std::string_view name) {
  const std::string key = folded(name);
  if (key == "none" || key == "once") return LoopMode::None;
  if (key == "loop" || key == "restart") return LoopMode::Loop;
  if (key == "pingpong") return LoopMode::PingPong;
  return std::nullopt;
}

void FieldCodec<LoopMode, void>::load(LoopMode& out, const nlohmann::json& j, LoadContext& ctx) {
  if (j.is_string()) {
    if (auto m = loopModeFromName(j.get<std::string>())) {
      out = *m;
      return;
    }
  } else if (j.is_number_integer()) {
    const auto i = j.get<long long>();
    if (i >= 0 && i <= 2) {
      out = static_cast<LoopMode>(i);
      return;
    }
  }
  ctx.error("a loop mode: \"none\", \"loop\" or \"pingPong\" (or 0, 1, 2)");
}

// ---- the calls game code makes -----------------------------------------------------------------

TweenId startTween(SceneObject object, const TweenRequest& request) { return startTween(object, TweenRequest(request)); }

TweenId startTween(SceneObject object, TweenRequest&& request) {
  Engine& e = Engine::current();
  return tweenSystem(e).start(e, object, std::move(request));
}

void pauseTweens(SceneObject object) {
  Engine& e = Engine::current();
  tweenSystem(e).pause(object.id(), true, e);
}

void resumeTweens(SceneObject object) {
  Engine& e = Engine::current();
  tweenSystem(e).pause(object.id(), false, e);
}

void stopTweens(SceneObject object) { tweenSystem(Engine::current()).stopAll(object.id()); }
int tweenCount(SceneObject object) { return tweenSystem(Engine::current()).count(object.id()); }
void stopTween(TweenId id) { tweenSystem(Engine::current()).stop(id); }
bool isTweenRunning(TweenId id) { return tweenSystem(Engine::current()).running(id); }

// ---- builder ------------------------------------------------------------------------------------

Tween::Tween(SceneObject object, TweenKind kind, float durationSeconds) : object_(object) {
  request_.kind = kind;
  request_.durationSeconds = durationSeconds;
}

Tween::Tween(SceneObject object, TweenKind kind, float durationSeconds, Vec3 vector)
    : Tween(object, kind, durationSeconds) {
  request_.vector = vector;
}
Tween::Tween(SceneObject object, TweenKind kind, float durationSeconds, SceneObject target)
    : Tween(object, kind, durationSeconds) {
  request_.object = target;
}

Tween Tween::moveTo(SceneObject object, Vec3 position, float durationSeconds) {
  return {object, TweenKind::MoveTo, durationSeconds, position};
}
Tween Tween::moveTo(SceneObject object, SceneObject target, float durationSeconds) {
  return {object, TweenKind::MoveTo, durationSeconds, target};
}
Tween Tween::moveFrom(SceneObject object, Vec3 position, float durationSeconds) {
  return {object, TweenKind::MoveFrom, durationSeconds, position};
}
Tween Tween::moveFrom(SceneObject object, SceneObject source, float durationSeconds) {
  return {object, TweenKind::MoveFrom, durationSeconds, source};
}
Tween Tween::moveBy(SceneObject object, Vec3 offset, float durationSeconds) {
  return {object, TweenKind::MoveBy, durationSeconds, offset};
}
Tween Tween::scaleTo(SceneObject object, Vec3 scale, float durationSeconds) {
  return {object, TweenKind::ScaleTo, durationSeconds, scale};
}
Tween Tween::scaleFrom(SceneObject object, Vec3 scale, float durationSeconds) {
  return {object, TweenKind::ScaleFrom, durationSeconds, scale};
}
Tween Tween::rotateTo(SceneObject object, Vec3 eulerDegrees, float durationSeconds) {
  return {object, TweenKind::RotateTo, durationSeconds, eulerDegrees};
}
Tween Tween::value(SceneObject object, float from, float to, float durationSeconds) {
  Tween t(object, TweenKind::Value, durationSeconds);
  t.request_.from = from;
  t.request_.to = to;
  return t;
}

Tween& Tween::ease(Ease e) {
  request_.ease = e;
  return *this;
}
Tween& Tween::delay(float seconds) {
  request_.delaySeconds = seconds;
  return *this;
}
Tween& Tween::loop(LoopMode mode) {
  request_.loop = mode;
  return *this;
}
Tween& Tween::local() {
  request_.world = false;
  return *this;
}
Tween& Tween::world() {
  request_.world = true;
  return *this;
}
Tween& Tween::realTime(bool on) {
  request_.realTime = on;
  return *this;
}
Tween& Tween::onComplete(SceneObject target, std::string method) {
  request_.completeTarget = target;
  request_.completeMethod = std::move(method);
  request_.completeArg.reset();
  return *this;
}
Tween& Tween::onComplete(SceneObject target, std::string method, int arg) {
  request_.completeTarget = target;
  request_.completeMethod = std::move(method);
  request_.completeArg = arg;
  return *this;
}
Tween& Tween::onComplete(std::function<void()> call) {
  request_.onComplete = std::move(call);
  return *this;
}
Tween& Tween::onUpdate(SceneObject target, std::string method) {
  request_.updateTarget = target;
  request_.updateMethod = std::move(method);
  return *this;
}
Tween& Tween::onUpdate(std::function<void(float)> call) {
  request_.onUpdate = std::move(call);
  return *this;
}

TweenId Tween::start() const { return startTween(object_, request_); }

}  // namespace engine
