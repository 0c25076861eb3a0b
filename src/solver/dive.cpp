// First solutions by a propagating depth-first dive with restarts.
#include "solver/dive.h"

#include <algorithm>
#include <bit>
#include <deque>
#include <cstdlib>
#include <utility>

#include "solver/rng.h"
#include "solver/solver_state.h"

namespace solver::detail {
namespace {

// The search's rules without the trial moves, which cost a propagation per move of every chain
// end at every node: on a large open board the dive wants many cheap nodes.
SolveOptions DiveRules() {
  SolveOptions o;
  o.flood = false;
  o.dead_ends = true;
  o.parity = true;
  o.probe = false;
  o.lift = false;
  return o;
}

// restricted_runs from which every run is restricted.
constexpr int kOnlyRestricted = 1 << 20;

enum class Outcome { kFound, kFail, kBudget, kStop };

class Dive {
 public:
  Dive(const Puzzle& p, const Limits& limits, uint64_t work_limit, uint64_t seed, const std::vector<Edge>& forbid,
       const DiveConfig& config)
      : config_(config),
        puzzle_(p),
        limits_(limits),
        work_limit_(work_limit),
        seed_(seed),
        forbid_(forbid),
        engine_(p, DiveRules()),
        stamp_(p.Cells(), 0),
        chain_(p.Cells(), 0),
        level_(p.Cells(), 0) {}

  SolveResult Run() {
    result_.settled_by = Strategy::kDive;
    State root = engine_.Initial();
    for (const Edge& e : forbid_)
      if (detail::Unknown(root[e.cell]) >> e.dir & 1) engine_.SetOff(root, e.cell, e.dir);
    State strict_root = root;
    engine_.SetRestrictions(config_.full & kColourDegree);
    engine_.QueueAll();
    ++result_.stats.nodes;
    if (!engine_.Propagate(root)) return Settle(0);
    strict_ = config_.keep_off;
    bool strict_ok = (config_.restricted || config_.keep_off) && config_.restricted_runs > 0;
    if (strict_ok) {
      engine_.SetRestrictions(config_.restricted);
      engine_.QueueAll();
      strict_ok = engine_.Propagate(strict_root) && (!strict_ || KeepOff(strict_root));
    }
    State alt_root = root;
    bool alt_ok = false;
    if (config_.alternate) {
      alt_root = engine_.Initial();
      for (const Edge& e : forbid_)
        if (detail::Unknown(alt_root[e.cell]) >> e.dir & 1) engine_.SetOff(alt_root, e.cell, e.dir);
      engine_.SetRestrictions(config_.alternate);
      engine_.QueueAll();
      alt_ok = engine_.Propagate(alt_root);
    }
    const uint64_t all = engine_.Colours() >= 64 ? ~0ull : (1ull << engine_.Colours()) - 1;
    // Restricted runs (rules that hand-made boards seldom break) to one full run, which tries
    // every cover; each full run doubles the budget.
    uint64_t budget = std::max<uint64_t>(64, static_cast<uint64_t>(engine_.Cells()) / 2);
    for (int run = 0;; ++run) {
      const bool restricted =
          (strict_ok || alt_ok) && run % (config_.restricted_runs + 1) != config_.restricted_runs;
      // With two kinds of restricted run, they take turns while both may still find a cover.
      const bool other = restricted && alt_ok && (!strict_ok || ++restricted_so_far_ % 2 == 0);
      strict_ = restricted && !other && config_.keep_off;
      jump_ = restricted && config_.backjump > 0;
      if (config_.scan) Sweep(config_.scan == 2 ? run : 0);
      engine_.SetRestrictions(!restricted ? config_.full & kColourDegree : other ? config_.alternate : config_.restricted);
      rng_.Seed(seed_ * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(run) * 0xD1B54A32D192ED03ull + 1);
      run_ = run;
      stop_at_ = result_.stats.nodes + budget;
      live_ = 0;
      State s = !restricted ? root : other ? alt_root : strict_root;
      switch (Node(s, all)) {
        case Outcome::kFound:
          return Found();
        case Outcome::kFail:
          // Only a run that skipped no move has searched the whole tree.
          if (!restricted) return Settle(0);
          // No cover keeps this restriction (unless jumps skipped some): its runs are over.
          if (!jump_) (other ? alt_ok : strict_ok) = false;
          break;
        case Outcome::kStop:
          return Finish();
        case Outcome::kBudget:
          break;
      }
      ++result_.stats.restarts;
      // Each full run doubles the budget (each run, when all are restricted).
      if ((!restricted || config_.restricted_runs >= kOnlyRestricted) && budget < (uint64_t{1} << 60)) budget *= 2;
    }
  }

