// Work off the main thread: a small pool of worker threads. The main thread polls a task's
// done() (a routine's WaitUntil) and reads what the work left in its own shared state.
#pragma once

#include <atomic>
#include <functional>
#include <memory>

namespace eng {

struct BackgroundTask {
  std::atomic<bool> done{false};
  // Set by the owner when it no longer wants the result: long work should check it.
  std::atomic<bool> cancel{false};
};

class Background {
 public:
  static constexpr int kWorkers = 8;
  // Queues `work`; the task reads done once it has returned. Work still queued at exit is
  // dropped; running work is asked to stop through `cancel` and waited for.
  static std::shared_ptr<BackgroundTask> Run(std::function<void(BackgroundTask&)> work);
};

}  // namespace eng
