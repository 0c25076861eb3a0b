// Local rules: degrees, colours and the no-cycle rule, run to a fixpoint.
#include <bit>

#include "solver/solver_state.h"

namespace solver::detail {

Engine::Engine(const Puzzle& puzzle, const SolveOptions& options)
    : w_(puzzle.width),
      h_(puzzle.height),
      n_(puzzle.Cells()),
      k_(puzzle.Pairs()),
      options_(options),
      all_(k_ >= 64 ? ~0ull : (1ull << k_) - 1),
      nb_(n_ * kDirs, -1),
      need_(n_, 2),
      term_(n_, -1),
      ends_(puzzle.ends),
      queued_(n_, 0),
      reach_a_(n_),
      reach_b_(n_),
      expand_(n_),
      in_fifo_(n_, 0),
      disc_(n_),
      low_(n_),
      parent_(n_),
      order_(n_),
      iter_(n_),
      sub_xor_(n_),
      sub_or_(n_),
      sub_bal_(n_),
      shade_(n_),
      range_mask_(n_) {
  for (int x = 0; x < n_; ++x) {
    const int r = x / w_, c = x % w_;
    if (r > 0) nb_[x * kDirs + 0] = x - w_;
    if (c + 1 < w_) nb_[x * kDirs + 1] = x + 1;
    if (r + 1 < h_) nb_[x * kDirs + 2] = x + w_;
    if (c > 0) nb_[x * kDirs + 3] = x - 1;
    shade_[x] = (r + c) % 2 == 0 ? 1 : -1;
  }
  for (int k = 0; k < k_; ++k)
    for (int e : ends_[k]) {
      need_[e] = 1;
      term_[e] = static_cast<int8_t>(k);
    }
  work_.reserve(n_);
  fifo_.reserve(n_);
}

Solution Engine::Paths(const State& s) const {
  Solution sol;
  for (int k = 0; k < Colours(); ++k) {
    std::vector<int> path{End(k, 0)};
    int prev = -1, x = path[0];
    while (x != End(k, 1)) {
      int next = -1;
      for (int d = 0; d < kDirs; ++d)
        if ((s[x].on >> d & 1) && Neighbour(x, d) != prev) next = Neighbour(x, d);
      if (next < 0 || static_cast<int>(path.size()) > Cells()) break;  // not a finished state
      prev = x;
      x = next;
      path.push_back(x);
    }
    sol.paths.push_back(std::move(path));
  }
  return sol;
}

State Engine::Initial() const {
  State s(n_);
  for (int x = 0; x < n_; ++x) {
    Cell& c = s[x];
    c.mask = term_[x] >= 0 ? 1ull << term_[x] : all_;
    c.other = x;
    c.on = 0;
    c.off = 0;
    for (int d = 0; d < kDirs; ++d)
      if (nb_[x * kDirs + d] < 0) c.off |= 1u << d;
  }
  return s;
}

void Engine::QueueAll() {
  for (int x = 0; x < n_; ++x) Push(x);
}

void Engine::ClearQueue() {
  for (int x : work_) queued_[x] = 0;
  work_.clear();
}

bool Engine::SetOn(State& s, int x, int d) {
  const int y = nb_[x * kDirs + d];
  Cell& cx = s[x];
  Cell& cy = s[y];
  if (cx.on >> d & 1) return true;
  if (cx.off >> d & 1) return false;
  fail_at_ = x;
  if (Degree(cx) >= need_[x] || Degree(cy) >= need_[y]) return false;
  const int a = cx.other, b = cy.other;
  if (a == y) return false;  // x and y end the same chain: the edge would close a cycle
  const uint64_t m = s[a].mask & s[b].mask;
  if (m == 0) return false;
  cx.on |= 1u << d;
  cy.on |= 1u << (d ^ 2);
  ++edge_edits_;
  s[a].other = b;
  s[b].other = a;
  if (exact_masks_) {
    if (m != s[a].mask) Paint(s, x, y, m);
    if (m != s[b].mask) Paint(s, y, x, m);
  }
  s[a].mask = m;
  s[b].mask = m;
  Push(x);
  Push(y);
  Push(a);
  Push(b);
  return true;
}

void Engine::SetOff(State& s, int x, int d) {
  const int y = nb_[x * kDirs + d];
  s[x].off |= 1u << d;
  s[y].off |= 1u << (d ^ 2);
  ++edge_edits_;
  Push(x);
  Push(y);
}

// Degree rule and edge compatibility at one cell.
bool Engine::Local(State& s, int x) {
  for (;;) {
    const Cell& c = s[x];
    const int on = Degree(c);
    unsigned unk = Unknown(c);
    const int free = Count4(unk);
    if (on > need_[x] || on + free < need_[x]) return false;
    if (free == 0) return true;
    if (on == need_[x]) {
      for (int d = 0; d < kDirs; ++d)
        if (unk >> d & 1) SetOff(s, x, d);
      return true;
    }
    if (on + free == need_[x]) {
      for (int d = 0; d < kDirs; ++d)
        if ((unk >> d & 1) && !SetOn(s, x, d)) return false;
      return true;
    }
    // An edge is possible only if both sides have room, it closes no cycle,
    // and the two chains share a colour.
    bool cut = false;
    for (int d = 0; d < kDirs; ++d) {
      if (!(unk >> d & 1)) continue;
      const int y = nb_[x * kDirs + d];
      const Cell& cy = s[y];
      if (Degree(cy) >= need_[y] || c.other == y || (c.mask & cy.mask) == 0) {
        SetOff(s, x, d);
        cut = true;
      }
    }
    if (!cut) return true;
  }
}

// The region rules scan the whole board, so they run only when something they
// read has changed: floods after edge changes or narrowed colour sets, cut
// cells after edge changes (their own narrowing cannot change their answer).
bool Engine::Propagate(State& s) {
  uint64_t flooded_at = ~0ull, cut_at = ~0ull;
  bool reflood = false;
  for (;;) {
    while (!work_.empty()) {
      const int x = work_.back();
      work_.pop_back();
      queued_[x] = 0;
      if (!Local(s, x) || (restrict_ && !RestrictedAt(s, x))) {
        fail_at_ = x;
        ClearQueue();
        return false;
      }
    }
    bool changed = false;
    if (options_.flood && (edge_edits_ != flooded_at || reflood)) {
      flooded_at = edge_edits_;
      reflood = false;
      if (!Reach(s, changed, reflood)) {
        ClearQueue();
        return false;
      }
      if (changed) continue;
    }
    if (options_.dead_ends && edge_edits_ != cut_at) {
      cut_at = edge_edits_;
      fail_at_ = -1;
      if (!Cuts(s, changed)) {
        ClearQueue();
        return false;
      }
      if (changed) {
        reflood = true;
        continue;
      }
    }
    return true;
  }
}

}  // namespace solver::detail