 private:
  SolveResult Settle(int count) {
    result_.complete = true;
    result_.count = count;
    return Finish();
  }

  SolveResult Found() {
    Solution sol = Extract(solved_);
    if (!CheckSolution(puzzle_, sol).empty()) {
      // Never reported: a give-up rather than a wrong answer.
      result_.complete = false;
      result_.gave_up = GaveUp::kWork;
      return Finish();
    }
    result_.solutions.push_back(std::move(sol));
    return Settle(1);
  }

  SolveResult Finish() {
    if (!result_.complete && result_.gave_up == GaveUp::kNo) result_.gave_up = GaveUp::kWork;
    result_.stats.state_bytes = peak_live_ * static_cast<size_t>(engine_.Cells()) * sizeof(Cell);
    return std::move(result_);
  }

  Outcome Stop(GaveUp why) {
    result_.complete = false;
    result_.gave_up = why;
    return Outcome::kStop;
  }

  // Groups the unjoined colours of `scope` by the part of H they lie in.
  void Groups(const State& s, uint64_t scope, std::vector<uint64_t>& groups) {
    groups.clear();
    label_.clear();
    if (fresh_ && engine_.LastParts() <= 1) {
      // Just propagated, and H in one part: no need to label it again.
      fresh_ = false;
      uint64_t open = 0;
      for (uint64_t m = scope; m; m &= m - 1)
        if (!engine_.Complete(s, std::countr_zero(m))) open |= m & (~m + 1);
      if (open) groups.push_back(open);
      return;
    }
    fresh_ = false;
    engine_.Parts(s, part_);
    for (uint64_t m = scope; m; m &= m - 1) {
      const int k = std::countr_zero(m);
      if (engine_.Complete(s, k)) continue;
      const int p = part_[s[engine_.End(k, 0)].other];
      size_t i = 0;
      while (i < label_.size() && label_[i] != p) ++i;
      if (i == label_.size()) {
        label_.push_back(p);
        groups.push_back(0);
      }
      groups[i] |= 1ull << k;
    }
  }

  // Joins every colour of `scope` from the propagated state s; on kFound the finished state is
  // in solved_. Independent parts are solved one after another: a part with no answer fails the
  // node whatever the others do, so it is never searched again for each answer of another.
  Outcome Node(State& s, uint64_t scope) {
    std::vector<uint64_t> groups;
    Groups(s, scope, groups);
    if (groups.empty()) {
      solved_ = s;
      return Outcome::kFound;
    }
    if (groups.size() >= 2) {
      // The most hemmed-in part first: it is the likeliest to fail.
      for (uint64_t g : groups) {
        const Outcome o = Node(s, g);
        if (o != Outcome::kFound) return o;
        s = solved_;
      }
      return Outcome::kFound;
    }
    const int x = Pick(s, scope);
    int dirs[kDirs], count = 0;
    OrderMoves(s, x, dirs, count);
    ++live_;
    peak_live_ = std::max(peak_live_, live_);
    if (limits_.memory && live_ * static_cast<size_t>(engine_.Cells()) * sizeof(Cell) > limits_.memory)
      return Stop(GaveUp::kMemory);
    // One state a depth, kept from node to node.
    while (pool_.size() <= static_cast<size_t>(depth_)) pool_.emplace_back();
    State& t = pool_[depth_];
    Outcome out = Outcome::kFail;
    int blame = -1;  // the latest choice this node's failures depend on (a depth)
    for (int i = 0; i < count; ++i) {
      if (work_limit_ && result_.stats.nodes >= work_limit_) {
        out = Stop(GaveUp::kWork);
        break;
      }
      if (limits_.TimeUp(ticks_)) {
        out = Stop(GaveUp::kTime);
        break;
      }
      if (result_.stats.nodes >= stop_at_) {
        out = Outcome::kBudget;
        break;
      }
      t = s;
      ++result_.stats.nodes;
      if (!engine_.SetOn(t, x, dirs[i]) || !engine_.Propagate(t) || (strict_ && !KeepOff(t))) {
        ++result_.stats.failures;
        if (jump_) blame = std::max(blame, Near(x, engine_.FailCell()));
        continue;
      }
      const size_t mark = trail_.size();
      if (jump_) Stamp(s, t, depth_ + 1);
      ++depth_;
      fresh_ = true;
      const Outcome o = Node(t, scope);
      --depth_;
      if (jump_) Unstamp(mark);
      if (o != Outcome::kFail) {
        out = o;
        break;
      }
      if (jump_) {
        // A failure that did not depend on this node's choice: its other moves fail alike.
        if (blame_ <= depth_) {
          blame = blame_;
          break;
        }
        blame = std::max(blame, depth_);
      }
    }
    blame_ = blame < 0 ? depth_ : blame;
    --live_;
    return out;
  }

