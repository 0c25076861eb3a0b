// First solutions by construction: route every pair around the others, grow
// the routes into the empty cells by two-cell detours, then re-solve windows
// around the cells still empty with the exact search.
#include "solver/construct.h"

#include <algorithm>
#include <cstdlib>
#include <cstdlib>
#include <numeric>
#include <queue>
#include <vector>

#include "solver/rng.h"

namespace solver::detail {
namespace {

constexpr int kNone = -1;
// States the frontier program may make for one window, and how many count as
// one unit of work (the portfolio's exchange rate between the two programs).
constexpr uint64_t kWindowStates = 5000;
constexpr uint64_t kStatesPerWork = 32;

struct Window {
  int x0, y0, x1, y1;  // inclusive columns and rows

  int Cells() const { return (x1 - x0 + 1) * (y1 - y0 + 1); }
};

// A maximal stretch of one path inside a window: it keeps its two cells and
// may take any route between them through the window.
struct Stretch {
  int pair, first, last;
};

class Builder {
 public:
  Builder(const Puzzle& p, const Limits& limits, uint64_t work_limit, uint64_t seed, int route_rounds,
          int shared_after_four)
      : p_(p),
        route_rounds_(route_rounds),
        shared_after_four_(shared_after_four),
        limits_(limits),
        work_limit_(work_limit),
        rng_(seed * 0x9E3779B97F4A7C15ull + 12345),
        w_(p.width),
        h_(p.height),
        n_(p.Cells()),
        owner_(n_, kNone),
        next_(n_, kNone),
        prev_(n_, kNone),
        end_pair_(n_, kNone) {
    for (int k = 0; k < p.Pairs(); ++k)
      for (int e : p.ends[k]) end_pair_[e] = k;
  }

  SolveResult Run() {
    result_.settled_by = Strategy::kConstruct;
    if (Route()) {
      Fill();
      // The budget is per batch of empty cells left, so large boards get more.
      if (work_limit_) work_limit_ *= std::max(1, Empty() / 8);
      const bool ok = Repair();
      if (ok) {
        Solution s = Extract();
        // Only a checked cover is reported; anything else is a give-up.
        if (CheckSolution(p_, s).empty()) {
          result_.count = 1;
          result_.complete = true;
          result_.solutions.push_back(std::move(s));
          return Finish();
        }
      }
    }
    result_.count = 0;
    result_.complete = false;
    if (result_.gave_up == GaveUp::kNo) result_.gave_up = GaveUp::kWork;
    return Finish();
  }

 private:
  SolveResult Finish() {
    result_.stats.state_bytes = std::max(result_.stats.state_bytes, n_ * (4 * sizeof(int) + 3 * sizeof(float)));
    return std::move(result_);
  }

  int Empty() const { return static_cast<int>(std::count(owner_.begin(), owner_.end(), kNone)); }

  int Neighbour(int x, int d) const {
    const int r = x / w_, c = x % w_;
    switch (d) {
      case 0:
        return r > 0 ? x - w_ : kNone;
      case 1:
        return c + 1 < w_ ? x + 1 : kNone;
      case 2:
        return r + 1 < h_ ? x + w_ : kNone;
      default:
        return c > 0 ? x - 1 : kNone;
    }
  }

  int DirTo(int a, int b) const {
    for (int d = 0; d < 4; ++d)
      if (Neighbour(a, d) == b) return d;
    return kNone;
  }

  bool Shade(int x) const { return ((x / w_) + (x % w_)) & 1; }

  bool TimeUp() {
    if (limits_.TimeUp(ticks_)) {
      result_.gave_up = GaveUp::kTime;
      return true;
    }
    return false;
  }

