#include "engine/core/scheduler.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/platform/log.h"

namespace engine {

namespace {
// Waits and delays are given in float seconds: 0.1f is a hair over 0.1, which would push a wait
// of six 1/60 s frames to a seventh. Ten microseconds of slack is far below any frame.
constexpr double kDueTolerance = 1e-5;
}  // namespace

namespace detail {
void suspendCurrent(std::coroutine_handle<> leaf, WaitRequest request) {
  Engine::current().scheduler().suspendCurrent(leaf, std::move(request));
}
}  // namespace detail

Scheduler::~Scheduler() {
  for (Record* r : records_) {
    if (r->root) r->root.destroy();
    delete r;
  }
}

SequenceId Scheduler::start(ComponentId owner, Sequence sequence, std::string name) {
  if (!sequence.valid()) return {};
  auto* r = new Record;
  r->id = nextId_++;
  r->owner = owner;
  r->name = std::move(name);
  r->root = sequence.release();
  r->leaf = r->root;
  records_.push_back(r);
  byId_[r->id] = r;
  own(owner);
  SequenceId id{r->id};
  resume(*r);  // runs at once up to its first wait
  return id;
}

void Scheduler::suspendCurrent(std::coroutine_handle<> leaf, detail::WaitRequest request) {
  Record* r = current_;
  if (!r) throw EngineError("a sequence waited outside the scheduler");
  r->leaf = leaf;
  const Time& t = engine_.time();
  r->readyFrame = t.frameCount + 1;
  switch (request.kind) {
    case detail::WaitKind::GameTime: r->wakeAt = t.gameTime + request.seconds; break;
    case detail::WaitKind::RealTime: r->wakeAt = t.realTime + request.seconds; break;
    default: r->wakeAt = 0; break;
  }
  r->wait = std::move(request);
}

bool Scheduler::isDue(const Record& r) const {
  const Time& t = engine_.time();
  if (t.frameCount < r.readyFrame) return false;
  switch (r.wait.kind) {
    case detail::WaitKind::GameTime: return t.gameTime + kDueTolerance >= r.wakeAt;
    case detail::WaitKind::RealTime: return t.realTime + kDueTolerance >= r.wakeAt;
    case detail::WaitKind::NextFrame: return true;
    case detail::WaitKind::Until: return !r.wait.predicate || r.wait.predicate();
    case detail::WaitKind::Operation: return !r.wait.operation || r.wait.operation->isDone();
  }
  return true;
}

void Scheduler::resume(Record& r) {
  Record* saved = current_;
  current_ = &r;
  r.running = true;
  auto leaf = r.leaf;
  // The wait request's predicate may hold captured state; it is replaced on the next wait.
  r.wait = {};
  r.wait.kind = detail::WaitKind::NextFrame;
  r.readyFrame = ~0ull;  // until it waits again (or ends)
  leaf.resume();
  r.running = false;
  current_ = saved;
  if (r.root.done()) {
    if (auto err = r.root.promise().error) {
      std::string what = "sequence";
      if (!r.name.empty()) what += " " + r.name;
      if (Component* c = engine_.component(r.owner)) what += " of " + engine_.describeObject(c->objectId());
      try {
        std::rethrow_exception(err);
      } catch (const std::exception& e) {
        engine_.reportError(what, e.what());
      } catch (...) {
        engine_.reportError(what, "unknown error");
      }
    }
    finish(r);
  } else if (r.stopped) {
    finish(r);
  }
}

void Scheduler::finish(Record& r) {
  r.stopped = true;
  if (r.running) return;  // destroyed once it suspends
  if (r.root) {
    auto root = r.root;
    r.root = {};
    root.destroy();
  }
  if (byId_.erase(r.id)) disown(r.owner);
  recordsDirty_ = true;
}

void Scheduler::disown(ComponentId owner) {
  auto it = owned_.find(owner);
  if (it != owned_.end() && --it->second == 0) owned_.erase(it);
}

void Scheduler::stop(SequenceId id) {
  auto it = byId_.find(id.value);
  if (it != byId_.end()) finish(*it->second);
}

void Scheduler::stop(ComponentId owner, std::string_view name) {
  if (!owns(owner)) return;
  for (Record* r : records_)
    if (!r->stopped && r->owner == owner && r->name == name) finish(*r);
}

void Scheduler::stopAll(ComponentId owner) {
  if (!owns(owner)) return;
  for (Record* r : records_)
    if (!r->stopped && r->owner == owner) finish(*r);
}

bool Scheduler::isRunning(ComponentId owner, std::string_view name) const {
  for (const Record* r : records_)
    if (!r->stopped && r->owner == owner && r->name == name) return true;
  return false;
}

int Scheduler::runningCount(ComponentId owner) const {
  int n = 0;
  for (const Record* r : records_)
    if (!r->stopped && r->owner == owner) ++n;
  return n;
}

std::size_t Scheduler::sequenceCount() const { return byId_.size(); }

void Scheduler::scheduleCall(ComponentId owner, std::string method, double delay, double interval) {
  Call c;
  c.order = nextOrder_++;
  c.owner = owner;
  c.method = std::move(method);
  c.due = engine_.time().gameTime + std::max(0.0, delay);
  c.interval = interval;
  calls_.push_back(std::move(c));
  own(owner);
}

void Scheduler::destroyLater(ObjectId object, double delay) {
  Call c;
  c.order = nextOrder_++;
  c.destroyTarget = object;
  c.due = engine_.time().gameTime + std::max(0.0, delay);
  calls_.push_back(std::move(c));
}

void Scheduler::cancel(ComponentId owner, std::string_view method) {
  if (!owns(owner)) return;
  for (auto& c : calls_)
    if (c.owner == owner && c.method == method) c.cancelled = true;
}

void Scheduler::cancelAll(ComponentId owner) {
  if (!owns(owner)) return;
  for (auto& c : calls_)
    if (c.owner == owner && c.destroyTarget.isNull()) c.cancelled = true;
}

bool Scheduler::hasDelayedCall(ComponentId owner, std::string_view method) const {
  for (auto& c : calls_)
    if (!c.cancelled && !c.fired && c.owner == owner && c.method == method) return true;
  return false;
}

bool Scheduler::hasDelayedCall(ComponentId owner) const {
  for (auto& c : calls_)
    if (!c.cancelled && !c.fired && c.owner == owner && c.destroyTarget.isNull()) return true;
  return false;
}

void Scheduler::forget(ComponentId owner) {
  stopAll(owner);
}

void Scheduler::runDue() {
  const double now = engine_.time().gameTime + kDueTolerance;
  // Delayed calls: those due now, earliest first, then in the order they were made.
  std::vector<std::size_t> due;
  for (std::size_t i = 0; i < calls_.size(); ++i)
    if (!calls_[i].cancelled && !calls_[i].fired && calls_[i].due <= now) due.push_back(i);
  // Copies (a call may list new calls and move the table), each with its index in the table:
  // the table only grows until the sweep below, so the index finds the live entry.
  std::vector<std::pair<Call, std::size_t>> running;
  running.reserve(due.size());
  for (std::size_t i : due) running.emplace_back(calls_[i], i);
  std::stable_sort(running.begin(), running.end(), [](const auto& a, const auto& b) {
    return a.first.due != b.first.due ? a.first.due < b.first.due : a.first.order < b.first.order;
  });
  // Move the due ones on before calling, so calls made from inside land in the table safely.
  for (std::size_t i : due) {
    Call& c = calls_[i];
    if (c.interval >= 0) {
      // A repeating call stays listed at its next time; an interval of 0 repeats every frame.
      c.due += std::max(c.interval, 1e-6);
      if (c.due <= now) c.due = now + std::max(c.interval, 1e-6);
    } else {
      c.fired = true;
    }
  }
  for (const auto& [c, index] : running) {
    if (!c.destroyTarget.isNull()) {
      engine_.destroy(SceneObject(c.destroyTarget));
      continue;
    }
    // A call cancelled by an earlier call of this frame is skipped.
    if (calls_[index].cancelled) continue;
    Component* comp = engine_.component(c.owner);
    if (!comp) continue;
    // The log line's text is only built when the call fails: this runs for every due call.
    const ObjectId object = comp->objectId();
    try {
      callMethod(*comp, c.method);
    } catch (const std::exception& e) {
      engine_.reportError("delayed call " + c.method + " on " + engine_.describeObject(object), e.what());
    } catch (...) {
      engine_.reportError("delayed call " + c.method + " on " + engine_.describeObject(object), "unknown error");
    }
  }
  std::erase_if(calls_, [this](const Call& c) {
    const bool gone = c.cancelled || c.fired || (c.destroyTarget.isNull() && !engine_.component(c.owner));
    if (gone && c.destroyTarget.isNull()) disown(c.owner);
    return gone;
  });

  // Sequences: those whose wait is over, in the order they were started. Started ones join
  // next frame (readyFrame).
  std::vector<Record*> snapshot = records_;
  for (Record* r : snapshot) {
    if (r->stopped || r->running) continue;
    if (!byId_.count(r->id)) continue;
    if (isDue(*r)) resume(*r);
  }
  removeFinished();
}

void Scheduler::removeFinished() {
  if (!recordsDirty_) return;
  std::erase_if(records_, [](Record* r) {
    if (r->stopped && !r->running && !r->root) {
      delete r;
      return true;
    }
    return false;
  });
  recordsDirty_ = false;
}

}  // namespace engine
