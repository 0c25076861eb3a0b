// Internal to the solver: a small clause-learning satisfiability solver (two watched literals,
// first-UIP learning with minimisation, VSIDS with phase saving, Luby restarts, learnt clauses
// reduced by LBD). Deterministic: its budget is work done, never time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace solver::detail {

// A literal: variable v is 2v (true) or 2v + 1 (false).
using Lit = uint32_t;
constexpr Lit PosLit(int v) { return static_cast<Lit>(2 * v); }
constexpr Lit NegLit(int v) { return static_cast<Lit>(2 * v + 1); }
constexpr Lit NotLit(Lit l) { return l ^ 1u; }
constexpr int VarOf(Lit l) { return static_cast<int>(l >> 1); }

enum class SatAnswer { kSat, kUnsat, kUnknown };

class Sat {
 public:
  // A new variable; `phase` is the value tried first until the search saves another.
  int NewVar(bool phase = false);
  int Vars() const { return static_cast<int>(assign_.size()); }
  // Room for `vars` variables and clauses of `words` words in all (a clause of n literals is
  // n + 2), so that building grows nothing.
  void Reserve(int vars, size_t words);
  // Adds a clause for good (between solves too: the search goes back to the root first).
  // False once the clauses are known unsatisfiable.
  bool AddClause(const Lit* lits, size_t n);
  bool AddClause(std::initializer_list<Lit> lits) { return AddClause(lits.begin(), lits.size()); }
  bool AddClause(const std::vector<Lit>& lits) { return AddClause(lits.data(), lits.size()); }


  // After each restart, try first the values of the longest assignment met since this was set
  // (target phases): a search for another model near the last one finds it much sooner.
  void TargetPhases() {
    target_ = true;
    best_trail_ = 0;
  }

  // Searches until a model, a proof of unsatisfiability under `assumptions` (kUnsat; Failed()
  // tells whether the assumptions were to blame), or until `work` more units are spent (kUnknown;
  // the search may go on; 0: no budget). `stop` is asked at every conflict and may end it early (kUnknown).
  template <class Stop>
  SatAnswer Solve(const std::vector<Lit>& assumptions, uint64_t work, Stop stop) {
    const uint64_t until = work ? Work() + work : ~uint64_t{0};
    return Run(assumptions, until, [](void* s) { return (*static_cast<Stop*>(s))(); }, &stop);
  }
  // After kSat: the model's value of v.
  bool Model(int v) const { return model_[v]; }
  // After kUnsat: true when the clauses alone are unsatisfiable, not just under the assumptions.
  bool Proved() const { return !ok_; }

  // One unit per conflict and one per 32 literals propagated.
  uint64_t Work() const { return conflicts_ + propagations_ / 32; }
  uint64_t Conflicts() const { return conflicts_; }
  uint64_t Propagations() const { return propagations_; }
  size_t Bytes() const;

 private:
  using CRef = uint32_t;
  static constexpr CRef kNoReason = 0xFFFFFFFFu;
  struct Watch {
    CRef clause;
    Lit blocker;
  };
  // A clause of three in the lists of all its literals, with the other two at hand: it never
  // moves and is settled without reading the clause.
  struct Ternary {
    CRef clause;
    Lit a, b;
  };

  SatAnswer Run(const std::vector<Lit>& assumptions, uint64_t until, bool (*stop)(void*), void* data);
  int8_t Value(Lit l) const {
    const int8_t v = assign_[l >> 1];
    return (l & 1) ? static_cast<int8_t>(-v) : v;
  }
  int Level() const { return static_cast<int>(trail_lim_.size()); }
  void Assign(Lit l, CRef reason);
  CRef Propagate();
  void Analyze(CRef conflict, std::vector<Lit>& learnt, int& back_level, int& lbd);
  bool Redundant(Lit l, uint32_t levels);
  void Backtrack(int level);
  CRef Store(const std::vector<Lit>& lits, bool learnt, int lbd);
  void Attach(CRef c);
  void AttachAll();
  void Reduce();
  void Bump(int v);
  void HeapInsert(int v);
  void HeapUp(int i);
  void HeapDown(int i);
  int HeapPop();
  uint32_t Size(CRef c) const { return arena_[c]; }
  Lit* Lits(CRef c) { return &arena_[c + 2]; }
  bool Learnt(CRef c) const { return arena_[c + 1] & 1; }
  // A clause of two or three may imply any of its literals; longer ones imply their first.
  uint32_t Implying(CRef c) const { return Size(c) <= 3 ? Size(c) : 1; }

  bool ok_ = true;
  // Until the first solve, clauses are only stored: then every list is sized once and filled.
  bool deferred_ = true;
  std::vector<uint32_t> arena_;  // clauses: size, flags (bit 0 learnt, bit 1 used, bit 2 dead, lbd << 3), literals
  std::vector<CRef> learnts_;
  std::vector<std::vector<Watch>> watches_;  // by literal: clauses watching its negation
  std::vector<std::vector<Watch>> binary_;   // the same for clauses of two, the blocker the other literal
  std::vector<std::vector<Ternary>> ternary_;  // by literal: clauses of three holding its negation
  // Clauses of two and three as of the last AttachAll, in one array each, by literal (the lists
  // above hold only those added since): a few allocations, not some for every literal.
  std::vector<Watch> binary_all_;
  std::vector<Ternary> ternary_all_;
  std::vector<uint32_t> binary_start_, ternary_start_;
  std::vector<int8_t> assign_;               // 1 true, -1 false, 0 unknown
  std::vector<int8_t> phase_;
  std::vector<int> level_;
  std::vector<CRef> reason_;
  std::vector<Lit> trail_;
  std::vector<int> trail_lim_;
  size_t head_ = 0;
  std::vector<double> activity_;
  double bump_ = 1;
  std::vector<int> heap_, heap_pos_;
  std::vector<uint8_t> seen_;
  std::vector<Lit> stack_, clear_, scratch_;
  std::vector<bool> model_;
  uint64_t conflicts_ = 0, propagations_ = 0;
  uint64_t restarts_ = 0, next_reduce_ = 2000, reduce_step_ = 300;
  std::vector<int8_t> best_phase_;
  size_t best_trail_ = 0;
  bool target_ = false;
  std::vector<uint64_t> level_stamp_;  // for counting a clause's levels
  uint64_t lbd_stamp_ = 0;
};

}  // namespace solver::detail