  // Negotiated routing: every pair takes a cheapest route in turn, cells that
  // several routes share grow dearer (now and for later rounds), until no
  // cell is shared. Other pairs' end points are walls.
  bool Route() {
    const int pairs = p_.Pairs();
    std::vector<std::vector<int>> route(pairs);
    std::vector<int> occ(n_, 0);
    hist_.assign(n_, 0.0f);
    noise_.resize(n_);
    for (float& f : noise_) f = 1.0f + 0.25f * static_cast<float>(rng_.Uniform());
    std::vector<int> order(pairs);
    std::iota(order.begin(), order.end(), 0);
    for (int i = pairs - 1; i > 0; --i) std::swap(order[i], order[rng_.Below(i + 1)]);
    float pressure = 0.5f;
    for (int round = 0; round < route_rounds_; ++round) {
      for (int k : order) {
        for (int c : route[k]) --occ[c];
        if (!Cheapest(k, occ, pressure, route[k])) return false;
        for (int c : route[k]) ++occ[c];
      }
      int shared = 0;
      for (int c = 0; c < n_; ++c)
        if (occ[c] > 1) {
          ++shared;
          hist_[c] += 1.0f;
        }
      if (round == 3 && shared_after_four_ >= 0 && shared > shared_after_four_) {
        result_.stats.unrouted = 1;
        tangled_ = true;
        return false;
      }
      if (!shared) {
        for (int k = 0; k < pairs; ++k) Install(k, route[k]);
        return true;
      }
      pressure *= 1.6f;
      if (TimeUp()) return false;
    }
    result_.stats.unrouted = 1;
    return false;
  }

  // A* from pair k's first end to its second; false when walls cut them apart.
  bool Cheapest(int k, const std::vector<int>& occ, float pressure, std::vector<int>& out) {
    const int s = p_.ends[k][0], t = p_.ends[k][1];
    dist_.assign(n_, 1e30f);
    from_.assign(n_, kNone);
    struct Item {
      float f, g;
      int x;
      bool operator>(const Item& o) const { return f > o.f; }
    };
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    const int tr = t / w_, tc = t % w_;
    auto h = [&](int x) { return static_cast<float>(std::abs(x / w_ - tr) + std::abs(x % w_ - tc)); };
    dist_[s] = 0;
    open.push({h(s), 0, s});
    while (!open.empty()) {
      const Item top = open.top();
      open.pop();
      const int x = top.x;
      if (x == t) break;
      if (top.g > dist_[x]) continue;
      for (int d = 0; d < 4; ++d) {
        const int y = Neighbour(x, d);
        if (y == kNone || (end_pair_[y] != kNone && end_pair_[y] != k)) continue;
        if (free_only_ && owner_[y] != kNone) continue;
        const float g = dist_[x] + noise_[y] * (1.0f + hist_[y]) * (1.0f + pressure * static_cast<float>(occ[y]));
        if (g < dist_[y]) {
          dist_[y] = g;
          from_[y] = x;
          open.push({g + h(y), g, y});
        }
      }
    }
    if (from_[t] == kNone) return false;
    out.clear();
    for (int x = t; x != kNone; x = from_[x]) out.push_back(x);
    std::reverse(out.begin(), out.end());
    return true;
  }

  void Install(int k, const std::vector<int>& path) {
    for (size_t i = 0; i < path.size(); ++i) {
      owner_[path[i]] = k;
      prev_[path[i]] = i ? path[i - 1] : kNone;
      next_[path[i]] = i + 1 < path.size() ? path[i + 1] : kNone;
    }
  }

  // Two empty cells beside a path step a-b, side by side, become a detour
  // a-c-e-b. Each detour takes one cell of each shade.
  void Fill() {
    // The most hemmed-in pairs of cells first, so that few cells are left
    // with no empty neighbour to pair with.
    struct Detour {
      int a, q;
    };
    std::vector<Detour> found;
    for (;;) {
      found.clear();
      int least = 99;
      for (int a = 0; a < n_; ++a) {
        if (owner_[a] == kNone || next_[a] == kNone) continue;
        const int d = DirTo(a, next_[a]);
        for (int q : {(d + 1) & 3, (d + 3) & 3}) {
          const int score = DetourScore(a, q);
          if (score < 0 || score > least) continue;
          if (score < least) {
            least = score;
            found.clear();
          }
          found.push_back({a, q});
        }
      }
      if (found.empty()) return;
      for (size_t i = found.size(); i > 1; --i) std::swap(found[i - 1], found[rng_.Below(static_cast<uint32_t>(i))]);
      for (const Detour& t : found)
        if (next_[t.a] != kNone && DirTo(t.a, next_[t.a]) != kNone) {
          const int d = DirTo(t.a, next_[t.a]);
          if (((t.q - d) & 1) == 0) continue;
          const int score = DetourScore(t.a, t.q);
          if (score >= 0 && score <= least) Splice(t.a, t.q);
        }
    }
  }

