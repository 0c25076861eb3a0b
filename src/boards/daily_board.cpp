// The daily board from its date's seed: a few seeded tries of the generator, each on a fixed budget.
#include "boards/daily_board.h"

#include "solver/generator.h"

namespace boards {

namespace {
// Each try is bounded by its checks times their work, so the whole is bounded on every machine.
constexpr int kTries = 6;
constexpr int kChecks = 600;
constexpr uint64_t kCheckWork = 3000;
}  // namespace

Result<DailyBoard> MakeDailyBoard(const daily::Date& date) {
  solver::GenParams params;
  params.size = daily::SizeOn(date);
  params.pairs = daily::PairsOn(date);
  params.max_pairs = params.pairs;
  params.check_work = kCheckWork;
  params.checks = kChecks;
  params.attempts = 1;
  int spent = 0;
  for (int t = 0; t < kTries; ++t) {
    solver::Rng rng(daily::SeedOf(date) + static_cast<uint64_t>(t));
    auto made = solver::Generate(rng, params);
    if (!made) {
      spent += kChecks;
      continue;
    }
    const solver::Solution tidy = solver::Tidy(made->solution);
    DailyBoard out;
    out.date = date;
    out.board.size = params.size;
    for (const auto& path : tidy.paths) {
      out.board.ends.push_back({path.front(), path.back()});
      out.solution.emplace_back(path.begin(), path.end());
    }
    out.code = board_code::Encode(out.board);
    out.checks = spent + made->checks;
    return out;
  }
  return Result<DailyBoard>::Fail("no daily board for " + daily::DateText(date) + " within its budget");
}

}  // namespace boards
