// Parsing a 15 x 15 stage text (serpentine lines cut into 14 pairs).
#include <benchmark/benchmark.h>

#include <string>

#include "model/stage_data.h"

namespace {

// Times ParseStageText on a text built once, outside the loop; odd rows run right to left, so
// consecutive cells in the snake are always neighbours, even across a cut.
std::string FifteenByFifteen() {
  const int n = 15;
  std::vector<int> snake;
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) snake.push_back(r * n + (r % 2 ? n - 1 - c : c));
  std::string text = "15,1::";
  const int pairs = 14;
  size_t at = 0;
  for (int p = 0; p < pairs; ++p) {
    // The first remainder lines take one extra cell: 225 / 14 is 16 remainder 1, giving one line
    // of 17 and thirteen of 16.
    size_t len = snake.size() / pairs + (p < static_cast<int>(snake.size() % pairs) ? 1 : 0);
    for (size_t i = 0; i < len; ++i) text += std::to_string(snake[at + i]) + (i + 1 < len ? "," : "");
    at += len;
    text += p + 1 < pairs ? ";" : "\n";
  }
  return text;
}

void BM_ParseStage15(benchmark::State& state) {
  const std::string text = FifteenByFifteen();
  for (auto _ : state) {
    StageDataResult d = ParseStageText(text, "Stage/bench");
    benchmark::DoNotOptimize(d->lines.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseStage15);

}  // namespace