  // The chain end of `scope` with the fewest moves; among equals the most hemmed in, then at
  // random after the first runs.
  int Pick(const State& s, uint64_t scope) {
    if (config_.scan) {
      for (int c : sweep_)
        if (engine_.Open(s, c) && (s[c].mask & scope)) return c;
    }
    int best = -1, best_key = 1 << 30;
    for (uint64_t m = scope; m; m &= m - 1) {
      const int k = std::countr_zero(m);
      if (engine_.Complete(s, k)) continue;
      for (int side = 0; side < 2; ++side) {
        const int e = s[engine_.End(k, side)].other;
        const int key =
            Count4(Unknown(s[e])) * 64 - 8 * Hemmed(s, e, -1) + (run_ >= 2 ? static_cast<int>(rng_.Below(8)) : 0);
        if (key < best_key) {
          best_key = key;
          best = e;
        }
      }
    }
    return best;
  }

  // Strict runs: no path may touch its own cells (two cells of one chain side by side that
  // are not consecutive on it). A touch already made fails the state; a chain end's move that
  // would make one is set off, and the rules run again. Only a heuristic: a strict run that
  // finds nothing proves nothing.
  bool KeepOff(State& s) {
    for (;;) {
      for (int k = 0; k < engine_.Colours(); ++k)
        for (int side = 0; side < 2; ++side) {
          const int label = 2 * k + side + 1;
          for (int prev = -1, c = engine_.End(k, side), steps = 0; c >= 0 && steps <= engine_.Cells(); ++steps) {
            chain_[c] = label;
            int next = -1;
            for (int d = 0; d < kDirs; ++d)
              if ((s[c].on >> d & 1) && engine_.Neighbour(c, d) != prev) next = engine_.Neighbour(c, d);
            if (next >= 0 && chain_[next] == label) break;  // the pair is joined: the walk came back
            prev = c;
            c = next;
            if (engine_.Complete(s, k) && c == engine_.End(k, 1 - side)) {
              chain_[c] = label;
              break;
            }
          }
        }
      // A touch: side by side, one chain, no edge between them.
      for (int x = 0; x < engine_.Cells(); ++x) {
        if (!chain_[x]) continue;
        for (int d : {1, 2}) {
          const int y = engine_.Neighbour(x, d);
          if (y >= 0 && chain_[y] == chain_[x] && !(s[x].on >> d & 1)) return Clear(false);
        }
      }
      bool changed = false;
      for (int k = 0; k < engine_.Colours(); ++k) {
        if (engine_.Complete(s, k)) continue;
        for (int side = 0; side < 2; ++side) {
          const int e = s[engine_.End(k, side)].other;
          const unsigned unk = Unknown(s[e]);
          for (int d = 0; d < kDirs; ++d) {
            if (!(unk >> d & 1)) continue;
            const int y = engine_.Neighbour(e, d);
            for (int f = 0; f < kDirs; ++f) {
              const int z = engine_.Neighbour(y, f);
              if (z >= 0 && z != e && chain_[z] == chain_[e]) {
                engine_.SetOff(s, e, d);
                changed = true;
                break;
              }
            }
          }
        }
      }
      Clear(true);
      if (!changed) return true;
      if (!engine_.Propagate(s)) return false;
    }
  }

  bool Clear(bool ok) {
    std::fill(chain_.begin(), chain_.end(), 0);
    return ok;
  }

  // Sides of y closed off (the board's edge, or a cell already on a path), not counting `from`.
  int Hemmed(const State& s, int y, int from) const {
    int n = 0;
    for (int d = 0; d < kDirs; ++d) {
      const int z = engine_.Neighbour(y, d);
      if (z == from) continue;
      n += z < 0 || Degree(s[z]) > 0 || engine_.Need(z) == 1;
    }
    return n;
  }

