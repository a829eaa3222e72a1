/*
 * Forwards a behaviour's timed work to the current engine's scheduler, filed under the behaviour's
 * component id, so that stopping by name, cancelling and asking reach its own entries. Where a
 * method is given by name it is first looked up among the type's described methods, so an unknown
 * name is logged at the call and nothing is listed.
 */
#include "engine/core/behaviour.h"

#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "engine/core/scheduler.h"

namespace engine {

SequenceId Behaviour::startSequence(Sequence sequence, std::string name) {
  Engine& e = Engine::current();
  if (!object().alive() || !object().activeInScene()) {
    log::error("sequence " + (name.empty() ? std::string("(unnamed)") : name) + " not started: " +
               e.describeObject(objectId()) + " is inactive");
    return {};
  }
  return e.scheduler().start(id(), std::move(sequence), std::move(name));
}

SequenceId Behaviour::startSequence(std::string_view method) {
  const MethodInfo* m = type().findMethod(method);
  // A described method that does not start a sequence is refused as well, before its body could
  // run as a plain call.
  if (!m || !m->startsSequence) {
    log::error(type().name + " has no sequence " + std::string(method));
    return {};
  }
  Engine& e = Engine::current();
  // The method's own sequence is the first one started by the call (its body only runs once
  // started), so it gets the id that was next; nothing started (an inactive object) gives none.
  const SequenceId expected = e.scheduler().nextSequenceId();
  e.guarded(type().name + "." + std::string(method), [&] { m->call(*this, MethodArg{}); });
  // If the next id was 7 before the call and is 8 or more after it, the method's sequence is 7; if
  // it is still 7, nothing was started and the empty id is returned.
  return e.scheduler().nextSequenceId().value > expected.value ? expected : SequenceId{};
}

void Behaviour::stopSequence(SequenceId sid) { Engine::current().scheduler().stop(sid); }
void Behaviour::stopSequence(std::string_view name) { Engine::current().scheduler().stop(id(), name); }
void Behaviour::stopAllSequences() { Engine::current().scheduler().stopAll(id()); }
bool Behaviour::isSequenceRunning(std::string_view name) const {
  return Engine::current().scheduler().isRunning(id(), name);
}
int Behaviour::runningSequenceCount() const { return Engine::current().scheduler().runningCount(id()); }

void Behaviour::callLater(std::string_view method, float delaySeconds) {
  if (!type().findMethod(method)) {
    log::error(type().name + " has no method " + std::string(method) + " to call later");
    return;
  }
  // The interval of -1 marks a single call; callRepeating clamps its interval to 0 or more, so the
  // two cannot be confused.
  Engine::current().scheduler().scheduleCall(id(), std::string(method), delaySeconds, -1);
}

void Behaviour::callRepeating(std::string_view method, float delaySeconds, float intervalSeconds) {
  if (!type().findMethod(method)) {
    log::error(type().name + " has no method " + std::string(method) + " to call later");
    return;
  }
  Engine::current().scheduler().scheduleCall(id(), std::string(method), delaySeconds, std::max(0.0f, intervalSeconds));
}

void Behaviour::cancelDelayedCalls(std::string_view method) { Engine::current().scheduler().cancel(id(), method); }
void Behaviour::cancelDelayedCalls() { Engine::current().scheduler().cancelAll(id()); }
bool Behaviour::hasDelayedCall(std::string_view method) const {
  return Engine::current().scheduler().hasDelayedCall(id(), method);
}
bool Behaviour::hasDelayedCall() const { return Engine::current().scheduler().hasDelayedCall(id()); }

}  // namespace engine
