// Joins, reshapes and splits of path covers.
#include "solver/moves.h"

#include <algorithm>

#include "model/stage_data.h"

namespace solver {

namespace {

// Builds new path covers out of an old one by editing its lists of cells. Joining leaves one path
// fewer, reshaping keeps the number and splitting adds one. The first two return each candidate as
// a full copy and leave their input alone, while splitting edits its cover in place. Touching is
// judged from row-major cell numbers, so `width` must be the board's own.
bool Touch(int width, int a, int b) { return AreNeighbours(a, b, width); }

}  // namespace

std::vector<Solution> JoinMoves(int width, const Solution& cover) {
  std::vector<Solution> out;
  const auto& p = cover.paths;
  for (size_t i = 0; i < p.size(); ++i)
    for (size_t j = i + 1; j < p.size(); ++j)
      for (int f = 0; f < 4; ++f) {
        // Bit 0 of f joins at path i's front, bit 1 at path j's back; f = 0 is back to front and
        // needs no reversal.
        const int a = f & 1 ? p[i].front() : p[i].back();
        const int b = f & 2 ? p[j].back() : p[j].front();
        if (!Touch(width, a, b)) continue;
        std::vector<int> joined = p[i];
        if (f & 1) std::reverse(joined.begin(), joined.end());
        if (f & 2)
          joined.insert(joined.end(), p[j].rbegin(), p[j].rend());
        else
          joined.insert(joined.end(), p[j].begin(), p[j].end());
        Solution t = cover;
        t.paths[i] = std::move(joined);
        // j > i, so the erase leaves path i where it is; later paths move down one index.
        t.paths.erase(t.paths.begin() + j);
        out.push_back(std::move(t));
      }
  return out;
}

std::vector<Solution> ReshapeMoves(int width, const Solution& cover) {
  std::vector<Solution> out;
  const auto& p = cover.paths;
  for (size_t i = 0; i < p.size(); ++i)
    for (int f = 0; f < 2; ++f) {
      std::vector<int> a = p[i];
      if (f) std::reverse(a.begin(), a.end());
      const int e = a.back();
      // Bite into its own path: a[0..q] e ... a[q+1] (the classic backbite).
      for (size_t q = 0; q + 2 < a.size(); ++q) {
        // The bound on q leaves out the cell just before e, which is already linked to it.
        if (!Touch(width, a[q], e)) continue;
        Solution t = cover;
        t.paths[i] = a;
        // With cells 0 1 2 3 4 5 and q = 2 this gives 0 1 2 5 4 3, so the old a[q + 1] becomes the
        // end.
        std::reverse(t.paths[i].begin() + q + 1, t.paths[i].end());
        out.push_back(std::move(t));
      }
      for (size_t j = 0; j < p.size(); ++j) {
        if (j == i) continue;
        const auto& b = p[j];
        for (size_t q = 0; q < b.size(); ++q) {
          if (!Touch(width, b[q], e)) continue;
          // Hand the end cell over to a touching end of path j.
          if ((q == 0 || q + 1 == b.size()) && a.size() > 3) {
            Solution t = cover;
            t.paths[i].assign(a.begin(), a.end() - 1);
            if (q == 0)
              t.paths[j].insert(t.paths[j].begin(), e);
            else
              t.paths[j].push_back(e);
            out.push_back(std::move(t));
          }
          // Bite into path j: a takes b's part beyond q, b keeps the rest.
          for (int g = 0; g < 2; ++g) {
            const size_t keep = g ? b.size() - 1 - q : q;  // cells b keeps
            // With 7 cells in b and q = 2, g = 0 would keep 2 and is skipped; g = 1 keeps 4 and a
            // gains 3.
            if (keep < 3) continue;
            std::vector<int> bb = b;
            if (g) std::reverse(bb.begin(), bb.end());
            Solution t = cover;
            t.paths[i] = a;
            t.paths[i].insert(t.paths[i].end(), bb.begin() + keep, bb.end());
            t.paths[j].assign(bb.begin(), bb.begin() + keep);
            out.push_back(std::move(t));
          }
        }
      }
    }
  return out;
}

bool SplitAgainst(Rng& rng, Solution& cover, const Solution& other) {
  int cells = 0;
  for (const auto& q : cover.paths) cells += static_cast<int>(q.size());
  // Indexed by cell number, so `cover` must fill the board and `other` must lie on the same one.
  std::vector<int> next(cells, -1);
  for (const auto& q : other.paths)
    for (size_t t = 0; t + 1 < q.size(); ++t) next[q[t]] = q[t + 1];
  std::vector<std::pair<size_t, size_t>> cuts;
  for (size_t k = 0; k < cover.paths.size(); ++k) {
    const auto& q = cover.paths[k];
    // Both halves keep three cells: a path of 6 can be cut only at t = 2.
    for (size_t t = 2; t + 3 < q.size(); ++t) {
      const int u = q[t], v = q[t + 1];
      // Both directions are tested because `other` may run the same link the opposite way.
      if (next[u] != v && next[v] != u) cuts.push_back({k, t});
    }
  }
  if (cuts.empty()) return false;
  const auto [k, t] = cuts[rng.Below(static_cast<uint32_t>(cuts.size()))];
  std::vector<int> tail(cover.paths[k].begin() + t + 1, cover.paths[k].end());
  cover.paths[k].resize(t + 1);
  cover.paths.push_back(std::move(tail));
  return true;
}

}  // namespace solver
