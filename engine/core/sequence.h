#pragma once
// Timed sequences: C++20 coroutines owned by the behaviour that starts them.
//
//   Sequence Door::Open() {
//     co_await wait(0.5f);          // game time: stops while the time scale is 0
//     co_await waitReal(0.2f);      // real time
//     co_await nextFrame();
//     co_await waitUntil([h = handle] { return !h.alive(); });   // captures: handles only
//     co_await waitFor(download);   // an AsyncOperation (shared_ptr) completing
//     co_await Close();             // another sequence, run to its end before going on
//   }
//   startSequence(Open());  or  startSequence("Open")  (methods described in the registry)
//
// A sequence runs at once up to its first wait, then is resumed by the engine in the frame phase
// after the every-frame callbacks. It ends with its behaviour's object being deactivated or
// destroyed, with its scene, or when stopped. Keep handles (SceneObject, Ref) in coroutine frames,
// never references or pointers: the frame outlives the call that made it.
// An error escaping a step is logged as one line and ends that sequence only.
#include "engine/core/coroutine_compat.h"
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

// Something that completes later (a download); a sequence can wait for it.
class AsyncOperation {
 public:
  virtual ~AsyncOperation() = default;
  virtual bool isDone() const = 0;
};

class Sequence {
 public:
  struct promise_type {
    std::exception_ptr error;
    std::coroutine_handle<> continuation;  // the sequence awaiting this one, if any
    Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto next = h.promise().continuation;
        return next ? next : std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  Handle release() { return std::exchange(handle_, {}); }

  // Awaiting a sequence runs it inside the awaiting one until it ends.
  struct Awaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
      child.promise().continuation = parent;
      return child;
    }
    void await_resume() const {
      if (child && child.promise().error) std::rethrow_exception(child.promise().error);
    }
  };
  Awaiter operator co_await() const& noexcept { return Awaiter{handle_}; }

 private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_{};
};

// Id of a running sequence, for stopSequence. 0 = none.
struct SequenceId {
  std::uint64_t value = 0;
  bool operator==(const SequenceId&) const = default;
};

namespace detail {
enum class WaitKind { GameTime, RealTime, NextFrame, Until, Operation };
struct WaitRequest {
  WaitKind kind = WaitKind::NextFrame;
  double seconds = 0;
  std::function<bool()> predicate;
  std::shared_ptr<const AsyncOperation> operation;
};
// Records the wait on the sequence being resumed; defined by the scheduler.
void suspendCurrent(std::coroutine_handle<> leaf, WaitRequest request);

struct WaitAwaiter {
  WaitRequest request;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) { suspendCurrent(h, std::move(request)); }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Waits `seconds` of game time (frozen while the time scale is 0); always at least to the next frame.
inline detail::WaitAwaiter wait(float seconds) {
  return {{detail::WaitKind::GameTime, seconds, {}, {}}};
}
// Waits `seconds` of real time, whatever the time scale.
inline detail::WaitAwaiter waitReal(float seconds) {
  return {{detail::WaitKind::RealTime, seconds, {}, {}}};
}
// Waits until the next frame's resume phase.
inline detail::WaitAwaiter nextFrame() { return {{detail::WaitKind::NextFrame, 0, {}, {}}}; }
// Waits until the predicate is true, checked once a frame (first on the next frame).
// A lambda written inside the co_await must capture only handles and plain values: GCC 12
// destroys closure temporaries of a co_await expression twice, so a capture that owns memory
// (a shared_ptr, a string) would be freed twice. Name such a lambda first and pass the name.
template <class F>
detail::WaitAwaiter waitUntil(F&& predicate) {
  static_assert(!std::is_rvalue_reference_v<F&&> || std::is_trivially_destructible_v<std::remove_cvref_t<F>>,
                "name a predicate whose captures own memory before awaiting it (see waitUntil)");
  return {{detail::WaitKind::Until, 0, std::function<bool()>(std::forward<F>(predicate)), {}}};
}
// Waits until the operation is done, checked once a frame.
inline detail::WaitAwaiter waitFor(std::shared_ptr<const AsyncOperation> operation) {
  return {{detail::WaitKind::Operation, 0, {}, std::move(operation)}};
}

}  // namespace engine
