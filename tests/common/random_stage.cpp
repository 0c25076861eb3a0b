// Random path covers: a serpentine through the grid shuffled by backbite moves, then cut into segments.
#include "common/random_stage.h"

#include <algorithm>
#include <vector>

namespace board_test {

StageData RandomStage(int n, int pairs, std::mt19937_64& rng) {
  std::vector<int> path;
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) path.push_back(r * n + (r % 2 ? n - 1 - c : c));
  std::vector<int> pos(path.size());
  auto reindex = [&] {
    for (size_t i = 0; i < path.size(); ++i) pos[static_cast<size_t>(path[i])] = static_cast<int>(i);
  };
  reindex();
  // Backbite: join an end to one of its grid neighbours and reverse the piece in between.
  const int moves = 20 * n * n;
  for (int m = 0; m < moves; ++m) {
    if (rng() & 1) std::reverse(path.begin(), path.end()), reindex();
    const int end = path.front();
    const int r = end / n, c = end % n;
    int next[4], k = 0;
    if (r > 0) next[k++] = end - n;
    if (r + 1 < n) next[k++] = end + n;
    if (c > 0) next[k++] = end - 1;
    if (c + 1 < n) next[k++] = end + 1;
    const int v = next[rng() % static_cast<unsigned>(k)];
    const int i = pos[static_cast<size_t>(v)];
    if (i <= 1) continue;
    std::reverse(path.begin(), path.begin() + i);
    for (int j = 0; j < i; ++j) pos[static_cast<size_t>(path[static_cast<size_t>(j)])] = j;
  }
  // Cut points: pairs - 1 distinct positions, each segment at least two cells long.
  const int cells = n * n;
  pairs = std::clamp(pairs, 1, cells / 2);
  std::vector<int> cuts;
  std::vector<int> slots;
  for (int i = 1; i < cells / 2; ++i) slots.push_back(i);
  std::shuffle(slots.begin(), slots.end(), rng);
  slots.resize(static_cast<size_t>(pairs - 1));
  for (int s : slots) cuts.push_back(s * 2);
  std::sort(cuts.begin(), cuts.end());
  cuts.push_back(cells);
  StageData stage;
  stage.boardSize = n;
  int from = 0;
  for (int cut : cuts) {
    stage.lines.emplace_back(path.begin() + from, path.begin() + cut);
    from = cut;
  }
  return stage;
}

std::string StageText(const StageData& stage) { return FormatStageText(stage.boardSize, stage.lines); }

}  // namespace board_test
