// Internal to the solver: the search state and the propagation engine.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "solver/puzzle.h"
#include "solver/solver.h"

namespace solver::detail {

// Directions: 0 up, 1 right, 2 down, 3 left; the opposite of d is d ^ 2.
constexpr int kDirs = 4;

// One cell of a search state. An edge is ON (in a path), OFF (not), or
// unknown (neither bit set). `other` and `mask` are kept only for open cells
// (fewer ON edges than needed): `other` is the far end of the cell's chain
// of ON edges (the cell itself when it has none) and `mask` the colours the
// chain may still take.
struct Cell {
  uint64_t mask;
  int32_t other;
  uint8_t on;
  uint8_t off;
};

using State = std::vector<Cell>;

// Bits set in a 4-bit direction set (a table: no popcount instruction needed).
inline int Count4(unsigned dirs) { return (0x4332322132212110ull >> (4 * dirs)) & 0xF; }
inline int Degree(const Cell& c) { return Count4(c.on); }
inline unsigned Unknown(const Cell& c) { return ~(c.on | c.off) & 0xFu; }

// Rules that drop covers, for the dive's restricted runs only: a run under them that finds
// nothing proves nothing. kColourDegree alone is sound (see docs/solver.md, "Restricted runs").
enum Restriction : unsigned {
  kNoBlock = 1,       // no 2 x 2 block of cells on one path
  kNoTouch = 2,       // no path beside its own cells but where they are consecutive on it
  kColourDegree = 4,  // a cell keeps a colour only if enough neighbours may take it
};

class Engine {
 public:
  Engine(const Puzzle& puzzle, const SolveOptions& options);

  // Where the last failed Propagate (or SetOn) found its contradiction: a cell, or -1 when a
  // rule over a whole part of the board failed.
  int FailCell() const { return fail_at_; }
  // How many parts H had when the cut cells last ran (right after a Propagate that held, the
  // state's own: cut cells run last, and only edge changes alter H).
  int LastParts() const { return parts_; }

  // Which of the Restriction rules Propagate runs as well (none unless set).
  void SetRestrictions(unsigned r) {
    restrict_ = r;
    exact_masks_ = r & (kNoTouch | kNoBlock);
  }
  unsigned Restrictions() const { return restrict_; }

  // The root state before any propagation.
  State Initial() const;
  // Each pair's path, end to end, as a finished state's edges draw it (a path stops where a
  // state is not finished).
  Solution Paths(const State& s) const;

  // Fix an edge and queue what it touches; false on a contradiction.
  bool SetOn(State& s, int x, int d);
  void SetOff(State& s, int x, int d);

  // Runs every rule to a fixpoint; false when the state has no solution.
  bool Propagate(State& s);
  // Queues every cell (for the root).
  void QueueAll();
  // Labels the connected parts of H (see regions.cpp) in `part`, one label per
  // open cell; returns how many there are.
  int Parts(const State& s, std::vector<int>& part);

  bool Open(const State& s, int x) const { return Degree(s[x]) < need_[x]; }
  // True when x ends a chain that starts at a terminal (x may be the terminal).
  bool TerminalChain(const State& s, int x) const { return term_[x] >= 0 || term_[s[x].other] >= 0; }
  bool Complete(const State& s, int colour) const { return s[ends_[colour][0]].other == ends_[colour][1]; }

  int Neighbour(int x, int d) const { return nb_[x * kDirs + d]; }
  int Cells() const { return n_; }
  int Colours() const { return k_; }
  int End(int colour, int side) const { return ends_[colour][side]; }
  int Need(int x) const { return need_[x]; }

 private:
  void Push(int x) {
    if (!queued_[x]) {
      queued_[x] = 1;
      work_.push_back(x);
    }
  }
  void ClearQueue();
  bool Local(State& s, int x);
  // Colour floods from the chain ends of each unfinished pair.
  // `again` is set when the floods must run once more (two-sided narrowing
  // can cut a colour's own flood short).
  bool Reach(State& s, bool& changed, bool& again);
  void Flood(const State& s, int side, std::vector<uint64_t>& reach);
  // Cut cells: pockets that paths cannot enter and leave.
  bool Cuts(State& s, bool& changed);
  bool Restrict(State& s, int x, uint64_t allowed, bool& changed);
  // The Restriction rules at cell x (regions.cpp).
  bool RestrictedAt(State& s, int x);
  // Narrows the colours of x's whole chain; false when none is left.
  bool Narrow(State& s, int x, uint64_t allowed);
  // Sets mask m along a chain from c, away from prev.
  void Paint(State& s, int c, int prev, uint64_t m);

  int w_, h_, n_, k_;
  SolveOptions options_;
  uint64_t all_;
  std::vector<int32_t> nb_;
  std::vector<uint8_t> need_;
  std::vector<int8_t> term_;
  std::vector<std::array<int, 2>> ends_;

  uint64_t edge_edits_ = 0;  // counts edge changes, so rules can tell when to rerun
  unsigned restrict_ = 0;
  int fail_at_ = -1;
  int parts_ = 0;
  bool exact_masks_ = false;  // every cell's mask is its chain's, not only at chain ends
  std::vector<int> work_;
  std::vector<uint8_t> queued_;
  // Scratch for the region rules.
  std::vector<uint64_t> reach_a_, reach_b_, expand_;
  std::vector<int> fifo_;
  std::vector<uint8_t> in_fifo_;
  std::vector<int> disc_, low_, parent_, order_, iter_;
  std::vector<uint64_t> sub_xor_, sub_or_;
  std::vector<int> sub_bal_;
  std::vector<int8_t> shade_;  // +1 on the squares of one chessboard colour, -1 on the other
  std::vector<uint64_t> range_mask_;
};

}  // namespace solver::detail
