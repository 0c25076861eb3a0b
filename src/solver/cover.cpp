// Random path covers grown like hemmed-in random walks, then merged.
#include "solver/cover.h"

#include <algorithm>

#include "model/stage_data.h"

namespace solver {

namespace {

// Covers the board in stages that depend on their order: walks start from the most enclosed
// uncovered cell until none is left, paths that came out too short are absorbed into others, and
// the rest are joined end to end to lower their number. Every stage edits paths_ and keeps owner_
// in step with it, since walks read owner_ to find free cells. Build gives nullopt when a short
// path finds no place.
class CoverBuilder {
 public:
  CoverBuilder(Rng& rng, const CoverParams& p) : rng_(rng), p_(p), n_(p.width * p.height), owner_(n_, -1) {}

  std::optional<Solution> Build() {
    for (;;) {
      const int s = PickStart();
      if (s < 0) break;
      Grow(s);
    }
    if (!FixShort()) return std::nullopt;
    Merge();
    if (static_cast<int>(paths_.size()) > p_.max_pairs) return std::nullopt;
    Solution out;
    for (auto& path : paths_)
      if (!path.empty()) out.paths.push_back(path);
    return out;
  }

 private:
  // The column tests stop a step from wrapping to another row: at width 5, cell 4 must not get
  // cell 5.
  int Neighbours(int x, int out[4]) const {
    const int w = p_.width, r = x / w, c = x % w;
    int k = 0;
    if (r > 0) out[k++] = x - w;
    if (c + 1 < w) out[k++] = x + 1;
    if (r + 1 < p_.height) out[k++] = x + w;
    if (c > 0) out[k++] = x - 1;
    return k;
  }

  int FreeAround(int x) const {
    int nb[4];
    const int k = Neighbours(x, nb);
    int f = 0;
    for (int i = 0; i < k; ++i) f += owner_[nb[i]] < 0;
    return f;
  }

  // The uncovered cell with the fewest uncovered neighbours (random among ties).
  int PickStart() {
    // 5 is above any possible count, so the first uncovered cell is always taken; -1 is left only
    // when the board is covered.
    int best = -1, best_f = 5, ties = 0;
    for (int x = 0; x < n_; ++x) {
      if (owner_[x] >= 0) continue;
      const int f = FreeAround(x);
      if (f < best_f) {
        best = x;
        best_f = f;
        ties = 1;
      } else if (f == best_f && rng_.Below(++ties) == 0) {
        best = x;
      }
    }
    return best;
  }

  // Next cell for a walk at x: usually the most hemmed-in free neighbour.
  int Step(int x) {
    int nb[4], cand[4];
    const int k = Neighbours(x, nb);
    int m = 0;
    for (int i = 0; i < k; ++i)
      if (owner_[nb[i]] < 0) cand[m++] = nb[i];
    if (m == 0) return -1;
    // With hug at 80, draws 80 to 99 land here, so one step in five ignores how enclosed the cells
    // are.
    if (rng_.Below(100) >= static_cast<uint32_t>(p_.hug)) return cand[rng_.Below(m)];
    int best = -1, best_f = 5, ties = 0;
    for (int i = 0; i < m; ++i) {
      const int f = FreeAround(cand[i]);
      if (f < best_f) {
        best = cand[i];
        best_f = f;
        ties = 1;
      } else if (f == best_f && rng_.Below(++ties) == 0) {
        best = cand[i];
      }
    }
    return best;
  }

  void Grow(int s) {
    const int id = static_cast<int>(paths_.size());
    // For walk_length 12 this gives 6 plus 0 to 12, so 6 to 18 cells, raised to min_length if
    // lower.
    const int target = std::max(p_.min_length, p_.walk_length / 2 + static_cast<int>(rng_.Below(p_.walk_length + 1)));
    std::vector<int> path{s};
    owner_[s] = id;
    for (int side = 0; side < 2 && static_cast<int>(path.size()) < target; ++side) {
      while (static_cast<int>(path.size()) < target) {
        const int y = Step(path.back());
        if (y < 0) break;
        owner_[y] = id;
        path.push_back(y);
      }
      // Brings s to the back, so that the second pass extends the walk from its other end.
      std::reverse(path.begin(), path.end());
    }
    paths_.push_back(std::move(path));
  }

  bool Adjacent(int a, int b) const { return AreNeighbours(a, b, p_.width); }

  // Joins path j onto path i where an end of one touches an end of the other.
  bool Join(int i, int j) {
    // Both paths must be non-empty and distinct. Path i keeps its id and path j is left empty.
    auto& a = paths_[i];
    auto& b = paths_[j];
    for (int flip_a = 0; flip_a < 2; ++flip_a) {
      for (int flip_b = 0; flip_b < 2; ++flip_b) {
        if (Adjacent(a.back(), b.front())) {
          for (int x : b) owner_[x] = i;
          a.insert(a.end(), b.begin(), b.end());
          b.clear();
          return true;
        }
        // Two reversals restore the order, so a failed join leaves both paths as they were.
        std::reverse(b.begin(), b.end());
      }
      std::reverse(a.begin(), a.end());
    }
    return false;
  }

