// Today's board: made from the date by the pack's generator, the same bit for bit on every machine,
// strictly unique, on a budget of solver work rather than a clock.
#pragma once

#include <string>
#include <vector>

#include "base/result.h"
#include "model/board_code.h"
#include "model/daily.h"

namespace boards {

struct DailyBoard {
  daily::Date date;
  CodeBoard board;
  std::vector<std::vector<int32_t>> solution;  // the one cover, pair by pair from the code's first end
  std::string code;
  int checks = 0;  // uniqueness checks the generator spent (the bench reads it)
};

// Fails only if every seeded try of the date ran out of checks (none does for dates the tests pin).
Result<DailyBoard> MakeDailyBoard(const daily::Date& date);

}  // namespace boards
