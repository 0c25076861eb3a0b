// The daily board's making for each weekday size, and the editor's verdict time on 8 x 8, 10 x 10 and
// 12 x 12 boards as they are built up pair by pair (one core; release build).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "boards/board_check.h"
#include "boards/daily_board.h"
#include "boards/editor_board.h"
#include "solver/generator.h"

namespace {

// Four weeks from a Monday: day d of the week is Monday + d, so each weekday size is timed on 4 dates.
const daily::Date kFirstMonday{2027, 1, 4};

void BM_DailyBoard(benchmark::State& state) {
  const int weekday = static_cast<int>(state.range(0));  // 0 Monday .. 6 Sunday
  int week = 0;
  int checks = 0;
  for (auto _ : state) {
    const daily::Date d = daily::FromDayNumber(daily::DayNumber(kFirstMonday) + weekday + 7 * (week++ % 4));
    auto made = boards::MakeDailyBoard(d);
    if (!made) state.SkipWithError("no daily board");
    checks += made ? made->checks : 0;
    benchmark::DoNotOptimize(made);
  }
  state.SetLabel(std::to_string(daily::SizeOn(daily::FromDayNumber(daily::DayNumber(kFirstMonday) + weekday))) +
                 " x " + std::to_string(daily::SizeOn(daily::FromDayNumber(daily::DayNumber(kFirstMonday) + weekday))));
  state.counters["checks"] = benchmark::Counter(checks, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DailyBoard)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->Iterations(8);

// A unique board of `size` from the generator (as a player might copy one), placed pair by pair: the
// editor checks after each pair from the second on. Timed: every verdict of the build-up, then per check.
void BM_EditorBuildUp(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  const int board = static_cast<int>(state.range(1));
  solver::GenParams p;
  p.size = size;
  p.pairs = size - 1;
  p.max_pairs = size - 1;
  p.check_work = 3000;
  p.checks = 2000;
  solver::Rng rng(1000 + static_cast<uint64_t>(size * 10 + board));
  auto made = solver::Generate(rng, p);
  if (!made) {
    state.SkipWithError("no board");
    return;
  }
  const solver::Solution tidy = solver::Tidy(made->solution);
  int checks = 0, undecided = 0;
  double worst = 0;
  for (auto _ : state) {
    boards::EditorBoard editor(size);
    for (const auto& path : tidy.paths) {
      editor.TapCell(path.front());
      editor.TapCell(path.back());
      if (auto b = editor.Board()) {
        const auto t0 = std::chrono::steady_clock::now();
        const boards::Checked c = boards::Check(*b, boards::EditorWork(size));
        worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        ++checks;
        undecided += c.verdict == boards::Verdict::kUndecided;
        benchmark::DoNotOptimize(c);
      }
    }
  }
  state.counters["checks"] = benchmark::Counter(checks, benchmark::Counter::kAvgIterations);
  state.counters["per_check"] = benchmark::Counter(checks, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["worst_check_ms"] = worst;
  state.counters["undecided"] = benchmark::Counter(undecided, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EditorBuildUp)
    ->ArgsProduct({{8, 10, 12}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
