// The result of a piece of service work that finishes later, possibly on another thread.
// The worker completes it once; the main thread polls it (a routine's WaitUntil).
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

class ServiceTask {
 public:
  enum class State { Running, Succeeded, Faulted };

  static std::shared_ptr<ServiceTask> Make() { return std::make_shared<ServiceTask>(); }
  static std::shared_ptr<ServiceTask> Done() {
    auto t = Make();
    t->Succeed();
    return t;
  }
  static std::shared_ptr<ServiceTask> Failed(std::string error) {
    auto t = Make();
    t->Fail(std::move(error));
    return t;
  }

  State state() const { return state_.load(std::memory_order_acquire); }
  bool finished() const { return state() != State::Running; }
  bool faulted() const { return state() == State::Faulted; }
  std::string error() const {
    std::lock_guard lock(mutex_);
    return error_;
  }
  // Status name for log lines.
  const char* StateName() const {
    switch (state()) {
      case State::Running: return "Running";
      case State::Succeeded: return "RanToCompletion";
      case State::Faulted: return "Faulted";
    }
    return "?";
  }

  // First completion wins; later ones are ignored.
  void Succeed() { Finish(State::Succeeded, {}); }
  void Fail(std::string error) { Finish(State::Faulted, std::move(error)); }

 private:
  void Finish(State s, std::string error) {
    std::lock_guard lock(mutex_);
    if (state_.load(std::memory_order_relaxed) != State::Running) return;
    error_ = std::move(error);
    state_.store(s, std::memory_order_release);
  }
  std::atomic<State> state_{State::Running};
  mutable std::mutex mutex_;
  std::string error_;
};
