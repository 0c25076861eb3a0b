// Generation rate per size class, with the pack's settings.
#include <benchmark/benchmark.h>

#include "pack_build.h"
#include "pack_plan.h"

namespace stagegen::bench {
namespace {

// The first generated stage of the pack with this board size.
int FirstStageOfSize(int size) {
  for (int s = 3; s <= kStages; ++s)
    if (SlotOf(s).size == size) return s;
  return -1;
}

// One candidate for that stage (its pairs and proof budget, and the final
// proof); each iteration takes the next retry seed.
void BM_GenerateStage(benchmark::State& state) {
  const int stage = FirstStageOfSize(static_cast<int>(state.range(0)));
  int retry = 0;
  for (auto _ : state) benchmark::DoNotOptimize(GenerateCandidate(kPackSeed, stage, retry++).difficulty);
  state.counters["stages_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["stage"] = stage;
}
BENCHMARK(BM_GenerateStage)->DenseRange(5, 8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateStage)->DenseRange(9, 11)->Unit(benchmark::kSecond)->Iterations(4);
BENCHMARK(BM_GenerateStage)->DenseRange(12, 14)->Unit(benchmark::kSecond)->Iterations(2);

}  // namespace
}  // namespace stagegen::bench
