// The worker pool: threads start on first use, up to kWorkers, and are joined at exit.
#include "engine/net/background.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace eng {

namespace {

struct Pool {
  struct Item {
    std::shared_ptr<BackgroundTask> task;
    std::function<void(BackgroundTask&)> work;
  };
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<Item> queue;
  std::vector<std::thread> threads;
  std::vector<std::shared_ptr<BackgroundTask>> running;
  int idle = 0;
  bool stopping = false;

  // The flag is set under the lock so no worker can miss it between testing its condition and
  // sleeping. The lock is released before the joins, because each worker needs it to leave Loop.
  ~Pool() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
      queue.clear();
      for (auto& t : running) t->cancel = true;
    }
    wake.notify_all();
    for (auto& t : threads) t.join();
  }

  // Holds the lock except while the work itself runs, so queue, running and idle change only under
  // the mutex.
  void Loop() {
    std::unique_lock lock(mutex);
    for (;;) {
      ++idle;
      wake.wait(lock, [this] { return stopping || !queue.empty(); });
      --idle;
      if (stopping) return;
      Item item = std::move(queue.front());
      queue.pop_front();
      // Listed while it runs so that the destructor can reach the task and set its cancel flag.
      running.push_back(item.task);
      lock.unlock();
      item.work(*item.task);
      item.task->done = true;
      lock.lock();
      std::erase(running, item.task);
    }
  }
};

Pool& ThePool() {
  static Pool pool;
  return pool;
}

}  // namespace

std::shared_ptr<BackgroundTask> Background::Run(std::function<void(BackgroundTask&)> work) {
  auto task = std::make_shared<BackgroundTask>();
  Pool& pool = ThePool();
  {
    std::lock_guard lock(pool.mutex);
    // Queued before a thread may be started; that thread waits for the lock and then finds the
    // item.
    pool.queue.push_back({task, std::move(work)});
    if (pool.idle == 0 && static_cast<int>(pool.threads.size()) < kWorkers)
      pool.threads.emplace_back([&pool] { pool.Loop(); });
  }
  pool.wake.notify_one();
  return task;
}

}  // namespace eng