  // Empty neighbours left to the two cells of the detour from path step
  // a -> next on side q (not counting each other); -1 when they are not both empty.
  int DetourScore(int a, int q) const {
    const int b = next_[a];
    const int c = Neighbour(a, q), e = Neighbour(b, q);
    if (c == kNone || e == kNone || owner_[c] != kNone || owner_[e] != kNone) return -1;
    int free = 0;
    for (int d = 0; d < 4; ++d) {
      const int y = Neighbour(c, d), z = Neighbour(e, d);
      free += y != kNone && y != e && owner_[y] == kNone;
      free += z != kNone && z != c && owner_[z] == kNone;
    }
    return free;
  }

  void Splice(int a, int q) {
    const int b = next_[a];
    const int c = Neighbour(a, q), e = Neighbour(b, q);
    next_[a] = c;
    prev_[c] = a;
    next_[c] = e;
    prev_[e] = c;
    next_[e] = b;
    prev_[b] = e;
    owner_[c] = owner_[e] = owner_[a];
  }

  bool Inside(const Window& w, int x) const {
    const int r = x / w_, c = x % w_;
    return c >= w.x0 && c <= w.x1 && r >= w.y0 && r <= w.y1;
  }

  void Include(Window& w, int x) const {
    const int r = x / w_, c = x % w_;
    w.x0 = std::min(w.x0, c);
    w.x1 = std::max(w.x1, c);
    w.y0 = std::min(w.y0, r);
    w.y1 = std::max(w.y1, r);
  }

  // The runs of paths through the window. A run of one cell cannot be
  // re-routed (its pair would have one cell for both ends), so the window
  // takes in that cell's path neighbour outside and the runs are found again.
  bool Runs(Window& w, std::vector<Stretch>& runs) const {
    for (int tries = 0; tries < 16; ++tries) {
      runs.clear();
      bool grown = false;
      for (int r = w.y0; r <= w.y1 && !grown; ++r)
        for (int c = w.x0; c <= w.x1 && !grown; ++c) {
          const int x = r * w_ + c;
          if (owner_[x] == kNone || (prev_[x] != kNone && Inside(w, prev_[x]))) continue;
          int last = x;
          while (next_[last] != kNone && Inside(w, next_[last])) last = next_[last];
          if (last == x) {
            Include(w, next_[x] != kNone ? next_[x] : prev_[x]);
            grown = true;
          } else {
            runs.push_back({owner_[x], x, last});
          }
        }
      if (!grown) return true;
    }
    return false;
  }

  // Re-solves the window: its runs keep their cells at the window's edge and
  // may take new routes, which together must cover every cell of the window.
  bool TryWindow(Window w) {
    std::vector<Stretch> runs;
    if (!Runs(w, runs) || runs.empty() || runs.size() > 64) return false;
    int balance = 0;
    for (int r = w.y0; r <= w.y1; ++r)
      for (int c = w.x0; c <= w.x1; ++c)
        if (owner_[r * w_ + c] == kNone) balance += Shade(r * w_ + c) ? 1 : -1;
    // A run's cells have a fixed shade sum, so the window's empty cells must
    // balance or no cover of the window exists.
    if (balance != 0) return false;
    const int ww = w.x1 - w.x0 + 1;
    auto local = [&](int x) { return (x / w_ - w.y0) * ww + (x % w_ - w.x0); };
    Puzzle sub;
    sub.width = ww;
    sub.height = w.y1 - w.y0 + 1;
    for (const Stretch& run : runs) sub.ends.push_back({local(run.first), local(run.last)});
    // The frontier program settles a small window at once: it finds a cover
    // or shows there is none within a few thousand states.
    const SolveResult r = SolveFrontier(sub, 1, limits_, kWindowStates, 0, 0, false);
    ++result_.stats.windows;
    result_.stats.frontier_states += r.stats.frontier_states;
    result_.stats.frontier_peak = std::max(result_.stats.frontier_peak, r.stats.frontier_peak);
    result_.stats.frontier_bytes = std::max(result_.stats.frontier_bytes, r.stats.frontier_bytes);
    work_ += r.stats.frontier_states / kStatesPerWork;
    if (r.gave_up == GaveUp::kTime || r.gave_up == GaveUp::kMemory) result_.gave_up = r.gave_up;
    const std::vector<Solution>& got = r.complete ? r.solutions : r.found;
    if (got.empty()) return false;
    const Solution& s = got[0];
    auto global = [&](int x) { return (w.y0 + x / ww) * w_ + w.x0 + x % ww; };
    for (size_t i = 0; i < runs.size(); ++i) {
      const std::vector<int>& path = s.paths[i];
      const int before = prev_[runs[i].first], after = next_[runs[i].last];
      for (size_t j = 0; j < path.size(); ++j) {
        const int x = global(path[j]);
        owner_[x] = runs[i].pair;
        prev_[x] = j ? global(path[j - 1]) : before;
        next_[x] = j + 1 < path.size() ? global(path[j + 1]) : after;
      }
    }
    return true;
  }

