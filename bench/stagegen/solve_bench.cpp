// Uniqueness proofs: per pack size class, the whole pack, and larger grids.
#include <benchmark/benchmark.h>

#include "bench_boards.h"
#include "heap_meter.h"
#include "solver.h"

namespace stagegen::bench {
namespace {

// Each iteration proves every stage of one size class; time per stage.
void BM_ProvePackSize(benchmark::State& state) {
  const std::vector<Puzzle> boards = PackBoards(static_cast<int>(state.range(0)));
  size_t peak = 0;
  uint64_t work = 0;
  for (auto _ : state) {
    for (const Puzzle& p : boards) {
      ResetHeapPeak();
      const SolveResult r = Solve(p);
      peak = std::max(peak, HeapPeakSince());
      work += r.stats.Work();
      if (r.count != 1) state.SkipWithError("a pack stage is not unique");
    }
  }
  const double proofs = static_cast<double>(state.iterations() * boards.size());
  state.SetItemsProcessed(static_cast<int64_t>(proofs));
  state.counters["stages"] = static_cast<double>(boards.size());
  state.counters["ms_per_stage"] = benchmark::Counter(proofs / 1000.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["work_per_stage"] = static_cast<double>(work) / proofs;
  state.counters["peak_heap_kB"] = static_cast<double>(peak) / 1024.0;
}
BENCHMARK(BM_ProvePackSize)->DenseRange(5, 14)->Unit(benchmark::kMillisecond);

// All 900 stages on one core: the pack's proof time.
void BM_ProveWholePack(benchmark::State& state) {
  const std::vector<Puzzle> boards = AllPackBoards();
  for (auto _ : state)
    for (const Puzzle& p : boards) benchmark::DoNotOptimize(Solve(p).count);
  state.counters["stages"] = static_cast<double>(boards.size());
}
BENCHMARK(BM_ProveWholePack)->Unit(benchmark::kSecond)->Iterations(3);

// Fixture boards beyond the pack: 15 x 15 stages and plain grids to 30 x 30.
void BM_SolveFixture(benchmark::State& state, const char* name) {
  const Puzzle p = FixtureBoard(name);
  SolveResult r;
  size_t peak = 0;
  for (auto _ : state) {
    ResetHeapPeak();
    r = Solve(p);
    peak = std::max(peak, HeapPeakSince());
  }
  state.counters["solutions"] = r.count;
  state.counters["pairs"] = p.Pairs();
  state.counters["work"] = static_cast<double>(r.stats.Work());
  state.counters["peak_heap_kB"] = static_cast<double>(peak) / 1024.0;
}
BENCHMARK_CAPTURE(BM_SolveFixture, s15a, "s15a")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SolveFixture, s15b, "s15b")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SolveFixture, g20, "g20")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SolveFixture, g25, "g25")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SolveFixture, g30, "g30")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace stagegen::bench
