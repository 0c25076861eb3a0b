// No-detour covers: rows as paths, mixed by backbites, transfers, joins and splits that never
// make a 2 x 2 block of one path.
#include "no_detour.h"

#include <algorithm>

namespace stagegen::bench {
namespace {

// Builds a random cover of a w x h grid by paths, none of which fills a 2 x 2 block. It starts
// from straight lines and applies random local changes that keep every cell covered, steering the
// path count towards a target drawn from the requested range. Each change edits the path lists and
// then brings the per-cell lookup back in step, because the next change finds the path under a
// neighbouring cell through it. An attempt can end without a cover, so callers must handle an
// empty result.
class Mixer {
 public:
  // Lines run along the longer side, which gives fewer paths: 125 x 2 starts as 2 paths of 125
  // cells.
  Mixer(Rng& rng, int w, int h) : rng_(rng), w_(w), h_(h), owner_(w * h), pos_(w * h) {
    const bool rows = w >= h;
    for (int i = 0; i < (rows ? h : w); ++i) {
      std::vector<int> path;
      for (int j = 0; j < (rows ? w : h); ++j) path.push_back(rows ? i * w + j : j * w + i);
      paths_.push_back(std::move(path));
    }
    for (int k = 0; k < Pairs(); ++k) Index(k);
  }

  std::optional<Solution> Run(int min_pairs, int max_pairs) {
    const int n = w_ * h_;
    // The + 1 makes max_pairs reachable; max_pairs must not be below min_pairs, or the unsigned
    // bound wraps.
    const int target = min_pairs + static_cast<int>(rng_.Below(static_cast<uint32_t>(max_pairs - min_pairs + 1)));
    for (int step = 0; step < 80 * n; ++step) {
      if (Pairs() < target && rng_.Chance(1, 4)) Split();
      // Joins are allowed only above the target, so once the count reaches it, it stays there.
      Move(Pairs() > target);
    }
    for (int step = 0; step < 40 * n && Pairs() > max_pairs; ++step) Move(true);
    for (int step = 0; step < 40 * n && Pairs() < min_pairs; ++step) Split();
    if (Pairs() < min_pairs || Pairs() > max_pairs) return std::nullopt;
    Solution s{paths_};
    if (!NoBlock(w_, h_, s)) return std::nullopt;
    return s;
  }

 private:
  int Pairs() const { return static_cast<int>(paths_.size()); }

  void Index(int k) {
    for (size_t i = 0; i < paths_[k].size(); ++i) {
      owner_[paths_[k][i]] = k;
      pos_[paths_[k][i]] = static_cast<int>(i);
    }
  }

  int Neighbour(int x, int d) const {
    const int r = x / w_, c = x % w_;
    if (d == 0) return r > 0 ? x - w_ : -1;
    if (d == 1) return c + 1 < w_ ? x + 1 : -1;
    if (d == 2) return r + 1 < h_ ? x + w_ : -1;
    return c > 0 ? x - 1 : -1;
  }

  // Whether a 2 x 2 block holding x lies on one path.
  bool BlockAt(int x) const {
    // Tries the up to four blocks containing x by their top-left cell; those crossing the border
    // are skipped.
    const int r = x / w_, c = x % w_;
    for (int dr = -1; dr <= 0; ++dr)
      for (int dc = -1; dc <= 0; ++dc) {
        const int r0 = r + dr, c0 = c + dc;
        if (r0 < 0 || c0 < 0 || r0 + 1 >= h_ || c0 + 1 >= w_) continue;
        const int a = r0 * w_ + c0;
        const int o = owner_[a];
        if (owner_[a + 1] == o && owner_[a + w_] == o && owner_[a + w_ + 1] == o) return true;
      }
    return false;
  }

  // Gives `cells` to path k if no block forms; restores them otherwise.
  bool Claim(const std::vector<int>& cells, int k) {
    // All cells change owner before any check, since a block may need several of them. Only owner_
    // changes here: on success the caller must still update the paths and positions.
    saved_.clear();
    for (int x : cells) {
      saved_.push_back(owner_[x]);
      owner_[x] = k;
    }
    for (int x : cells)
      if (BlockAt(x)) {
        for (size_t i = 0; i < cells.size(); ++i) owner_[cells[i]] = saved_[i];
        return false;
      }
    return true;
  }

