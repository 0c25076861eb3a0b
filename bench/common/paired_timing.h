// Per-call timing for benchmarks whose calls alternate between two kinds (extend/retract,
// cut/restore): each call is timed alone and the two kinds' medians are reported apart.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench_timing {

inline double MedianNs(std::vector<double>& v) {
  if (v.empty()) return 0.0;
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2] * 1e9;
}

// `call(i)` is timed; `between(calls)` runs after it, untimed (e.g. a frame every few calls).
template <class Call, class Between>
void TimedPairs(benchmark::State& state, const char* first, const char* second, Call call, Between between) {
  std::vector<double> samples[2];
  for (auto& s : samples) s.reserve(1 << 15);
  int calls = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    call(calls);
    const auto t1 = std::chrono::steady_clock::now();
    const double s = std::chrono::duration<double>(t1 - t0).count();
    state.SetIterationTime(s);
    auto& bucket = samples[calls % 2];
    if (bucket.size() < bucket.capacity()) bucket.push_back(s);
    between(++calls);
  }
  std::vector<double> all(samples[0]);
  all.insert(all.end(), samples[1].begin(), samples[1].end());
  state.counters["median_ns"] = MedianNs(all);
  state.counters[first] = MedianNs(samples[0]);
  state.counters[second] = MedianNs(samples[1]);
}

template <class Call>
void TimedPairs(benchmark::State& state, const char* first, const char* second, Call call) {
  TimedPairs(state, first, second, call, [](int) {});
}

}  // namespace bench_timing
