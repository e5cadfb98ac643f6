#pragma once
// Timed sequences: C++20 coroutines owned by a component and resumed by the runtime's frame.
//
//   tw::Sequence PlayerRespawnCo() {
//     co_await tw::waitRealSeconds(2.0f);
//     ...
//     co_await tw::endOfFrame();
//   }
//   startSequence(PlayerRespawnCo());
//
// A sequence runs at once up to its first wait. Game-second waits stand still while the time scale is
// 0; real-second waits do not. A sequence ends with its component's object or scene; its locals are
// destroyed then. Never capture references to temporaries in the coroutine's parameters.

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace tw {

/// What a suspended sequence waits for.
struct SequenceWait {
  enum class Kind { None, GameSeconds, RealSeconds, NextFrame, EndOfFrame, Condition };
  Kind kind = Kind::None;
  /// Seconds still to wait (GameSeconds, RealSeconds); set by the awaiter, turned into a due time by the
  /// runtime.
  double seconds = 0.0;
  std::function<bool()> condition;
};

class Sequence {
 public:
  struct promise_type {
    SequenceWait wait;
    std::exception_ptr error;

    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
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
  bool done() const { return !handle_ || handle_.done(); }
  /// Resumes to the next wait; rethrows what the sequence threw.
  void resume() {
    handle_.promise().wait = {};
    handle_.resume();
    if (handle_.promise().error) std::rethrow_exception(std::exchange(handle_.promise().error, nullptr));
  }
  SequenceWait& wait() { return handle_.promise().wait; }

 private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

/// The awaiter behind every wait: it records what to wait for in the promise and suspends.
struct SequenceAwaiter {
  SequenceWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) { h.promise().wait = std::move(wait); }
  void await_resume() const noexcept {}
};

/// Waits `seconds` of game time (scaled; stands still at time scale 0).
inline SequenceAwaiter waitGameSeconds(double seconds) {
  return {{SequenceWait::Kind::GameSeconds, seconds, {}}};
}
/// Waits `seconds` of real time (unscaled).
inline SequenceAwaiter waitRealSeconds(double seconds) {
  return {{SequenceWait::Kind::RealSeconds, seconds, {}}};
}
/// Waits until the next frame's sequence phase.
inline SequenceAwaiter nextFrame() {
  return {{SequenceWait::Kind::NextFrame, 0.0, {}}};
}
/// Waits until the end of this frame (after drawing).
inline SequenceAwaiter endOfFrame() {
  return {{SequenceWait::Kind::EndOfFrame, 0.0, {}}};
}
/// Waits until `condition` answers true, tested once a frame.
inline SequenceAwaiter waitUntil(std::function<bool()> condition) {
  return {{SequenceWait::Kind::Condition, 0.0, std::move(condition)}};
}

}  // namespace tw