  // The moves of x, best first: joining its pair, then moves that keep the path off its own
  // cells, hugging walls and paths most; then the moves that touch the path's own cells, which
  // strict runs skip.
  void OrderMoves(const State& s, int x, int* dirs, int& count) {
    // Mark x's chain back to its terminal.
    ++mark_;
    for (int prev = -1, c = x, steps = 0; c >= 0 && steps <= engine_.Cells(); ++steps) {
      stamp_[c] = mark_;
      int next = -1;
      for (int d = 0; d < kDirs; ++d)
        if ((s[c].on >> d & 1) && engine_.Neighbour(c, d) != prev) next = engine_.Neighbour(c, d);
      prev = c;
      c = next;
    }
    const int far = s[x].other;  // the terminal of x's chain
    int score[kDirs];
    const unsigned unk = Unknown(s[x]);
    count = 0;
    for (int d = 0; d < kDirs; ++d) {
      if (!(unk >> d & 1)) continue;
      const int y = engine_.Neighbour(x, d);
      int v;
      if (engine_.TerminalChain(s, y) && s[y].other != far && (s[y].mask & s[x].mask)) {
        v = 1000;  // joins the pair
      } else {
        bool touches = false;
        for (int e = 0; e < kDirs; ++e) {
          const int z = engine_.Neighbour(y, e);
          if (z >= 0 && z != x && stamp_[z] == mark_) touches = true;
        }
        if (touches && strict_) continue;
        v = (touches ? 0 : 100) + 10 * Hemmed(s, y, x) + (run_ >= 2 ? static_cast<int>(rng_.Below(12)) : 0);
      }
      score[d] = v;
      dirs[count++] = d;
    }
    std::stable_sort(dirs, dirs + count, [&](int a, int b) { return score[a] > score[b]; });
  }

  Solution Extract(const State& s) const { return engine_.Paths(s); }

  // The latest depth at which a cell near x or f (when f >= 0) changed; the current depth when
  // the failure was over a whole part of the board.
  int Near(int x, int f) const {
    if (f < 0) return depth_;
    const int w = puzzle_.width, h = puzzle_.height, r = config_.backjump;
    int best = 0;
    for (int c : {x, f}) {
      const int cr = c / w, cc = c % w;
      for (int dr = -r; dr <= r; ++dr)
        for (int dc = -r + std::abs(dr); dc <= r - std::abs(dr); ++dc) {
          const int y = cr + dr, z = cc + dc;
          if (y >= 0 && y < h && z >= 0 && z < w) best = std::max(best, level_[y * w + z]);
        }
    }
    return best;
  }

  // The cells in the order of a sweep: lines along the shorter side (on a square, along either
  // axis), from one of the corners.
  void Sweep(int which) {
    const int w = puzzle_.width, h = puzzle_.height;
    const bool square = w == h;
    const bool columns = square ? (which >> 2 & 1) : w > h;
    const bool flip_r = which & 1, flip_c = which >> 1 & 1;
    sweep_.clear();
    const int lines = columns ? w : h, along = columns ? h : w;
    for (int i = 0; i < lines; ++i)
      for (int j = 0; j < along; ++j) {
        int r = columns ? j : i, c = columns ? i : j;
        if (flip_r) r = h - 1 - r;
        if (flip_c) c = w - 1 - c;
        sweep_.push_back(r * w + c);
      }
  }

  // Marks the cells that a move and its propagation changed with the depth of the move.
  void Stamp(const State& s, const State& t, int depth) {
    for (int c = 0; c < engine_.Cells(); ++c)
      if (s[c].on != t[c].on || s[c].off != t[c].off || s[c].mask != t[c].mask) {
        trail_.push_back({c, level_[c]});
        level_[c] = depth;
      }
  }

  void Unstamp(size_t mark) {
    while (trail_.size() > mark) {
      level_[trail_.back().first] = trail_.back().second;
      trail_.pop_back();
    }
  }

  DiveConfig config_;
  const Puzzle& puzzle_;
  const Limits& limits_;
  uint64_t work_limit_;
  uint64_t seed_;
  const std::vector<Edge>& forbid_;
  Engine engine_;
  State solved_;
  std::vector<int> part_, label_;
  std::vector<uint32_t> stamp_;
  std::vector<int> chain_;  // strict runs: which chain (2 k + side + 1) each cell is on
  uint32_t mark_ = 0;
  int run_ = 0;
  bool strict_ = true;    // skip moves that touch the path's own cells
  int restricted_so_far_ = 0;
  bool fresh_ = false;  // the state Node gets was propagated just now
  // Backjumping (restricted runs): the depth of each cell's last change, undone on the way back.
  bool jump_ = false;
  int depth_ = 0, blame_ = 0;
  std::vector<int> level_;
  std::vector<int> sweep_;
  std::deque<State> pool_;
  std::vector<std::pair<int, int>> trail_;
  uint64_t stop_at_ = 0, ticks_ = 0;
  size_t live_ = 0, peak_live_ = 0;
  Rng rng_;
  SolveResult result_;
};

}  // namespace

SolveResult SolveDive(const Puzzle& puzzle, const Limits& limits, uint64_t work_limit, uint64_t seed,
                      const std::vector<Edge>& forbid, const DiveConfig& config) {
  return Dive(puzzle, limits, work_limit, seed, forbid, config).Run();
}

}  // namespace solver::detail
