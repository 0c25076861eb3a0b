// Background work on the desktop: a small pool of threads, started on first use, whose
// finished jobs wait in a list until the main thread's next Deliver.
#pragma once

#include <memory>

#include "engine/ports/background.h"

namespace eng::desktop {

class ThreadBackgroundWork : public BackgroundWork {
 public:
  static constexpr int kWorkers = 8;
  ThreadBackgroundWork();
  // Stops with no wait for running jobs beyond what Stop was given (see Stop).
  ~ThreadBackgroundWork() override;
  WorkId StartAfter(double seconds, std::function<void(const CancelFlag&)> job, std::function<void()> done) override;
  void Cancel(WorkId id) override;
  void Deliver() override;
  void Stop(double seconds) override;
  size_t pending() const override;

 private:
  struct Pool;
  std::shared_ptr<Pool> pool_;
};

}  // namespace eng::desktop
