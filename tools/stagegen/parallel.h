// Runs independent jobs on a few threads; results must not depend on order.
#pragma once

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace stagegen {

inline int DefaultThreads() { return std::max(1u, std::thread::hardware_concurrency()); }

// Calls fn(i) for i in [0, jobs), each exactly once, on up to `threads` threads.
template <class Fn>
void ParallelFor(int jobs, int threads, Fn fn) {
  std::atomic<int> next{0};
  auto worker = [&] {
    for (int i; (i = next.fetch_add(1)) < jobs;) fn(i);
  };
  const int n = std::max(1, std::min(threads, jobs));
  std::vector<std::thread> pool;
  for (int t = 1; t < n; ++t) pool.emplace_back(worker);
  worker();
  for (auto& t : pool) t.join();
}

}  // namespace stagegen
