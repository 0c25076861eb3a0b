// Depth-first search over chain ends, with full propagation at every node,
// solving independent parts of the board one after another.
#include "solver/solver.h"

#include <algorithm>
#include <bit>
#include <deque>

#include "solver/construct.h"
#include "solver/dive.h"
#include "solver/second.h"
#include "solver/frontier.h"
#include "solver/links_sat.h"
#include "solver/solver_state.h"

namespace solver {

using detail::Cell;
using detail::Engine;
using detail::kDirs;
using detail::State;

std::string ValidatePuzzle(const Puzzle& p) {
  if (p.width < 1 || p.height < 1) return "the board needs at least one row and one column";
  if (p.width > 256 || p.height > 256) return "the board is larger than 256 x 256";
  if (p.Pairs() > 64) return "more than 64 pairs";
  std::vector<int> seen(p.Cells(), 0);
  for (int k = 0; k < p.Pairs(); ++k)
    for (int e : p.ends[k]) {
      if (e < 0 || e >= p.Cells()) return "pair " + std::to_string(k + 1) + " has an end point off the board";
      if (seen[e]++) return "cell " + std::to_string(e) + " holds two end points";
    }
  return {};
}

namespace {

// Buffers for one depth: the working state and room for two finished states.
struct Frame {
  State work;
  State found[2];
  State keep;
};

class Search {
 public:
  Search(const Puzzle& p, const SolveOptions& o, const detail::Limits& limits, int rotation = 0)
      : puzzle_(p), options_(o), limits_(limits), engine_(p, o), rotation_(rotation) {}

  SolveResult Run() {
    if (!Room(0)) return Finish();
    Frame& root = FrameAt(0);
    root.work = engine_.Initial();
    engine_.QueueAll();
    ++result_.stats.nodes;
    if (!engine_.Propagate(root.work)) {
      ++result_.stats.failures;
      return Finish();
    }
    for (int c = 0; c < engine_.Cells(); ++c) result_.stats.root_open += engine_.Open(root.work, c);
    const uint64_t all = engine_.Colours() >= 64 ? ~0ull : (1ull << engine_.Colours()) - 1;
    State* out[2] = {&solved_[0], &solved_[1]};
    if (options_.work_limit) {
      result_.count = Count(0, all, options_.limit, out, 2);
      if (!result_.complete && result_.gave_up == GaveUp::kNo) result_.gave_up = GaveUp::kWork;
      // An interrupted search may not have finished the states it counted.
      for (int i = 0; i < std::min(result_.count, 2); ++i) {
        Solution sol = Extract(solved_[i]);
        if (result_.complete) {
          result_.solutions.push_back(std::move(sol));
        } else if (CheckSolution(puzzle_, sol).empty()) {
          result_.found.push_back(std::move(sol));
        }
      }
      return Finish();
    }
    // No limit: searches can take far longer in one order of the colours
    // than in another, so run with a budget and restart in another order
    // with twice the budget. A finished run gives the exact count; solutions
    // met by unfinished runs still count once each.
    const State start = root.work;
    std::vector<Solution> met;
    for (uint64_t budget = std::max<uint64_t>(1, options_.first_run_work);; budget *= 2) {
      run_limit_ = result_.stats.Work() + budget;
      result_.complete = true;
      frames_[0].work = start;
      const int c = Count(0, all, options_.limit, out, 2);
      if (stop_) break;
      if (result_.complete) {
        result_.count = c;
        for (int i = 0; i < std::min(c, 2); ++i) result_.solutions.push_back(Extract(solved_[i]));
        break;
      }
      for (int i = 0; i < std::min(c, 2); ++i) {
        Solution sol = Extract(solved_[i]);
        if (CheckSolution(puzzle_, sol).empty() && std::find(met.begin(), met.end(), sol) == met.end())
          met.push_back(std::move(sol));
      }
      // Only two solutions are kept, so only a limit of two or less can be met this way.
      if (options_.limit <= 2 && static_cast<int>(met.size()) >= options_.limit) {
        result_.complete = true;
        result_.count = static_cast<int>(met.size());
        result_.solutions = met;
        break;
      }
      ++rotation_;
      ++result_.stats.restarts;
    }
    run_limit_ = 0;
    return Finish();
  }

