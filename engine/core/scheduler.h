#pragma once
// Scheduler: the timed sequences and delayed calls of every behaviour, resumed in the frame phase
// after the every-frame callbacks (engine.h has the frame order). Internal to the engine;
// behaviours use Behaviour::startSequence, callLater and friends.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/sequence.h"

namespace engine {

class Engine;

class Scheduler {
 public:
  explicit Scheduler(Engine& engine) : engine_(engine) {}
  ~Scheduler();

  // ---- sequences
  SequenceId start(ComponentId owner, Sequence sequence, std::string name);
  void stop(SequenceId id);
  void stop(ComponentId owner, std::string_view name);
  void stopAll(ComponentId owner);
  bool isRunning(ComponentId owner, std::string_view name) const;
  int runningCount(ComponentId owner) const;
  std::size_t sequenceCount() const;
  // The id the next start() will hand out (a call by name learns the id of what it started).
  SequenceId nextSequenceId() const { return SequenceId{nextId_}; }

  // ---- delayed calls (game time)
  void scheduleCall(ComponentId owner, std::string method, double delay, double interval /* <0: once */);
  void cancel(ComponentId owner, std::string_view method);
  void cancelAll(ComponentId owner);
  bool hasDelayedCall(ComponentId owner, std::string_view method) const;
  bool hasDelayedCall(ComponentId owner) const;
  // An object destroyed after a delay (Engine::destroy with a delay).
  void destroyLater(ObjectId object, double delay);

  // Frame phase 5: due delayed calls, then due sequences.
  void runDue();
  // Everything of this owner ends (its object deactivated or destroyed).
  void forget(ComponentId owner);

  // Used by the wait awaitables.
  void suspendCurrent(std::coroutine_handle<> leaf, detail::WaitRequest request);

 private:
  struct Record {
    std::uint64_t id = 0;
    ComponentId owner;
    std::string name;
    Sequence::Handle root;
    std::coroutine_handle<> leaf;
    detail::WaitRequest wait;
    double wakeAt = 0;
    std::uint64_t readyFrame = 0;  // not before this frame
    bool stopped = false;
    bool running = false;
  };
  struct Call {
    std::uint64_t order = 0;
    ComponentId owner;
    ObjectId destroyTarget;  // set for delayed destruction
    std::string method;
    double due = 0;
    double interval = -1;
    bool cancelled = false;
    bool fired = false;  // a once-call that has been called
  };
  bool isDue(const Record& r) const;
  // How many sequences and delayed calls each owner has listed, so taking apart a scene of many
  // behaviours without any skips the walks over every listed record.
  void own(ComponentId owner) { ++owned_[owner]; }
  void disown(ComponentId owner);
  bool owns(ComponentId owner) const { return owned_.count(owner) != 0; }
  void resume(Record& r);
  void finish(Record& r);
  void removeFinished();

  Engine& engine_;
  std::vector<Record*> records_;  // start order; owned
  std::unordered_map<std::uint64_t, Record*> byId_;
  std::vector<Call> calls_;
  std::unordered_map<ComponentId, std::uint32_t> owned_;
  std::uint64_t nextId_ = 1;
  std::uint64_t nextOrder_ = 1;
  Record* current_ = nullptr;
  bool recordsDirty_ = false;
};

}  // namespace engine
