// The background-work port: a job runs off the main thread and its result comes back on the
// main thread, during a frame (World::Step delivers, after input and before the starts). A
// platform with threads runs jobs on a pool; one without runs them in slices of frames. Nothing
// here blocks the caller, and nothing crosses as an exception: a job reports through its result.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace eng {

// 0 is never an id.
using WorkId = uint64_t;
// Set once a job's result is no longer wanted (cancelled, or the platform is stopping): long
// work looks at it and returns early.
using CancelFlag = std::atomic<bool>;

class BackgroundWork {
 public:
  virtual ~BackgroundWork() = default;

  // Any thread may run `job`, no sooner than `seconds` of real time from now; `done` runs
  // afterwards on the main thread, in a later Deliver, never inside the call. Jobs must not
  // touch the world: they hand their result to `done`. A delay is how work waits (a retry,
  // a poll): a job never sleeps, since a platform without threads runs it in a frame.
  virtual WorkId StartAfter(double seconds, std::function<void(const CancelFlag&)> job, std::function<void()> done) = 0;
  WorkId Start(std::function<void(const CancelFlag&)> job, std::function<void()> done) {
    return StartAfter(0, std::move(job), std::move(done));
  }
  // Main thread: `done` of this job will not be called; a running job sees its flag set.
  virtual void Cancel(WorkId id) = 0;
  // Main thread, once a frame: calls `done` of every job that has finished since the last call.
  virtual void Deliver() = 0;
  // At exit: queued jobs are dropped, running ones are asked to stop and waited for at most
  // `seconds`; nothing is delivered afterwards, and later Starts are refused (id 0).
  virtual void Stop(double seconds) = 0;
  // Jobs started and neither delivered nor cancelled.
  virtual size_t pending() const = 0;
  // Seconds until a delayed job must run within a frame (a backend that runs jobs in frames);
  // the world tells the frame driver's pacing, so an idle driver comes back in time. None when
  // no job waits so, as on threads, which wake the driver themselves (eng::WakeFrames).
  virtual std::optional<double> nextDueIn() const { return std::nullopt; }

  // The platform's port; a frame-sliced one (FrameBackgroundWork) until a platform installs its own.
  static BackgroundWork& Get();
  // The same, shared: a caller that must cancel later keeps the one it started on.
  static std::shared_ptr<BackgroundWork> Shared();
  // Installs `work` (null: back to a fresh frame-sliced one); returns the one it replaces.
  static std::shared_ptr<BackgroundWork> Install(std::shared_ptr<BackgroundWork> work);
};

// A job with a result: `done` receives what `job` returned, on the main thread.
template <class R>
WorkId RunInBackground(std::function<R(const CancelFlag&)> job, std::function<void(R)> done) {
  auto slot = std::make_shared<std::optional<R>>();
  return BackgroundWork::Get().Start([slot, job = std::move(job)](const CancelFlag& cancel) { *slot = job(cancel); },
                                     [slot, done = std::move(done)] {
                                       if (*slot && done) done(std::move(**slot));
                                     });
}

// Runs jobs on the main thread, one frame after they were started (or once their delay has
// passed on the engine's real-time clock, which a fixed-step run makes exact), in the order
// started: the platform without threads, and the deterministic fake of tests. With `hold`
// set, jobs wait until RunHeld (a test decides when the work happens, delays or not).
class FrameBackgroundWork : public BackgroundWork {
 public:
  FrameBackgroundWork();
  ~FrameBackgroundWork() override;
  WorkId StartAfter(double seconds, std::function<void(const CancelFlag&)> job, std::function<void()> done) override;
  void Cancel(WorkId id) override;
  void Deliver() override;
  void Stop(double seconds) override;
  size_t pending() const override;
  std::optional<double> nextDueIn() const override;

  void SetHold(bool hold) { hold_ = hold; }
  // Runs every held job now; their `done` come at the next Deliver.
  void RunHeld() { Run(true); }
  // Jobs run so far (tests).
  int jobsRun() const { return jobsRun_; }

 private:
  struct Item;
  void Run(bool evenEarly);
  std::unique_ptr<std::vector<Item>> items_;
  WorkId next_ = 1;
  bool hold_ = false;
  bool stopped_ = false;
  int jobsRun_ = 0;
};

}  // namespace eng