 private:
  SolveResult Finish() {
    if (!result_.complete) result_.solutions.clear();
    if (!frames_.empty()) result_.stats.state_bytes = frames_.size() * 4 * frames_[0].work.size() * sizeof(Cell);
    return std::move(result_);
  }

  Frame& FrameAt(int depth) {
    while (static_cast<int>(frames_.size()) <= depth) frames_.emplace_back();
    if (depth > result_.stats.max_depth) result_.stats.max_depth = depth;
    return frames_[depth];
  }

  // The i-th colour scanned: restarts start the scans elsewhere.
  int RotatedColour(int i) const {
    const int k = engine_.Colours();
    return static_cast<int>((i + static_cast<int64_t>(rotation_) * 7919) % k);
  }

  // The region rules reject parts of the board that no colour can reach,
  // which makes solving independent parts apart sound.
  bool RegionRules() const { return options_.flood || options_.dead_ends; }

  bool OutOfWork() {
    if (stop_) return true;
    const uint64_t limit = options_.work_limit ? options_.work_limit : run_limit_;
    if (limit && result_.stats.Work() >= limit) {
      result_.complete = false;
      return true;
    }
    if (limits_.TimeUp(ticks_)) return GiveUp(GaveUp::kTime);
    return false;
  }

  bool GiveUp(GaveUp why) {
    stop_ = true;
    result_.complete = false;
    result_.gave_up = why;
    return true;
  }

  // Whether the state stack may grow to depth + 1 frames within the memory bound.
  bool Room(int depth) {
    if (depth < static_cast<int>(frames_.size())) return true;
    const size_t frame = 4 * static_cast<size_t>(engine_.Cells()) * sizeof(Cell);
    if (limits_.memory && (static_cast<size_t>(depth) + 1) * frame > limits_.memory) {
      GiveUp(GaveUp::kMemory);
      return false;
    }
    return true;
  }

  // The open chain end with the fewest choices, among chains from terminals
  // of the colours in `scope`; -1 when they are all joined.
  int Pick(const State& s, uint64_t scope) const {
    int best = -1, best_free = kDirs + 1;
    for (int i = 0; i < engine_.Colours(); ++i) {
      const int k = RotatedColour(i);
      if (!(scope >> k & 1)) continue;
      if (engine_.Complete(s, k)) continue;
      for (int side = 0; side < 2; ++side) {
        const int e = s[engine_.End(k, side)].other;
        const int f = detail::Count4(detail::Unknown(s[e]));
        if (f < best_free) {
          best = e;
          best_free = f;
        }
      }
    }
    return best;
  }

  // Tries every move of every chain end of `scope`; moves that propagation
  // refutes are struck off (a lone survivor is then forced). Returns the chain
  // end with the fewest surviving moves, -1 when all are joined, -2 on failure
  // or when the work limit runs out.
  int Probe(int depth, uint64_t scope) {
    if (!Room(depth + 1)) return -2;
    State& s = frames_[depth].work;
    State& t = FrameAt(depth + 1).work;
    for (;;) {
      int best = -1, best_alive = kDirs + 1;
      bool changed = false;
      for (int i = 0; i < engine_.Colours(); ++i) {
        const int k = RotatedColour(i);
        if (!(scope >> k & 1)) continue;
        for (int j = 0; j < 2; ++j) {
          if (engine_.Complete(s, k)) break;
          const int side = j ^ (rotation_ & 1);
          const int e = s[engine_.End(k, side)].other;
          int alive = 0;
          for (int d = 0; d < kDirs; ++d) {
            if (!(detail::Unknown(s[e]) >> d & 1)) continue;
            if (OutOfWork()) return -2;
            ++result_.stats.probes;
            t = s;
            if (engine_.SetOn(t, e, d) && engine_.Propagate(t)) {
              if (options_.lift) Meet(t, alive == 0);
              ++alive;
              continue;
            }
            ++result_.stats.refuted;
            engine_.SetOff(s, e, d);
            if (!engine_.Propagate(s)) return -2;
            changed = true;
          }
          // Edges fixed alike by every surviving move hold in every solution.
          if (options_.lift && alive >= 2) {
            const int r = Lift(s);
            if (r < 0) return -2;
            if (r > 0) {
              result_.stats.lifted += r;
              changed = true;
            }
          }
          if (alive >= 2 && alive < best_alive) {
            best = e;
            best_alive = alive;
          }
        }
      }
      if (!changed) return best;
    }
  }