  bool OutOfWork() const { return work_limit_ && work_ >= work_limit_; }

  // Windows around the cells still empty whose empty cells balance, smallest
  // first, until none is left or the budget runs out.
  bool Repair() {
    std::vector<int> holes;
    std::vector<int> sum((w_ + 1) * (h_ + 1));
    int failures = 0;
    // Windows of up to 128 cells: larger ones seldom have a cover and cost
    // as much as a fresh route around the cell.
    const int max_area = 64, tries = 3, min_side = 3;
    for (;;) {
      holes.clear();
      for (int x = 0; x < n_; ++x)
        if (owner_[x] == kNone) holes.push_back(x);
      if (holes.empty()) return true;
      if (OutOfWork() || result_.gave_up != GaveUp::kNo || TimeUp()) return false;
      // Prefix sums of the empty cells' shades.
      for (int r = 0; r < h_; ++r)
        for (int c = 0; c < w_; ++c) {
          const int x = r * w_ + c, i = (r + 1) * (w_ + 1) + c + 1;
          const bool e = owner_[x] == kNone;
          sum[i] = sum[i - 1] + sum[i - w_ - 1] - sum[i - w_ - 2] + (e ? (Shade(x) ? 1 : -1) : 0);
        }
      auto rect = [&](const std::vector<int>& t, int x0, int y0, int x1, int y1) {
        return t[(y1 + 1) * (w_ + 1) + x1 + 1] - t[y0 * (w_ + 1) + x1 + 1] - t[(y1 + 1) * (w_ + 1) + x0] +
               t[y0 * (w_ + 1) + x0];
      };
      const int h = holes[rng_.Below(static_cast<uint32_t>(holes.size()))];
      const int hr = h / w_, hc = h % w_;
      bool fixed = false;
      // A few balanced windows of each size band, small ones first: small
      // windows are cheap but often have no cover. Shapes and places are
      // drawn at random.
      const int side = std::min({min_side, w_, h_});
      for (int band = 16; band <= 2 * max_area && !fixed; band *= 2) {
        int tried = 0;
        for (int draw = 0; draw < 64 && tried < tries && !fixed; ++draw) {
          const int area = band / 2 + 1 + static_cast<int>(rng_.Below(band / 2));
          const int span = std::max(1, std::min(w_, area / side) - side + 1);
          const int ww = side + static_cast<int>(rng_.Below(span));
          const int wh = std::clamp(area / ww, side, h_);
          const int x0 = std::clamp(hc - static_cast<int>(rng_.Below(ww)), 0, w_ - ww);
          const int y0 = std::clamp(hr - static_cast<int>(rng_.Below(wh)), 0, h_ - wh);
          if (rect(sum, x0, y0, x0 + ww - 1, y0 + wh - 1) != 0) continue;
          ++tried;
          fixed = TryWindow(Window{x0, y0, x0 + ww - 1, y0 + wh - 1});
          if (result_.gave_up != GaveUp::kNo) return false;
        }
      }
      if (fixed) continue;
      if (++failures > 4 * n_) return false;
      int target = kNone, best = 1 << 30;
      for (int y : holes)
        if (Shade(y) != Shade(h)) {
          const int d = std::abs(y / w_ - hr) + std::abs(y % w_ - hc);
          if (d < best) {
            best = d;
            target = y;
          }
        }
      if (target == kNone) return false;
      // Every other time, route a path beside the cell anew instead: moving
      // a route changes the shade sums of the regions on its two sides,
      // which the windows and the corner cuts cannot do.
      if (failures % 2 == 0 && RipUp(h)) {
        Fill();
        continue;
      }
      // No small window balances here: walk the empty cell towards the
      // nearest empty cell of the other shade.
      for (int x = h, step = 0; x != kNone && step < 4 * best + 8; ++step) x = Shift(x, target);
      Fill();
    }
  }