  // Paths under min_length join a neighbour at an end, or fold into a
  // neighbouring path as a detour around a 2 x 2 block.
  bool FixShort() {
    // One pass is enough: live paths before i are already long enough, and a later path that
    // absorbs i is still visited.
    for (int i = 0; i < static_cast<int>(paths_.size()); ++i) {
      if (paths_[i].empty() || static_cast<int>(paths_[i].size()) >= p_.min_length) continue;
      bool done = false;
      std::vector<int> order(paths_.size());
      for (size_t j = 0; j < order.size(); ++j) order[j] = static_cast<int>(j);
      // A shuffle, so that low-numbered paths are not favoured as the ones to absorb i.
      for (size_t j = order.size(); j > 1; --j) std::swap(order[j - 1], order[rng_.Below(static_cast<uint32_t>(j))]);
      for (int j : order) {
        if (j == i || paths_[j].empty()) continue;
        if (Join(j, i) || (paths_[i].size() == 2 && Fold(j, i))) {
          done = true;
          break;
        }
      }
      if (!done) return false;
    }
    return true;
  }

  // Path j is two cells s, t lying beside an edge a-b of path i: route a-s-t-b.
  bool Fold(int i, int j) {
    auto& a = paths_[i];
    const int s = paths_[j][0], t = paths_[j][1];
    for (size_t q = 0; q + 1 < a.size(); ++q) {
      for (int flip = 0; flip < 2; ++flip) {
        const int u = flip ? t : s, v = flip ? s : t;
        if (Adjacent(a[q], u) && Adjacent(a[q + 1], v)) {
          // For example, at width 5 the pair 5, 6 beside the edge 0-1 turns 0, 1 into 0, 5, 6, 1;
          // the ends of path i stay where they are.
          a.insert(a.begin() + q + 1, {u, v});
          owner_[u] = owner_[v] = i;
          paths_[j].clear();
          return true;
        }
      }
    }
    return false;
  }

  // Joins end-to-end neighbours, shortest first, until few enough paths remain.
  void Merge() {
    auto live = [&] {
      int c = 0;
      for (auto& p : paths_) c += !p.empty();
      return c;
    };
    while (live() > p_.max_pairs) {
      int best_i = -1, best_j = -1;
      size_t best_len = static_cast<size_t>(-1);
      int ties = 0;
      for (int i = 0; i < static_cast<int>(paths_.size()); ++i) {
        if (paths_[i].empty()) continue;
        // Touching is symmetric, so each pair is looked at once.
        for (int j = i + 1; j < static_cast<int>(paths_.size()); ++j) {
          if (paths_[j].empty()) continue;
          const auto& a = paths_[i];
          const auto& b = paths_[j];
          const bool touch = Adjacent(a.front(), b.front()) || Adjacent(a.front(), b.back()) ||
                             Adjacent(a.back(), b.front()) || Adjacent(a.back(), b.back());
          if (!touch) continue;
          const size_t len = a.size() + b.size();
          if (len < best_len) {
            best_len = len;
            best_i = i;
            best_j = j;
            ties = 1;
          } else if (len == best_len && rng_.Below(++ties) == 0) {
            best_i = i;
            best_j = j;
          }
        }
      }
      if (best_i < 0) return;
      // Cannot fail, because Join tries the same four end pairings as the touch test; each round
      // therefore removes one live path and the loop ends.
      Join(best_i, best_j);
    }
  }

  Rng& rng_;
  CoverParams p_;
  // Must stay declared before owner_, whose size is initialised from it.
  int n_;
  std::vector<int> owner_;
  // Absorbed paths stay as empty entries, so the ids in owner_ remain valid indices.
  std::vector<std::vector<int>> paths_;
};

}  // namespace

std::optional<Solution> RandomCover(Rng& rng, const CoverParams& params) { return CoverBuilder(rng, params).Build(); }

bool HasParallelRun(int width, int height, const Solution& cover) {
  const int n = width * height;
  std::vector<int> owner(n, -1), pos(n, -1);
  for (size_t k = 0; k < cover.paths.size(); ++k)
    for (size_t i = 0; i < cover.paths[k].size(); ++i) {
      owner[cover.paths[k][i]] = static_cast<int>(k);
      pos[cover.paths[k][i]] = static_cast<int>(i);
    }
  // +1 when the path steps from u to v, -1 when from v to u, 0 when no edge.
  auto dir = [&](int u, int v) {
    // Different paths never share an edge, and positions are only comparable within one path.
    if (owner[u] != owner[v]) return 0;
    if (pos[v] == pos[u] + 1) return 1;
    if (pos[u] == pos[v] + 1) return -1;
    return 0;
  };
  for (int r = 0; r + 1 < height; ++r)
    for (int c = 0; c + 1 < width; ++c) {
      const int a = r * width + c, b = a + 1, d = a + width, e = d + 1;
      const int top = dir(a, b), bottom = dir(d, e), left = dir(a, d), right = dir(b, e);
      // The directions must agree. With a, b, d, e at positions 2, 3, 8, 9, the swap gives 2, then
      // 8 back to 3, then 9: one path with the same ends. With d and e exchanged, it would cut off
      // a closed loop instead.
      if (top && bottom && !left && !right && top == bottom && owner[a] == owner[d]) return true;
      if (left && right && !top && !bottom && left == right && owner[a] == owner[b]) return true;
    }
  return false;
}

}  // namespace solver
