// The worker pool: up to kWorkers threads; results handed to the main thread at Deliver.
#include "engine/platform/desktop/thread_background_work.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/ports/frame.h"

namespace eng::desktop {

struct ThreadBackgroundWork::Pool {
  using Clock = std::chrono::steady_clock;
  struct Job {
    WorkId id;
    std::function<void(const CancelFlag&)> work;
    std::shared_ptr<CancelFlag> cancel;
    Clock::time_point notBefore;
  };
  std::mutex mutex;
  std::condition_variable wake, finished;
  std::deque<Job> queue;
  std::vector<std::thread> threads;
  // Main thread only: what to call when a job's id comes back.
  std::map<WorkId, std::function<void()>> done;
  // Under mutex: jobs that have run, in the order they ended; flags of running jobs.
  std::vector<WorkId> ended;
  std::map<WorkId, std::shared_ptr<CancelFlag>> running;
  int idle = 0;
  bool stopping = false;
  WorkId next = 1;

  void Loop() {
    std::unique_lock lock(mutex);
    for (;;) {
      ++idle;
      // The first job whose time has come; else sleep until the earliest one is due.
      auto due = queue.end();
      for (;;) {
        if (stopping) break;
        const auto now = Clock::now();
        auto earliest = queue.end();
        for (auto it = queue.begin(); it != queue.end(); ++it)
          if (earliest == queue.end() || it->notBefore < earliest->notBefore) earliest = it;
        if (earliest != queue.end() && earliest->notBefore <= now) {
          due = earliest;
          break;
        }
        if (earliest == queue.end())
          wake.wait(lock);
        else
          wake.wait_until(lock, earliest->notBefore);
      }
      --idle;
      if (stopping) return;
      Job job = std::move(*due);
      queue.erase(due);
      running[job.id] = job.cancel;
      lock.unlock();
      job.work(*job.cancel);
      job.work = nullptr;  // what the job captured goes here, off the main thread
      lock.lock();
      running.erase(job.id);
      ended.push_back(job.id);
      finished.notify_all();
      // The main thread delivers it at its next frame: an idle window is asked for one now.
      WakeFrames();
    }
  }
};

ThreadBackgroundWork::ThreadBackgroundWork() : pool_(std::make_shared<Pool>()) {}

ThreadBackgroundWork::~ThreadBackgroundWork() { Stop(0); }

WorkId ThreadBackgroundWork::StartAfter(double seconds, std::function<void(const CancelFlag&)> job,
                                        std::function<void()> done) {
  Pool& p = *pool_;
  WorkId id;
  {
    std::lock_guard lock(p.mutex);
    if (p.stopping) return 0;
    id = p.next++;
    const auto notBefore =
        Pool::Clock::now() + std::chrono::duration_cast<Pool::Clock::duration>(std::chrono::duration<double>(seconds));
    p.queue.push_back({id, std::move(job), std::make_shared<CancelFlag>(false), notBefore});
    // Idle workers take any job that is due, so a new thread comes only when jobs outnumber them.
    if (p.idle < static_cast<int>(p.queue.size()) && static_cast<int>(p.threads.size()) < kWorkers)
      p.threads.emplace_back([pool = pool_] { pool->Loop(); });
  }
  p.done[id] = std::move(done);
  p.wake.notify_all();
  return id;
}

void ThreadBackgroundWork::Cancel(WorkId id) {
  Pool& p = *pool_;
  p.done.erase(id);
  std::lock_guard lock(p.mutex);
  std::erase_if(p.queue, [id](const Pool::Job& j) { return j.id == id; });
  if (auto it = p.running.find(id); it != p.running.end()) *it->second = true;
}

void ThreadBackgroundWork::Deliver() {
  Pool& p = *pool_;
  std::vector<WorkId> ended;
  {
    std::lock_guard lock(p.mutex);
    ended.swap(p.ended);
  }
  for (WorkId id : ended) {
    auto it = p.done.find(id);
    if (it == p.done.end()) continue;  // cancelled
    auto done = std::move(it->second);
    p.done.erase(it);
    if (done) done();
  }
}

void ThreadBackgroundWork::Stop(double seconds) {
  Pool& p = *pool_;
  std::vector<std::thread> threads;
  {
    std::unique_lock lock(p.mutex);
    if (p.stopping && p.threads.empty()) return;
    p.queue.clear();
    for (auto& [id, flag] : p.running) *flag = true;
    // Running jobs get the time they were given to end; a queued one never starts.
    p.finished.wait_for(lock, std::chrono::duration<double>(seconds), [&p] { return p.running.empty(); });
    p.stopping = true;
    threads.swap(p.threads);
  }
  p.wake.notify_all();
  p.done.clear();
  // Jobs honour their flag quickly; one that still runs is left to end on its own, holding the
  // pool it shares, so the exit never waits on it.
  const bool busy = [&p] {
    std::lock_guard lock(p.mutex);
    return !p.running.empty();
  }();
  for (auto& t : threads) {
    if (busy)
      t.detach();
    else
      t.join();
  }
}

size_t ThreadBackgroundWork::pending() const { return pool_->done.size(); }

}  // namespace eng::desktop