  // Takes up a path beside the empty cell x and routes its pair again
  // through the free cells only (its old route is one such), so the regions
  // between the routes change their shade sums.
  bool RipUp(int x) {
    int cand[4], m = 0;
    for (int d = 0; d < 4; ++d) {
      const int y = Neighbour(x, d);
      if (y != kNone && owner_[y] != kNone) cand[m++] = owner_[y];
    }
    if (!m) return false;
    const int k = cand[rng_.Below(static_cast<uint32_t>(m))];
    std::vector<int> old;
    for (int c = p_.ends[k][0]; c != kNone && static_cast<int>(old.size()) < n_; c = next_[c]) old.push_back(c);
    for (int c : old) {
      owner_[c] = kNone;
      prev_[c] = next_[c] = kNone;
    }
    for (float& f : noise_) f = 1.0f + 0.25f * static_cast<float>(rng_.Uniform());
    zero_.assign(n_, 0);
    std::vector<int> path;
    free_only_ = true;
    const bool ok = Cheapest(k, zero_, 0.0f, path);
    free_only_ = false;
    // The old route is free, so a route exists; keep the old one if not.
    Install(k, ok ? path : old);
    return ok;
  }

  int Manhattan(int a, int b) const { return std::abs(a / w_ - b / w_) + std::abs(a % w_ - b % w_); }

  // Moves the empty cell x to a diagonal neighbour b where a path turns
  // around x (a-b-c becomes a-x-c), preferring steps towards `target`;
  // returns where the empty cell went, or kNone when it cannot move.
  int Shift(int x, int target) {
    int best = kNone, best_d = 1 << 30;
    const int r = x / w_, c = x % w_;
    for (int dr : {-1, 1})
      for (int dc : {-1, 1}) {
        const int br = r + dr, bc = c + dc;
        if (br < 0 || br >= h_ || bc < 0 || bc >= w_) continue;
        const int b = br * w_ + bc, a = br * w_ + c, e = r * w_ + bc;
        if (owner_[b] == kNone || end_pair_[b] != kNone) continue;
        const bool turns = (prev_[b] == a && next_[b] == e) || (prev_[b] == e && next_[b] == a);
        if (!turns) continue;
        const int d = Manhattan(b, target) * 4 + static_cast<int>(rng_.Below(6));
        if (d < best_d) {
          best_d = d;
          best = b;
        }
      }
    if (best == kNone) return kNone;
    const int b = best, from = prev_[b], to = next_[b];
    owner_[x] = owner_[b];
    prev_[x] = from;
    next_[x] = to;
    next_[from] = x;
    prev_[to] = x;
    owner_[b] = kNone;
    prev_[b] = next_[b] = kNone;
    return b;
  }

  Solution Extract() const {
    Solution s;
    for (int k = 0; k < p_.Pairs(); ++k) {
      std::vector<int> path;
      for (int x = p_.ends[k][0]; x != kNone && static_cast<int>(path.size()) <= n_; x = next_[x]) path.push_back(x);
      s.paths.push_back(std::move(path));
    }
    return s;
  }

  const Puzzle& p_;
  const int route_rounds_;
  const int shared_after_four_;
 public:
  bool tangled_ = false;  // routing gave up after four rounds
 private:
  const Limits& limits_;
  uint64_t work_limit_;
  Rng rng_;
  int w_, h_, n_;
  std::vector<int> owner_, next_, prev_, end_pair_;
  std::vector<float> hist_, noise_, dist_;
  std::vector<int> from_, zero_;
  bool free_only_ = false;
  uint64_t work_ = 0, ticks_ = 0;
  SolveResult result_;
};

}  // namespace

SolveResult SolveConstruct(const Puzzle& puzzle, const Limits& limits, uint64_t work_limit, uint64_t seed,
                           int route_rounds, int shared_after_four, bool* tangled) {
  Builder builder(puzzle, limits, work_limit, seed, route_rounds, shared_after_four);
  SolveResult r = builder.Run();
  if (tangled) *tangled = builder.tangled_;
  return r;
}

}  // namespace solver::detail
