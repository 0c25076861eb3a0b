// The worker pool: up to kWorkers threads; results handed to the main thread at Deliver.
#include "engine/platform/desktop/thread_background_work.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace eng::desktop {

struct ThreadBackgroundWork::Pool {
  struct Job {
    WorkId id;
    std::function<void(const CancelFlag&)> work;
    std::shared_ptr<CancelFlag> cancel;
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
      wake.wait(lock, [this] { return stopping || !queue.empty(); });
      --idle;
      if (stopping) return;
      Job job = std::move(queue.front());
      queue.pop_front();
      running[job.id] = job.cancel;
      lock.unlock();
      job.work(*job.cancel);
      job.work = nullptr;  // what the job captured goes here, off the main thread
      lock.lock();
      running.erase(job.id);
      ended.push_back(job.id);
      finished.notify_all();
    }
  }
};

ThreadBackgroundWork::ThreadBackgroundWork() : pool_(std::make_shared<Pool>()) {}

ThreadBackgroundWork::~ThreadBackgroundWork() { Stop(0); }

WorkId ThreadBackgroundWork::Start(std::function<void(const CancelFlag&)> job, std::function<void()> done) {
  Pool& p = *pool_;
  WorkId id;
  {
    std::lock_guard lock(p.mutex);
    if (p.stopping) return 0;
    id = p.next++;
    p.queue.push_back({id, std::move(job), std::make_shared<CancelFlag>(false)});
    if (p.idle == 0 && static_cast<int>(p.threads.size()) < kWorkers) p.threads.emplace_back([pool = pool_] { pool->Loop(); });
  }
  p.done[id] = std::move(done);
  p.wake.notify_one();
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