  // Folds a surviving probe state into the running intersection.
  void Meet(const State& t, bool first) {
    if (first) {
      meet_on_.resize(t.size());
      meet_off_.resize(t.size());
      for (size_t x = 0; x < t.size(); ++x) {
        meet_on_[x] = t[x].on;
        meet_off_[x] = t[x].off;
      }
      return;
    }
    for (size_t x = 0; x < t.size(); ++x) {
      meet_on_[x] &= t[x].on;
      meet_off_[x] &= t[x].off;
    }
  }

  // Applies the intersection to s: -1 on contradiction, else how many edges.
  int Lift(State& s) {
    int fixed = 0;
    for (int x = 0; x < engine_.Cells(); ++x) {
      const unsigned unk = detail::Unknown(s[x]);
      const unsigned on = meet_on_[x] & unk, off = meet_off_[x] & unk & ~on;
      if (!(on | off)) continue;
      for (int d = 0; d < kDirs; ++d) {
        if (!(detail::Unknown(s[x]) >> d & 1)) continue;
        if (on >> d & 1) {
          if (!engine_.SetOn(s, x, d)) return -1;
          ++fixed;
        } else if (off >> d & 1) {
          engine_.SetOff(s, x, d);
          ++fixed;
        }
      }
    }
    if (fixed && !engine_.Propagate(s)) return -1;
    return fixed;
  }

  // Groups the unjoined colours of `scope` by the part of H they lie in.
  std::vector<uint64_t> Groups(const State& s, uint64_t scope) {
    engine_.Parts(s, part_);
    std::vector<uint64_t> groups;
    std::vector<int> label;
    for (uint64_t m = scope; m; m &= m - 1) {
      const int k = std::countr_zero(m);
      if (engine_.Complete(s, k)) continue;
      const int p = part_[s[engine_.End(k, 0)].other];
      auto it = std::find(label.begin(), label.end(), p);
      if (it == label.end()) {
        label.push_back(p);
        groups.push_back(0);
        it = label.end() - 1;
      }
      groups[it - label.begin()] |= 1ull << k;
    }
    return groups;
  }

  // Counts (up to `limit`) the ways to join every colour of `scope` from the
  // propagated state frames_[depth].work, writing the first `slots` finished
  // states to out[0..]. Independent parts are solved in turn and their counts
  // multiplied, so a part is never searched again for each answer of another.
  int Count(int depth, uint64_t scope, int limit, State** out, int slots) {
    if (RegionRules()) {
      const std::vector<uint64_t> groups = Groups(frames_[depth].work, scope);
      if (groups.size() >= 2) return CountParts(depth, groups, limit, out, slots);
    }
    State& s = frames_[depth].work;
    const int x = options_.probe ? Probe(depth, scope) : Pick(s, scope);
    if (x == -2) {
      ++result_.stats.failures;
      return 0;
    }
    if (x < 0) {
      // Every pair is joined. The region rules reject left-over cells; without
      // them (a test setting) check here.
      if (!RegionRules())
        for (int c = 0; c < engine_.Cells(); ++c)
          if (engine_.Open(s, c)) return 0;
      if (slots > 0) *out[0] = s;
      return 1;
    }
    ++result_.stats.branches;
    if (!Room(depth + 1)) return 0;
    int count = 0;
    const unsigned unk = detail::Unknown(s[x]);
    for (int d = 0; d < kDirs && count < limit; ++d) {
      if (!(unk >> d & 1)) continue;
      if (OutOfWork()) break;
      ++result_.stats.nodes;
      State& t = FrameAt(depth + 1).work;
      t = frames_[depth].work;
      if (engine_.SetOn(t, x, d) && engine_.Propagate(t)) {
        const int free = std::max(0, slots - count);
        count += Count(depth + 1, scope, limit - count, out + std::min(count, slots), free);
      } else {
        ++result_.stats.failures;
      }
    }
    return count;
  }

