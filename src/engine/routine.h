// Routines: C++20 coroutines run by the frame loop (next frame, end of frame,
// scaled or real seconds, or a condition). They stop with their component.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>

namespace eng {

struct RoutineState {
  enum class Wait { None, NextFrame, EndOfFrame, ScaledSeconds, RealSeconds, Until };
  Wait wait = Wait::None;
  double until = 0;     // target time for the two second waits
  long long frame = 0;  // frame in which the wait began
  std::function<bool()> predicate;
  bool done = false;
  bool stopped = false;
  std::exception_ptr error;
};

class Routine {
 public:
  struct promise_type {
    std::shared_ptr<RoutineState> state = std::make_shared<RoutineState>();
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() { state->done = true; }
    void unhandled_exception() {
      state->error = std::current_exception();
      state->done = true;
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = o.handle_;
      o.handle_ = nullptr;
    }
    return *this;
  }
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  Handle release() {
    Handle h = handle_;
    handle_ = nullptr;
    return h;
  }

 private:
  Handle handle_;
};

// Lets a caller stop a routine it started; reads as finished once it ends.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
  bool running() const { return state_ && !state_->done && !state_->stopped; }
  void Stop() const {
    if (state_) state_->stopped = true;
  }

 private:
  std::shared_ptr<RoutineState> state_;
};

namespace detail {
double CurrentScaledTime();
double CurrentRealTime();
long long CurrentFrame();
template <class Setup>
struct WaitAwaiter {
  Setup setup;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { setup(*h.promise().state); }
  void await_resume() const noexcept {}
};
template <class Setup>
WaitAwaiter<Setup> MakeWait(Setup s) {
  return WaitAwaiter<Setup>{std::move(s)};
}
}  // namespace detail

// co_await NextFrame(): resumes in the routine phase of the next frame.
inline auto NextFrame() {
  return detail::MakeWait([](RoutineState& s) {
    s.wait = RoutineState::Wait::NextFrame;
    s.frame = detail::CurrentFrame();
  });
}
// co_await EndOfFrame(): resumes after this frame has been drawn.
inline auto EndOfFrame() {
  return detail::MakeWait([](RoutineState& s) {
    s.wait = RoutineState::Wait::EndOfFrame;
    s.frame = detail::CurrentFrame();
  });
}
// co_await WaitSeconds(t): scaled game time; resumes in the first frame at or past t.
inline auto WaitSeconds(double seconds) {
  return detail::MakeWait([seconds](RoutineState& s) {
    s.wait = RoutineState::Wait::ScaledSeconds;
    s.until = detail::CurrentScaledTime() + seconds;
    s.frame = detail::CurrentFrame();
  });
}
// co_await WaitRealSeconds(t): unscaled time.
inline auto WaitRealSeconds(double seconds) {
  return detail::MakeWait([seconds](RoutineState& s) {
    s.wait = RoutineState::Wait::RealSeconds;
    s.until = detail::CurrentRealTime() + seconds;
    s.frame = detail::CurrentFrame();
  });
}
// co_await WaitUntil(pred): checked every frame in the routine phase.
inline auto WaitUntil(std::function<bool()> predicate) {
  return detail::MakeWait([p = std::move(predicate)](RoutineState& s) mutable {
    s.wait = RoutineState::Wait::Until;
    s.predicate = std::move(p);
    s.frame = detail::CurrentFrame();
  });
}

}  // namespace eng
