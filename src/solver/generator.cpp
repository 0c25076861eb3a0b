// Stage generation: split to uniqueness, then join and reshape while unique.
#include "solver/generator.h"

#include <algorithm>

#include "solver/cover.h"
#include "solver/frontier.h"
#include "solver/moves.h"
#include "solver/solver.h"

namespace solver {

namespace {

constexpr size_t kSolverColours = 64;

template <class T>
void Shuffle(Rng& rng, std::vector<T>& v) {
  for (size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[rng.Below(static_cast<uint32_t>(i))]);
}

class Attempt {
 public:
  Attempt(Rng& rng, const GenParams& p) : rng_(rng), p_(p) {}

  std::optional<Solution> Run() {
    std::optional<Solution> start;
    for (int i = 0; i < 50 && !start && checks_ < p_.checks; ++i) start = UniqueStart();
    if (!start) return std::nullopt;
    Solution s = std::move(*start);
    while (static_cast<int>(s.paths.size()) > p_.pairs && checks_ < p_.checks) {
      if (!Step(s, JoinMoves(p_.size, s)) && !Step(s, ReshapeMoves(p_.size, s))) break;
    }
    if (static_cast<int>(s.paths.size()) > p_.max_pairs) return std::nullopt;
    return s;
  }

  int checks() const { return checks_; }

 private:
  // A random cover of short paths, split until it is the only solution of its
  // end points: each split rules out the alternative just found.
  std::optional<Solution> UniqueStart() {
    // Short walks, but not so short that the solver's 64 colours run out.
    const int walk = p_.start_walk ? p_.start_walk : std::max(4, p_.size * p_.size / 40);
    std::optional<Solution> s = RandomCover(rng_, {p_.size, p_.size, p_.size * p_.size, 3, walk, 80});
    if (!s || HasParallelRun(p_.size, p_.size, *s)) return std::nullopt;
    for (;;) {
      Solution other;
      const int verdict = Check(*s, &other);
      if (verdict == 1) return s;
      if (verdict != 2 || !SplitAgainst(rng_, *s, other)) return std::nullopt;
    }
  }

  // 1 when `s` is proved the only solution, 2 when another is found (stored
  // in `other`), 0 when the check ran out of work.
  int Check(const Solution& s, Solution* other) {
    if (s.paths.size() > kSolverColours || HasParallelRun(p_.size, p_.size, s)) return 0;
    ++checks_;
    SolveOptions o;
    if (p_.any_strategy && !p_.check_states) {
      o.time_limit = p_.check_seconds;
    } else {
      o.strategy = Strategy::kSearch;
      o.work_limit = p_.check_work;
    }
    const Solution tidy = Tidy(s);
    const Puzzle puzzle = PuzzleOf(p_.size, p_.size, tidy);
    SolveResult r = Solve(puzzle, o);
    if (!r.complete && p_.any_strategy && p_.check_states) {
      // Sparse boards: the search rarely settles them, the program does.
      // One sweep, not the race: the race costs up to four times its best
      // sweep's states, and most candidates fail.
      r = detail::SolveFrontier(puzzle, 2, detail::Limits(SolveOptions{}), p_.check_states, 0, 0, other != nullptr);
    }
    if (!r.complete) return 0;
    if (r.count == 1) return 1;
    if (other) *other = r.solutions[0] == tidy ? r.solutions[1] : r.solutions[0];
    return 2;
  }

  // True when some window around the cells where `m` differs from `s` has a
  // second cover of the pieces of m's paths inside it, with the rest of m
  // fixed: each piece keeps its two end cells, so the pieces still chain into
  // the same paths and m's end points have another solution. Cheap next to a
  // proof over the whole board, and most candidates that lose uniqueness do
  // so near the change.
  bool LocalAlternative(const Solution& s, const Solution& m) const {
    const int n = p_.size;
    std::vector<char> was_end(n * n, 0);
    for (const auto& path : s.paths) was_end[path.front()] = was_end[path.back()] = 1;
    int centre = -1;
    for (const auto& path : m.paths)
      for (int e : {path.front(), path.back()}) was_end[e] = 0;
    for (int c = 0; c < n * n && centre < 0; ++c)
      if (was_end[c]) centre = c;
    if (centre < 0) return false;
    for (int side : {6, 8, 10}) {
      if (side >= n) break;
      const int r0 = std::clamp(centre / n - side / 2, 0, n - side), c0 = std::clamp(centre % n - side / 2, 0, n - side);
      auto inside = [&](int cell) {
        return cell / n >= r0 && cell / n < r0 + side && cell % n >= c0 && cell % n < c0 + side;
      };
      Puzzle sub;
      sub.width = sub.height = side;
      bool ok = true;
      for (const auto& path : m.paths) {
        for (size_t i = 0; i < path.size() && ok; ++i) {
          if (!inside(path[i]) || (i > 0 && inside(path[i - 1]))) continue;
          size_t j = i;
          while (j + 1 < path.size() && inside(path[j + 1])) ++j;
          if (j == i) ok = false;  // a piece of one cell cannot be a pair
          auto local = [&](int cell) { return (cell / n - r0) * side + cell % n - c0; };
          sub.ends.push_back({local(path[i]), local(path[j])});
        }
      }
      if (!ok || sub.ends.size() > kSolverColours) continue;
      // A budget of states rather than the clock, so runs repeat exactly.
      const SolveResult r = detail::SolveFrontier(sub, 2, detail::Limits(SolveOptions{}), 200000, 0, 0, false);
      if (r.complete && r.count >= 2) return true;
    }
    return false;
  }

  // Takes the first move (in random order) that keeps the cover unique.
  bool Step(Solution& s, std::vector<Solution> moves) {
    Shuffle(rng_, moves);
    for (auto& m : moves) {
      if (checks_ >= p_.checks) return false;
      if (p_.check_states && LocalAlternative(s, m)) continue;
      if (Check(m, nullptr) == 1) {
        s = std::move(m);
        return true;
      }
    }
    return false;
  }

  Rng& rng_;
  const GenParams& p_;
  int checks_ = 0;
};

}  // namespace

std::optional<Generated> Generate(Rng& rng, const GenParams& params) {
  Generated g;
  for (int a = 0; a < params.attempts; ++a) {
    Attempt attempt(rng, params);
    std::optional<Solution> s = attempt.Run();
    g.checks += attempt.checks();
    if (s) {
      g.solution = Tidy(std::move(*s));
      return g;
    }
  }
  return std::nullopt;
}

}  // namespace solver
