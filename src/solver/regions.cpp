// Region rules: colour reachability floods and cut cells (see docs/solver.md).
#include <algorithm>
#include <bit>

#include "solver/solver_state.h"

namespace solver::detail {

bool Engine::Restrict(State& s, int x, uint64_t allowed, bool& changed) {
  const uint64_t m = s[x].mask & allowed;
  if (m == 0) return false;
  if (m != s[x].mask && exact_masks_) {
    changed = true;
    return Narrow(s, x, allowed);
  }
  if (m != s[x].mask) {
    const int o = s[x].other;
    s[x].mask = m;
    s[o].mask = m;
    Push(x);
    Push(o);
    changed = true;
  }
  return true;
}

// Bit-parallel flood: colour k spreads from the open end of the chain that
// starts at ends_[k][side], through free cells and free chains that may take k.
// Chains that start at a terminal stop the flood (they are sinks).
void Engine::Flood(const State& s, int side, std::vector<uint64_t>& reach) {
  std::fill(reach.begin(), reach.end(), 0);
  std::fill(expand_.begin(), expand_.end(), 0);
  for (int k = 0; k < k_; ++k) {
    if (Complete(s, k)) continue;
    const int e = s[ends_[k][side]].other;
    reach[e] |= 1ull << k;
    expand_[e] |= 1ull << k;
  }
  // Sweeps alternate direction so bits run far along the scan in one pass.
  for (int sweep = 0;; ++sweep) {
    bool grew = false;
    for (int i = 0; i < n_; ++i) {
      const int y = sweep & 1 ? n_ - 1 - i : i;
      const Cell& cy = s[y];
      const unsigned unk = Unknown(cy);
      if (!unk) continue;
      uint64_t in = 0;
      for (int d = 0; d < kDirs; ++d)
        if (unk >> d & 1) in |= expand_[nb_[y * kDirs + d]];
      in &= cy.mask;
      if (!in) continue;
      if (TerminalChain(s, y)) {
        reach[y] |= in;  // a chain from a terminal ends the flood
        continue;
      }
      // Entering a free chain at y leaves it at its far end z.
      const int z = cy.other;  // y itself when y is a free cell
      const uint64_t fresh = in & ~expand_[z];
      if (!fresh) continue;
      reach[y] |= fresh;
      reach[z] |= fresh;
      expand_[z] |= fresh;
      grew = true;
    }
    if (!grew) break;
  }
}

bool Engine::Reach(State& s, bool& changed, bool& again) {
  Flood(s, 0, reach_a_);
  if (options_.two_sided_reach) Flood(s, 1, reach_b_);
  for (int k = 0; k < k_; ++k) {
    if (Complete(s, k)) continue;
    if (!(reach_a_[s[ends_[k][1]].other] >> k & 1)) return false;
  }
  for (int x = 0; x < n_; ++x) {
    if (!Open(s, x) || TerminalChain(s, x)) continue;
    uint64_t allowed = reach_a_[x];
    if (options_.two_sided_reach) {
      allowed &= reach_b_[x];
      if (s[x].mask & ~allowed & (reach_a_[x] | reach_b_[x])) again = true;
    }
    if (!Restrict(s, x, allowed, changed)) return false;
  }
  return true;
}

int Engine::Parts(const State& s, std::vector<int>& part) {
  part.assign(n_, -1);
  int parts = 0;
  for (int root = 0; root < n_; ++root) {
    if (part[root] >= 0 || !Open(s, root)) continue;
    fifo_.clear();
    fifo_.push_back(root);
    part[root] = parts;
    for (size_t head = 0; head < fifo_.size(); ++head) {
      const int x = fifo_[head];
      const unsigned unk = Unknown(s[x]);
      for (int d = 0; d < kDirs; ++d) {
        const int y = nb_[x * kDirs + d];
        if ((unk >> d & 1) && part[y] < 0) {
          part[y] = parts;
          fifo_.push_back(y);
        }
      }
      const int o = s[x].other;
      if (!TerminalChain(s, x) && part[o] < 0) {
        part[o] = parts;
        fifo_.push_back(o);
      }
    }
    ++parts;
  }
  return parts;
}

// Graph H: open cells, joined by unknown edges and by each free chain (its two
// open ends). If removing cell v cuts a part C off H, every path between C and
// the rest runs through v, and v lies on at most one path. So at most one
// colour may have a single chain end in C, v must carry it, and C can only
// hold colours with a chain end inside it.
//
// Chessboard balance: a path's cells hold one more square of its end points'
// shade when both ends share a shade, else equally many of each. The cells
// still to be covered in C are covered by the pieces of paths between chain
// ends (and v), so their shade sum is fixed by those ends; `balance` is twice
// the free cells' shade sum plus the chain ends' shades, which must be zero
// (or, when a path may dip out through a free v and back, minus twice v's).
bool Engine::Cuts(State& s, bool& changed) {
  std::fill(disc_.begin(), disc_.end(), -1);
  int time = 0, parts = 0;
  for (int root = 0; root < n_; ++root) {
    if (disc_[root] >= 0 || !Open(s, root)) continue;
    ++parts;
    fifo_.clear();  // the DFS stack
    auto visit = [&](int x, int p) {
      const Cell& c = s[x];
      const bool tc = term_[x] >= 0 || term_[c.other] >= 0;
      parent_[x] = p;
      disc_[x] = low_[x] = time;
      order_[time++] = x;
      // Neighbours still to try: unknown edges, then (bit 4) the far end of a free chain.
      iter_[x] = static_cast<int>(Unknown(c)) | (!tc && c.other != x ? 16 : 0);
      sub_xor_[x] = sub_or_[x] = tc ? c.mask : 0;  // a chain from a terminal has one colour
      sub_bal_[x] = tc ? shade_[x] : c.other == x ? 2 * shade_[x] : x < c.other ? shade_[x] + shade_[c.other] : 0;
      range_mask_[x] = 0;  // set below when x's subtree is cut off
      fifo_.push_back(x);
    };
    visit(root, -1);
    while (!fifo_.empty()) {
      const int x = fifo_.back();
      if (iter_[x]) {
        const int i = std::countr_zero(static_cast<unsigned>(iter_[x]));
        iter_[x] &= iter_[x] - 1;
        const int y = i < kDirs ? nb_[x * kDirs + i] : s[x].other;
        if (disc_[y] < 0) {
          visit(y, x);
        } else if (y != parent_[x] && disc_[y] < low_[x]) {
          low_[x] = disc_[y];
        }
        continue;
      }
      fifo_.pop_back();
      const int p = parent_[x];
      if (p < 0) {
        // A whole component of H: both chain ends of each colour lie in it.
        if (sub_xor_[x] != 0 || sub_or_[x] == 0 || (options_.parity && sub_bal_[x] != 0)) return false;
        range_mask_[x] = sub_or_[x];
        continue;
      }
      if (low_[x] < low_[p]) low_[p] = low_[x];
      sub_xor_[p] ^= sub_xor_[x];
      sub_or_[p] |= sub_or_[x];
      sub_bal_[p] += sub_bal_[x];
      if (low_[x] < disc_[p]) continue;
      // x's subtree is a part of H cut off by p.
      const uint64_t cross = sub_xor_[x];
      fail_at_ = p;
      if (cross & (cross - 1)) return false;
      if (sub_or_[x] == 0) return false;
      if (cross && !Restrict(s, p, cross, changed)) return false;
      if (options_.parity) {
        const int po = s[p].other;
        const bool free_cell = po == p && term_[p] < 0;
        const bool straddles = !TerminalChain(s, p) && po != p && disc_[po] >= disc_[x];
        const int bal = sub_bal_[x] + (cross ? shade_[p] : 0);
        // With no crossing colour, a path inside C may still dip out through
        // a free cell p and back, adding p's shade to C's paths.
        const bool dip = !cross && free_cell && bal == -2 * shade_[p];
        if (!straddles && bal != 0 && !dip) return false;
      }
      fail_at_ = -1;
      range_mask_[x] = sub_or_[x];
    }
  }
  parts_ = parts;
  // Each cell may only take colours of the innermost cut-off part holding it
  // (parts nest, and so do their colour sets); preorder meets parents first.
  for (int i = 0; i < time; ++i) {
    const int x = order_[i];
    if (!range_mask_[x]) range_mask_[x] = range_mask_[parent_[x]];
    if (!Restrict(s, x, range_mask_[x], changed)) return false;
  }
  return true;
}

// Restricted runs keep every cell's mask exact (not only at chain ends), so that the rules
// below can read the colour of any cell: a narrowed chain passes its set along all its cells.
bool Engine::Narrow(State& s, int x, uint64_t allowed) {
  const uint64_t m = s[x].mask & allowed;
  if (m == 0) return false;
  if (m == s[x].mask) return true;
  s[x].mask = m;
  Push(x);
  for (unsigned b = s[x].on; b; b &= b - 1) Paint(s, nb_[x * kDirs + std::countr_zero(b)], x, m);
  return true;
}

void Engine::Paint(State& s, int c, int prev, uint64_t m) {
  for (;;) {
    s[c].mask = m;
    Push(c);
    int next = -1;
    for (unsigned b = s[c].on; b; b &= b - 1) {
      const int y = nb_[c * kDirs + std::countr_zero(b)];
      if (y != prev) {
        next = y;
        break;
      }
    }
    if (next < 0) return;
    prev = c;
    c = next;
  }
}

// The restricted rules at one cell and what it touches, run whenever the cell is looked at, so
// that they reach ahead of the paths. With kNoTouch a path beside its own cells must be
// consecutive with them there: two cells side by side take different colours unless their edge
// is ON, so a cell of one colour across an OFF edge takes that colour from its neighbour, two of
// one colour side by side are joined, and a chain end beside a cell of its own chain (the far
// end, or the far end of the chain it would join) may not step there. With kNoBlock no 2 x 2
// square is one path. With kColourDegree a cell that still needs r edges keeps a colour only if
// r neighbours may take it.
bool Engine::RestrictedAt(State& s, int x) {
  auto one = [](uint64_t m) { return (m & (m - 1)) == 0; };
  auto adjacent = [&](int u, int v) {
    const int du = u - v;
    return (du == w_ || du == -w_) || ((du == 1 || du == -1) && u / w_ == v / w_);
  };
  if (restrict_ & kNoTouch) {
    for (int d = 0; d < kDirs; ++d) {
      const int y = nb_[x * kDirs + d];
      if (y < 0 || (s[x].on >> d & 1)) continue;
      const uint64_t mx = s[x].mask, my = s[y].mask;
      if (s[x].off >> d & 1) {
        if (one(mx) && !Narrow(s, y, ~mx)) return false;
        if (one(my) && !Narrow(s, x, ~my)) return false;
        continue;
      }
      if (one(mx) && mx == my) {
        if (!SetOn(s, x, d)) return false;
        continue;
      }
      const int xo = s[x].other, yo = s[y].other;
      if ((xo != x && adjacent(xo, y)) || (yo != y && adjacent(x, yo)) || (xo != x && yo != y && adjacent(xo, yo)))
        SetOff(s, x, d);
    }
  }
  if (restrict_ & kNoBlock) {
    const int r0 = x / w_, c0 = x % w_;
    for (int dr = -1; dr <= 0; ++dr)
      for (int dc = -1; dc <= 0; ++dc) {
        const int r = r0 + dr, col = c0 + dc;
        if (r < 0 || col < 0 || r + 1 >= h_ || col + 1 >= w_) continue;
        const int a = r * w_ + col, b = a + 1, c = a + w_, e = c + 1;
        const int q[4] = {a, b, c, e};
        // Three cells of one colour: the fourth may not take it.
        for (int i = 0; i < 4; ++i) {
          const uint64_t k = s[q[(i + 1) & 3]].mask;
          if (!one(k) || s[q[(i + 2) & 3]].mask != k || s[q[(i + 3) & 3]].mask != k) continue;
          if (!Narrow(s, q[i], ~k)) return false;
        }
        // Inner edges: a-b, a-c, b-e, c-e. Three ON make one path of the square; two meeting
        // at a cell (an L) leave the fourth cell off that path; two parallel ones are two paths.
        const bool ab = s[a].on >> 1 & 1, ac = s[a].on >> 2 & 1, be = s[b].on >> 2 & 1, ce = s[c].on >> 1 & 1;
        const int ons = ab + ac + be + ce;
        if (ons >= 3) return false;
        if (ons == 2) {
          if (ab && ce) {
            if (one(s[a].mask) && !Narrow(s, c, ~s[a].mask)) return false;
            if (one(s[c].mask) && !Narrow(s, a, ~s[c].mask)) return false;
          } else if (ac && be) {
            if (one(s[a].mask) && !Narrow(s, b, ~s[a].mask)) return false;
            if (one(s[b].mask) && !Narrow(s, a, ~s[b].mask)) return false;
          } else {
            // The L's corner cell and the cell left out.
            const int out = !ab && !ac ? a : !ab && !be ? b : !ac && !ce ? c : e;
            const int path = out == a ? e : out == e ? a : out == b ? c : b;  // opposite corner: on the L
            if (one(s[path].mask) && !Narrow(s, out, ~s[path].mask)) return false;
            for (int d = 0; d < kDirs; ++d) {
              const int y = nb_[out * kDirs + d];
              if ((y == b || y == c || y == a || y == e) && (Unknown(s[out]) >> d & 1)) SetOff(s, out, d);
            }
          }
        }
      }
  }
  if (restrict_ & (kColourDegree | kNoTouch)) {
    // x and its open neighbours: their counts read x's colour.
    for (int d = -1; d < kDirs; ++d) {
      const int y = d < 0 ? x : nb_[x * kDirs + d];
      if (y < 0) continue;
      const Cell& c = s[y];
      const int r = need_[y] - Degree(c);
      if (r <= 0) continue;
      uint64_t any = 0, two = 0, fixed1 = 0, fixed2 = 0, fixed3 = 0;
      for (unsigned b = Unknown(c); b; b &= b - 1) {
        const uint64_t m = s[nb_[y * kDirs + std::countr_zero(b)]].mask;
        two |= any & m;
        any |= m;
        if (one(m)) {
          fixed3 |= fixed2 & m;
          fixed2 |= fixed1 & m;
          fixed1 |= m;
        }
      }
      uint64_t allowed = ~0ull;
      if (restrict_ & kColourDegree) allowed &= r == 1 ? any : two;
      if (restrict_ & kNoTouch) allowed &= ~(r == 1 ? fixed2 : fixed3);
      if ((s[y].mask & allowed) != s[y].mask) {
        bool changed = false;
        if (!Restrict(s, y, allowed, changed)) return false;
      }
    }
  }
  return true;
}

}  // namespace solver::detail