  // The last path takes over index k, so indices and references held by the caller may be stale
  // afterwards.
  void Remove(int k) {
    if (k != Pairs() - 1) {
      paths_[k] = std::move(paths_.back());
      paths_.pop_back();
      Index(k);
    } else {
      paths_.pop_back();
    }
  }

  void Split() {
    const int k = static_cast<int>(rng_.Below(static_cast<uint32_t>(Pairs())));
    std::vector<int>& a = paths_[k];
    if (a.size() < 6) return;
    // Both parts keep at least three cells: 6 cells cut only at 3, 10 cells anywhere from 3 to 7.
    const size_t cut = 3 + rng_.Below(static_cast<uint32_t>(a.size() - 5));
    std::vector<int> tail(a.begin() + static_cast<long>(cut), a.end());
    a.resize(cut);
    // This may reallocate paths_, so the reference a must not be used past here.
    paths_.push_back(std::move(tail));
    Index(Pairs() - 1);
  }

  // A path end steps into a neighbour: into its own path (backbite), or into another path,
  // taking the part of that path on one side of the cell, or the whole path (a join).
  void Move(bool may_join) {
    const int k = static_cast<int>(rng_.Below(static_cast<uint32_t>(Pairs())));
    if (rng_.Chance(1, 2)) {
      std::reverse(paths_[k].begin(), paths_[k].end());
      Index(k);
    }
    std::vector<int>& a = paths_[k];
    const int e = a.back();
    const int y = Neighbour(e, static_cast<int>(rng_.Below(4)));
    if (y < 0 || (a.size() >= 2 && y == a[a.size() - 2])) return;
    if (owner_[y] == k) {
      // With the end at position 5 and y at 2, order 0 1 2 3 4 5 becomes 0 1 2 5 4 3. Ownership is
      // unchanged, so no block can form.
      std::reverse(a.begin() + pos_[y] + 1, a.end());
      Index(k);
      return;
    }
    const int b = owner_[y];
    std::vector<int>& other = paths_[b];
    const int j = pos_[y], len = static_cast<int>(other.size());
    const bool at_end = j == 0 || j == len - 1;
    std::vector<int> piece;
    if (at_end && may_join && rng_.Chance(1, 2)) {
      piece = other;
      // The piece must begin with y, the cell adjacent to e.
      if (j != 0) std::reverse(piece.begin(), piece.end());
      if (!Claim(piece, k)) return;
      a.insert(a.end(), piece.begin(), piece.end());
      // Must precede Remove, which may move path k to slot b.
      Index(k);
      Remove(b);
      return;
    }
    // The part from y to one end goes to k; the rest keeps three cells.
    const bool forward = rng_.Chance(1, 2);
    // With 10 cells and j = 4, forward hands over 6 and leaves 4; backward hands over 5 and leaves
    // 5.
    const int rest = forward ? j : len - 1 - j;
    if (rest < 3) return;
    if (forward) {
      piece.assign(other.begin() + j, other.end());
    } else {
      piece.assign(other.begin(), other.begin() + j + 1);
      std::reverse(piece.begin(), piece.end());
    }
    if (!Claim(piece, k)) return;
    if (forward) {
      other.resize(j);
    } else {
      other.erase(other.begin(), other.begin() + j + 1);
    }
    a.insert(a.end(), piece.begin(), piece.end());
    Index(k);
    Index(b);
  }

  Rng& rng_;
  int w_, h_;
  std::vector<std::vector<int>> paths_;
  // Between changes, paths_[owner_[x]][pos_[x]] == x for every cell x.
  std::vector<int> owner_, pos_, saved_;
};

}  // namespace

// Uncovered cells share owner -1, so four of them in a square also count as a block.
bool NoBlock(int width, int height, const Solution& cover) {
  std::vector<int> owner(width * height, -1);
  for (size_t k = 0; k < cover.paths.size(); ++k)
    for (int x : cover.paths[k]) owner[x] = static_cast<int>(k);
  for (int r = 0; r + 1 < height; ++r)
    for (int c = 0; c + 1 < width; ++c) {
      const int a = r * width + c, o = owner[a];
      if (owner[a + 1] == o && owner[a + width] == o && owner[a + width + 1] == o) return false;
    }
  return true;
}

std::optional<Solution> NoDetourCover(Rng& rng, int width, int height, int min_pairs, int max_pairs) {
  return Mixer(rng, width, height).Run(min_pairs, max_pairs);
}

}  // namespace stagegen::bench