  int CountParts(int depth, const std::vector<uint64_t>& groups, int limit, State** out, int slots) {
    if (!Room(depth + 1)) return 0;
    Frame& f = frames_[depth];
    f.keep = f.work;  // the state with groups solved so far (first answers)
    int total = 1;
    int alt_group = -1;
    for (size_t g = 0; g < groups.size(); ++g) {
      FrameAt(depth + 1).work = f.keep;
      State* mine[2] = {&f.found[0], &f.found[1]};
      const int want = alt_group < 0 && slots > 1 ? 2 : 1;
      const int c = Count(depth + 1, groups[g], limit, mine, want);
      if (c == 0 || !result_.complete) return 0;
      total = static_cast<int>(std::min<int64_t>(limit, static_cast<int64_t>(total) * c));
      if (c >= 2 && alt_group < 0 && slots > 1) {
        alt_group = static_cast<int>(g);
        *out[1] = f.found[1];
      }
      std::swap(f.keep, f.found[0]);
    }
    if (slots > 0) *out[0] = f.keep;
    // The second answer: the first answers everywhere except one part.
    if (alt_group >= 0) {
      for (size_t g = alt_group + 1; g < groups.size(); ++g) {
        FrameAt(depth + 1).work = *out[1];
        State* mine[1] = {&f.found[0]};
        Count(depth + 1, groups[g], 1, mine, 1);
        *out[1] = f.found[0];
      }
    }
    return total;
  }

  Solution Extract(const State& s) const { return engine_.Paths(s); }

