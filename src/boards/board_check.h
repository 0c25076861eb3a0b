// The solver's verdict on a board a player typed, pasted or built, within a budget of work that is
// the same on every machine. Plain C++ on the caller's thread: the game runs it as background work.
#pragma once

#include <cstdint>
#include <vector>

#include "model/board_code.h"

namespace boards {

enum class Verdict { kUnique, kSeveral, kNone, kUndecided };

struct Checked {
  Verdict verdict = Verdict::kUndecided;
  // A full cover when one was found (unique or several), pair by pair from the code's first end; else
  // empty. Hints run along it.
  std::vector<std::vector<int32_t>> solution;
  uint64_t work = 0;  // what the solver spent
};

// The work a check of a typed code may take: a few seconds on a slow phone at most.
inline constexpr uint64_t kCodeWork = 2'000'000;
// The editor's check after each change: within 100 ms on one core up to 10 x 10; larger boards cost
// more per unit of work, so they get less of it and say "too hard to decide" sooner.
constexpr uint64_t EditorWork(int32_t size) { return size <= 10 ? 60'000 : 25'000; }

// Counts the board's covers up to two. A board CheckBoard refuses is never passed here.
Checked Check(const CodeBoard& board, uint64_t work);

const char* VerdictName(Verdict v);  // unique, several, none, undecided

// The stage the game builds for a checked board: its lines are the solution when there is one, the
// bare pairs of ends otherwise (the model needs only the ends; hints then have nothing to show).
StageData StageOf(const CodeBoard& board, const Checked& checked);

}  // namespace boards
