// A second cover near a first one: re-covered windows and swapped parallel runs.
#include "solver/second.h"

#include <algorithm>
#include <array>

namespace solver::detail {
namespace {

class Second {
 public:
  Second(const Puzzle& p, const Solution& first, const Limits& limits, uint64_t state_limit, SolveStats& stats)
      : p_(p), first_(first), limits_(limits), state_limit_(state_limit), stats_(stats), w_(p.width), h_(p.height),
        owner_(p.Cells(), -1), next_(p.Cells(), -1), pos_(p.Cells(), -1) {
    for (size_t k = 0; k < first.paths.size(); ++k)
      for (size_t i = 0; i < first.paths[k].size(); ++i) {
        const int x = first.paths[k][i];
        owner_[x] = static_cast<int>(k);
        pos_[x] = static_cast<int>(i);
        next_[x] = i + 1 < first.paths[k].size() ? first.paths[k][i + 1] : -1;
      }
  }

  std::optional<Solution> Run() {
    if (auto s = Swap()) return s;
    // Small windows first (cheap, and most alternatives are local), each size in steps of half
    // its side, so every cell lies in several.
    static constexpr int kSides[][2] = {{3, 3}, {4, 4}, {3, 6}, {6, 3}, {5, 5}, {6, 6}, {4, 8}, {8, 4}, {8, 8}, {10, 10}};
    for (const auto& side : kSides) {
      const int ww = std::min(side[0], w_), wh = std::min(side[1], h_);
      if (ww * wh < 4) continue;
      const int sx = std::max(1, ww / 2), sy = std::max(1, wh / 2);
      for (int y0 = 0;; y0 += sy) {
        y0 = std::min(y0, h_ - wh);
        for (int x0 = 0;; x0 += sx) {
          x0 = std::min(x0, w_ - ww);
          if (spent_ >= state_limit_) return std::nullopt;
          if (auto s = Window(x0, y0, ww, wh)) return s;
          if (x0 + ww >= w_) break;
        }
        if (y0 + wh >= h_) break;
      }
      if (ww == w_ && wh == h_) break;
    }
    return std::nullopt;
  }

 private:
  // A path that runs along two opposite sides of a 2 x 2 block in the same direction, the other
  // two sides off it: ...a b...c d... becomes ...a c...(reversed)...b d..., still one simple path.
  std::optional<Solution> Swap() const {
    for (int r = 0; r + 1 < h_; ++r)
      for (int c = 0; c + 1 < w_; ++c) {
        const int a = r * w_ + c, b = a + 1, d = a + w_, e = d + 1;
        for (auto [u1, v1, u2, v2] : {std::array<int, 4>{a, b, d, e}, {b, a, e, d}, {a, d, b, e}, {d, a, e, b}}) {
          // u1 -> v1 and u2 -> v2 consecutive on one path, u1 first.
          if (owner_[u1] < 0 || owner_[u1] != owner_[u2] || next_[u1] != v1 || next_[u2] != v2) continue;
          if (pos_[u1] > pos_[u2]) {
            std::swap(u1, u2);
            std::swap(v1, v2);
          }
          const std::vector<int>& path = first_.paths[owner_[u1]];
          std::vector<int> swapped(path.begin(), path.begin() + pos_[u1] + 1);
          for (int i = pos_[u2]; i >= pos_[v1]; --i) swapped.push_back(path[i]);
          swapped.insert(swapped.end(), path.begin() + pos_[v2], path.end());
          Solution s = first_;
          s.paths[owner_[u1]] = std::move(swapped);
          if (s != first_ && CheckSolution(p_, s).empty()) return s;
        }
      }
    return std::nullopt;
  }

  // Re-covers the window: each maximal piece of a path inside it keeps its two end cells.
  std::optional<Solution> Window(int x0, int y0, int ww, int wh) {
    auto inside = [&](int x) {
      const int r = x / w_, c = x % w_;
      return c >= x0 && c < x0 + ww && r >= y0 && r < y0 + wh;
    };
    auto local = [&](int x) { return (x / w_ - y0) * ww + (x % w_ - x0); };
    Puzzle sub;
    sub.width = ww;
    sub.height = wh;
    struct Piece {
      int pair, first, last;
    };
    std::vector<Piece> pieces;
    Solution mine;  // the pieces as they run now
    for (int r = y0; r < y0 + wh; ++r)
      for (int c = x0; c < x0 + ww; ++c) {
        const int x = r * w_ + c;
        const int k = owner_[x];
        const int before = pos_[x] > 0 ? first_.paths[k][pos_[x] - 1] : -1;
        if (before >= 0 && inside(before)) continue;  // not the start of a piece
        std::vector<int> run{local(x)};
        int last = x;
        while (next_[last] >= 0 && inside(next_[last])) {
          last = next_[last];
          run.push_back(local(last));
        }
        if (last == x) return std::nullopt;  // a piece of one cell cannot be a pair
        pieces.push_back({k, x, last});
        sub.ends.push_back({local(x), local(last)});
        mine.paths.push_back(std::move(run));
      }
    if (pieces.size() > 64) return std::nullopt;
    const SolveResult r = SolveFrontier(sub, 2, limits_, std::min<uint64_t>(20000, state_limit_ - spent_), 0, 0, true);
    spent_ += r.stats.frontier_states;
    stats_.frontier_states += r.stats.frontier_states;
    stats_.frontier_bytes = std::max(stats_.frontier_bytes, r.stats.frontier_bytes);
    ++stats_.windows;
    if (!r.complete || r.count < 2) return std::nullopt;
    const Solution& other = r.solutions[0] == mine ? r.solutions[1] : r.solutions[0];
    // Splice the window's other cover into the paths.
    std::vector<int> next = next_;
    auto global = [&](int x) { return (y0 + x / ww) * w_ + x0 + x % ww; };
    for (size_t i = 0; i < pieces.size(); ++i) {
      const std::vector<int>& route = other.paths[i];
      for (size_t j = 0; j + 1 < route.size(); ++j) next[global(route[j])] = global(route[j + 1]);
      next[pieces[i].last] = next_[pieces[i].last];
    }
    Solution s;
    for (int k = 0; k < p_.Pairs(); ++k) {
      std::vector<int> path;
      for (int x = p_.ends[k][0]; x >= 0 && static_cast<int>(path.size()) <= p_.Cells(); x = next[x]) path.push_back(x);
      s.paths.push_back(std::move(path));
    }
    if (s == first_ || !CheckSolution(p_, s).empty()) return std::nullopt;
    return s;
  }

  const Puzzle& p_;
  const Solution& first_;
  const Limits& limits_;
  uint64_t state_limit_, spent_ = 0;
  SolveStats& stats_;
  int w_, h_;
  std::vector<int> owner_, next_, pos_;
};

}  // namespace

std::optional<Solution> SecondCover(const Puzzle& puzzle, const Solution& first, const Limits& limits,
                                    uint64_t state_limit, SolveStats& stats) {
  if (first.paths.size() != puzzle.ends.size() || !CheckSolution(puzzle, first).empty()) return std::nullopt;
  return Second(puzzle, first, limits, state_limit, stats).Run();
}

}  // namespace solver::detail