  const Puzzle& puzzle_;
  SolveOptions options_;
  const detail::Limits& limits_;
  Engine engine_;
  bool stop_ = false;  // a time or memory bound was reached
  uint64_t ticks_ = 0;
  uint64_t run_limit_ = 0;
  int rotation_;              // which colour the scans start from, changed by restarts
  std::deque<Frame> frames_;  // a deque keeps references to frames valid as it grows
  State solved_[2];
  std::vector<int> part_;
  std::vector<uint8_t> meet_on_, meet_off_;
  SolveResult result_;
};

}  // namespace

const char* StrategyName(Strategy s) {
  switch (s) {
    case Strategy::kAuto:
      return "auto";
    case Strategy::kSearch:
      return "search";
    case Strategy::kFrontier:
      return "frontier";
    case Strategy::kConstruct:
      return "construct";
    case Strategy::kDive:
      return "dive";
    case Strategy::kSat:
      return "sat";
  }
  return "?";
}

namespace {

// The construction's first budget (units of its windows' work).
constexpr uint64_t kConstructWork = 4000;
// Rounds of negotiated routing in a construction try (on random covers the routes part within 2 to
// 24 rounds, on no-detour boards never in 80).
constexpr int kRouteRounds = 80;
// The first try of a first-solution run, and every try once that one failed so, give up where
// after four rounds the routes still share more cells than this (the bench's random covers share
// at most 4 then, its no-detour boards 3 to 23).
constexpr int kProbeShared = 6;
// The clause search's share of a first-solution round on boards whose routes do not part.
constexpr uint64_t kClauseShare = 16;
// Boards of at most this many cells whose routes are tangled try the dive first (on the bench's
// no-detour boards it is the faster up to 20 x 20 and 24 x 14, the clause search from 25 x 25 on).
constexpr int kDiveFirstCells = 450;

void AddStats(SolveStats& to, const SolveStats& from) {
  to.nodes += from.nodes;
  to.branches += from.branches;
  to.failures += from.failures;
  to.probes += from.probes;
  to.refuted += from.refuted;
  to.lifted += from.lifted;
  to.max_depth = std::max(to.max_depth, from.max_depth);
  to.restarts += from.restarts;
  to.root_open = std::max(to.root_open, from.root_open);
  to.state_bytes = std::max(to.state_bytes, from.state_bytes);
  to.frontier_peak = std::max(to.frontier_peak, from.frontier_peak);
  to.frontier_states += from.frontier_states;
  to.frontier_bytes = std::max(to.frontier_bytes, from.frontier_bytes);
  to.windows += from.windows;
  to.unrouted += from.unrouted;
  to.loop_cuts += from.loop_cuts;
}

// The portfolio: rounds of a bounded search (its colours scanned from another
// start each round) and a bounded frontier program, each round with twice the
// budgets of the last, so the board costs at most a small factor more than its
// better strategy alone. Distinct solutions met by unfinished rounds count.
SolveResult Portfolio(const Puzzle& puzzle, const SolveOptions& options, const detail::Limits& limits) {
  SolveStats total;
  std::vector<Solution> met;
  bool frontier_fits = true;
  SolveResult r;
  auto settle = [&](SolveResult& got) {
    AddStats(total, got.stats);
    if (got.complete) return true;
    for (const Solution& sol : got.found)
      if (std::find(met.begin(), met.end(), sol) == met.end()) met.push_back(sol);
    return options.limit <= 2 && static_cast<int>(met.size()) >= options.limit;
  };
  auto done = [&](SolveResult got, bool complete) {
    if (!complete) {
      got.complete = true;
      got.count = static_cast<int>(met.size());
      got.solutions = met;
      got.gave_up = GaveUp::kNo;
    }
    got.stats = total;
    got.found.clear();
    return got;
  };
  // Few pairs on a wide board: the frontier program's states stay few while
  // the search's tree grows, so the program goes first in each round, with a
  // larger share.
  const bool sparse = puzzle.Cells() >= 14 * puzzle.Pairs();
  // With a total budget, each call gets at most what is left of it.
  auto left = [&]() -> uint64_t {
    if (!options.total_work) return ~0ull;
    const uint64_t spent = total.Work() + total.frontier_states / std::max<uint64_t>(1, options.frontier_states_per_work);
    return spent >= options.total_work ? 0 : options.total_work - spent;
  };
  auto out_of_work = [&] {
    r.complete = false;
    r.gave_up = GaveUp::kWork;
    r.solutions.clear();
    r.found.clear();
    r.stats = total;
    return r;
  };
  // "Several" needs only two covers: find one, then look for a second near it before the race,
  // which stays for proofs of uniqueness. A light try before the first round, so that boards the
  // first round settles pay little for it, and a fuller one after each round.
  std::optional<Solution> first_cover;
  bool searched_out = false;
  // The clause search, in every round for first solutions and beside the second cover for
  // "several"; it counts up to two there (exact), so it may settle the count itself.
  detail::LinksSat clause(puzzle, limits, options.limit == 2 ? 2 : 1);
  bool clause_fits = true;
  std::optional<SolveResult> clause_settled;
  std::vector<Solution> from_clause;  // covers the clause search met
  auto clause_step = [&](uint64_t units) -> bool {
    SolveResult got = clause.Continue(units);
    AddStats(total, got.stats);
    clause_fits = got.gave_up != GaveUp::kMemory;
    for (const Solution& sol : got.complete ? got.solutions : got.found)
      if (std::find(met.begin(), met.end(), sol) == met.end()) {
        met.push_back(sol);
        from_clause.push_back(sol);
      }
    if (got.complete) {
      clause_settled = std::move(got);
      return true;
    }
    return static_cast<int>(met.size()) >= options.limit;
  };
  auto several = [&](uint64_t effort, int tries) -> bool {
    const uint64_t cells = static_cast<uint64_t>(puzzle.Cells());
    // A larger slice in the light try; in later rounds it would slow the proofs of unique boards.
    const uint64_t clause_units = (effort == 1 ? 16 : 1) * cells * effort;
    bool clause_ran = false;
    // The clause search's covers have no 2 x 2 block, where the second cover finds most of its
    // swaps and windows: any other cover met goes first, then construction's.
    for (const Solution& sol : met)
      if (!first_cover && std::find(from_clause.begin(), from_clause.end(), sol) == from_clause.end()) first_cover = sol;
    if (!first_cover) {
      // Construction first (on these boards the cheapest, and its covers have detours, which the
      // second cover turns into other covers), then the clause search, then the dive.
      r.complete = false;
      r.gave_up = GaveUp::kWork;
      for (int t = 0; t < tries && !r.complete && r.gave_up == GaveUp::kWork && left(); ++t) {
        r = detail::SolveConstruct(puzzle, limits, std::min(left(), 250 * effort), 100 + t + 4 * effort);
        AddStats(total, r.stats);
      }
      if (r.complete && r.count == 1) {
        if (std::find(met.begin(), met.end(), r.solutions[0]) == met.end()) met.push_back(r.solutions[0]);
        if (met.size() >= 2) return true;  // two checked covers
        first_cover = r.solutions[0];
      }
      if (!first_cover && !met.empty()) first_cover = met[0];
      if (!first_cover && clause_fits && left()) {
        clause_ran = true;
        if (clause_step(std::min(left(), clause_units))) return true;
      }
      if (!first_cover && !met.empty()) first_cover = met[0];
      if (!first_cover && left()) {
        r = detail::SolveDive(puzzle, limits, std::min(left(), 2 * cells * effort), effort);
        AddStats(total, r.stats);
        if (r.complete && r.count == 0) return searched_out = true;
        if (r.complete && r.count == 1) {
          if (std::find(met.begin(), met.end(), r.solutions[0]) == met.end()) met.push_back(r.solutions[0]);
          first_cover = r.solutions[0];
        }
      }
      if (!first_cover) return false;
    }
    SolveStats windows;
    const uint64_t states = std::min(left(), 16 * cells * effort);
    std::optional<Solution> second = detail::SecondCover(puzzle, *first_cover, limits, states, windows);
    AddStats(total, windows);
    if (second) {
      if (std::find(met.begin(), met.end(), *second) == met.end()) met.push_back(*second);
      return true;
    }
    // The clause search blocks each cover it finds and looks for another.
    if (!clause_ran && clause_fits && left()) return clause_step(std::min(left(), clause_units));
    return false;
  };
  auto several_found = [&] {
    if (clause_settled) return done(std::move(*clause_settled), true);
    SolveResult got;
    got.settled_by = Strategy::kDive;
    if (searched_out) return done(std::move(got), true);  // the dive searched its whole tree
    return done(std::move(got), false);
  };
  const bool count_to_two = options.limit == 2;
  // The program and the clause search go on from round to round where they stopped.
  detail::FrontierRace race(puzzle, options.limit, limits);
  bool hard_to_route = false;
  uint64_t budget = std::max<uint64_t>(1, options.auto_search_work);
  for (int round = 0;; ++round, budget *= 2) {
    // A fuller try for a second cover at the start of every later round, its budgets growing
    // with the round's (on one 14 x 14 board, trying only in the second and fourth rounds took
    // 43 s where every round took 0.9 s).
    if (count_to_two && round > 0 && several(std::min<uint64_t>(64, uint64_t{4} << round), 2)) {
      return several_found();
    }
    if (options.limit == 1) {
      // One solution: construction, four tries with the round's budget (it replaces the program
      // narrowed to a beam, which on wide boards spent seconds a round and found nothing), and the
      // clause search. Where the first try's routes have not parted (long paths hugging walls and
      // each other), construction seldom finds a cover and the clause search does: the other tries
      // give up as soon as their routes look as tangled, and in later rounds the clause search
      // goes first with the larger share and construction makes one try.
      bool stop = false, clause_done = false;
      auto clause_run = [&](uint64_t units) {
        r = clause.Continue(std::min(left(), units));
        clause_fits = r.gave_up != GaveUp::kMemory;
        clause_done = true;
      };
      if (hard_to_route && clause_fits) {
        if (!left()) return out_of_work();
        clause_run(kClauseShare * budget);
        if (settle(r)) return done(std::move(r), r.complete);
        if (r.gave_up == GaveUp::kTime) break;
      }
      for (int t = 0; t < (hard_to_route && round > 0 ? 1 : 4) && !stop; ++t) {
        if (!left()) return out_of_work();
        const bool probe = round == 0 && t == 0;
        bool tangled = false;
        r = detail::SolveConstruct(puzzle, limits, std::min(left(), std::max<uint64_t>(budget, kConstructWork)),
                                   4 * round + t, kRouteRounds, probe || hard_to_route ? kProbeShared : -1, &tangled);
        if (settle(r)) return done(std::move(r), r.complete);
        stop = r.gave_up == GaveUp::kTime || r.gave_up == GaveUp::kMemory;
        // Routes still tangled after four rounds: the clause search at once. Routes that took
        // all their rounds to fail happen on random covers too (the next try often parts them),
        // so there the clause search waits for the other tries.
        if (probe && r.stats.unrouted) hard_to_route = true;
        if (probe && tangled && !stop) {
          // On small boards the dive's restricted runs are faster still: a node a cell first.
          if (puzzle.Cells() <= kDiveFirstCells) {
            if (!left()) return out_of_work();
            r = detail::SolveDive(puzzle, limits, std::min(left(), static_cast<uint64_t>(puzzle.Cells())), 0);
            if (settle(r)) return done(std::move(r), r.complete);
            if (r.gave_up == GaveUp::kTime) break;
          }
          if (!left()) return out_of_work();
          clause_run(kClauseShare * budget);
          if (settle(r)) return done(std::move(r), r.complete);
          stop = r.gave_up == GaveUp::kTime;
        }
      }
      if (stop) break;
      if (!clause_done && clause_fits) {
        if (!left()) return out_of_work();
        clause_run(hard_to_route ? kClauseShare * budget : std::max<uint64_t>(1, budget / 4));
        if (settle(r)) return done(std::move(r), r.complete);
        if (r.gave_up == GaveUp::kTime) break;
      }
      // Then the dive, raced with them round by round: it finds what routing misses (strips, small
      // boards), and a dive that searched its whole tree proves there is no solution. Where the
      // routes do not part the clause search takes its place until late rounds.
      if (hard_to_route && round < 4) continue;
      if (!left()) return out_of_work();
      r = detail::SolveDive(puzzle, limits, std::min(left(), budget), round);
      if (settle(r)) return done(std::move(r), r.complete);
      if (r.gave_up == GaveUp::kTime) break;
    }
    // For one solution construction takes the big share: the search (and the
    // program, but on narrow sparse boards, where it is still the fastest) a
    // quarter of the round's budget. The program's states grow about threefold
    // a column, so past 17 columns its rows cost seconds.
    const bool narrow = std::min(puzzle.width, puzzle.height) <= 17;
    const bool program_first = sparse && (options.limit != 1 || narrow);
    const uint64_t share = options.limit == 1 ? std::max<uint64_t>(1, budget / 4) : budget;
    if (program_first && frontier_fits) {
      if (!left()) return out_of_work();
      uint64_t slice = std::min(left(), budget * 16);
      if (count_to_two && round == 0) {
        // An eighth of the first round, then a light try for a second cover, so that boards the
        // race settles at once pay nothing for it. (A try four times as large after half the
        // round settled no more boards and cost the unique ones a few per cent.)
        const uint64_t piece = std::max<uint64_t>(1, slice / 8);
        r = race.Continue(piece * options.frontier_states_per_work);
        if (settle(r)) return done(std::move(r), r.complete);
        if (r.gave_up == GaveUp::kTime) break;
        frontier_fits = r.gave_up != GaveUp::kMemory;
        if (several(1, 3)) return several_found();
        slice -= std::min(slice, piece);
      }
      if (frontier_fits) {
        if (!left()) return out_of_work();
        r = race.Continue(std::min(left(), slice) * options.frontier_states_per_work);
        if (settle(r)) return done(std::move(r), r.complete);
        if (r.gave_up == GaveUp::kTime) break;
        frontier_fits = r.gave_up != GaveUp::kMemory;
      }
    }
    if (!left()) return out_of_work();
    SolveOptions o = options;
    o.work_limit = std::min(left(), share);
    r = Search(puzzle, o, limits, round).Run();
    if (settle(r)) return done(std::move(r), r.complete);
    if (r.gave_up == GaveUp::kTime || r.gave_up == GaveUp::kMemory) break;
    // The race makes a whole row before it looks at its budget, which on a
    // wide board is seconds: for one solution it joins from the third round,
    // and not at all past 17 cells on the short side, where its states explode
    // (hundreds of megabytes for no cover) while construction and the dive find them.
    if (!program_first && frontier_fits && (options.limit != 1 || (round >= 2 && narrow))) {
      if (!left()) return out_of_work();
      r = race.Continue(std::min(left(), share) * options.frontier_states_per_work);
      if (settle(r)) return done(std::move(r), r.complete);
      if (r.gave_up == GaveUp::kTime) break;
      frontier_fits = r.gave_up != GaveUp::kMemory;
    }
  }
  r.stats = total;
  r.found.clear();
  return r;
}

// Construction alone: tries again with other seeds, four tries to a budget
// and the budget doubling, until one finds a cover. It proves nothing, so it
// gives up after the last try, and past a limit of one what it found is only
// reported as met.
SolveResult Construct(const Puzzle& puzzle, const SolveOptions& options, const detail::Limits& limits) {
  SolveStats total;
  SolveResult r;
  uint64_t budget = options.work_limit ? options.work_limit : kConstructWork;
  for (int seed = 0; seed < 32; ++seed) {
    if (seed && seed % 4 == 0) budget *= 2;
    r = detail::SolveConstruct(puzzle, limits, budget, seed);
    AddStats(total, r.stats);
    if (r.complete || r.gave_up == GaveUp::kTime || r.gave_up == GaveUp::kMemory || options.work_limit) break;
  }
  r.stats = total;
  if (r.complete && options.limit > 1) {
    r.found = std::move(r.solutions);
    r.solutions.clear();
    r.complete = false;
    r.gave_up = GaveUp::kWork;
  }
  return r;
}

// The dive alone: a solution, or none when it searched its whole tree. It counts no further,
// so past a limit of one what it found is only reported as met.
SolveResult DiveAlone(const Puzzle& puzzle, const SolveOptions& options, const detail::Limits& limits) {
  SolveResult r = detail::SolveDive(puzzle, limits, options.total_work, 0);
  if (r.complete && r.count == 1 && options.limit > 1) {
    r.found = std::move(r.solutions);
    r.solutions.clear();
    r.complete = false;
    r.gave_up = GaveUp::kWork;
  }
  return r;
}

}  // namespace

Verdict VerdictOf(const SolveResult& r) {
  if (!r.complete) return Verdict::kGaveUp;
  return r.count == 0 ? Verdict::kNone : r.count == 1 ? Verdict::kUnique : Verdict::kSeveral;
}

const char* VerdictName(Verdict v) {
  switch (v) {
    case Verdict::kUnique:
      return "unique";
    case Verdict::kSeveral:
      return "several";
    case Verdict::kNone:
      return "none";
    case Verdict::kGaveUp:
      return "gave up";
  }
  return "?";
}

SolveResult Solve(const Puzzle& puzzle, const SolveOptions& options) {
  if (std::string why = ValidatePuzzle(puzzle); !why.empty()) {
    SolveResult r;
    r.complete = false;
    r.gave_up = GaveUp::kBadBoard;
    r.error = std::move(why);
    return r;
  }
  const detail::Limits limits(options);
  if (options.strategy == Strategy::kConstruct) return Construct(puzzle, options, limits);
  if (options.strategy == Strategy::kDive) return DiveAlone(puzzle, options, limits);
  if (options.strategy == Strategy::kSat) return detail::SolveSat(puzzle, limits, options.total_work, options.limit);
  if (options.strategy == Strategy::kSearch || options.work_limit) return Search(puzzle, options, limits).Run();
  if (options.strategy == Strategy::kFrontier) return detail::SolveFrontier(puzzle, options.limit, limits, 0);
  return Portfolio(puzzle, options, limits);
}

}  // namespace solver
