// Uniqueness proofs: per pack size class, the whole pack, and larger grids.
#include <benchmark/benchmark.h>

#include "bench_boards.h"
#include "heap_meter.h"
#include "solver/solver.h"
#include "solver_names.h"

namespace stagegen::bench {
namespace {

// Each iteration proves every stage of one size class.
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
  const double proofs = static_cast<double>(state.iterations()) * static_cast<double>(boards.size());
  state.counters["stages"] = static_cast<double>(boards.size());
  // Seconds per stage (printed with a unit prefix, e.g. 2.5ms).
  state.counters["per_stage"] = benchmark::Counter(proofs, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["work_per_stage"] = static_cast<double>(work) / proofs;
  state.counters["peak_heap_kB"] = static_cast<double>(peak) / 1024.0;
}
BENCHMARK(BM_ProvePackSize)->DenseRange(5, 14)->Unit(benchmark::kMillisecond);

// The slowest 14 x 14 proof in the pack, alone.
void BM_ProveHardest14(benchmark::State& state) {
  const std::vector<Puzzle> boards = PackBoards(14);
  const Puzzle* hardest = &boards[0];
  uint64_t most = 0;
  for (const Puzzle& p : boards)
    if (const uint64_t w = Solve(p).stats.Work(); w > most) {
      most = w;
      hardest = &p;
    }
  size_t peak = 0;
  for (auto _ : state) {
    ResetHeapPeak();
    benchmark::DoNotOptimize(Solve(*hardest).count);
    peak = std::max(peak, HeapPeakSince());
  }
  state.counters["work"] = static_cast<double>(most);
  state.counters["peak_heap_kB"] = static_cast<double>(peak) / 1024.0;
}
BENCHMARK(BM_ProveHardest14)->Unit(benchmark::kMillisecond);

// All 900 stages on one core: the pack's proof time.
void BM_ProveWholePack(benchmark::State& state) {
  const std::vector<Puzzle> boards = AllPackBoards();
  for (auto _ : state)
    for (const Puzzle& p : boards) benchmark::DoNotOptimize(Solve(p).count);
  state.counters["stages"] = static_cast<double>(boards.size());
}
BENCHMARK(BM_ProveWholePack)->Unit(benchmark::kSecond)->Iterations(3);

// Fixture boards beyond the pack: 15 x 15 stages made by the generator
// (unique), and plain grids of random covers to 30 x 30 (62 pairs, the most
// labels a plain grid holds). `work` caps the search; complete=0 means the
// cap was reached before the count was settled.
void BM_SolveFixture(benchmark::State& state, const char* name, uint64_t work) {
  const Puzzle p = FixtureBoard(name);
  SolveOptions o;
  o.work_limit = work;
  SolveResult r;
  size_t peak = 0;
  for (auto _ : state) {
    ResetHeapPeak();
    r = Solve(p, o);
    peak = std::max(peak, HeapPeakSince());
  }
  state.counters["solutions"] = r.count;
  state.counters["complete"] = r.complete;
  state.counters["pairs"] = p.Pairs();
  state.counters["work"] = static_cast<double>(r.stats.Work());
  state.counters["peak_heap_kB"] = static_cast<double>(peak) / 1024.0;
}
BENCHMARK_CAPTURE(BM_SolveFixture, s15a, "s15a", 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SolveFixture, s15b, "s15b", 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SolveFixture, s15c, "s15c", 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SolveFixture, g20, "g20", 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SolveFixture, g25, "g25", 200000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_SolveFixture, g30, "g30", 200000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace stagegen::bench
