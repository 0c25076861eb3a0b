// The stagegen command line: generate, solve and check.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace stagegen {

// Exit codes of `stagegen solve`.
inline constexpr int kExitUnique = 0;
inline constexpr int kExitError = 1;  // bad usage or a malformed file (any command)
inline constexpr int kExitNoSolution = 2;
inline constexpr int kExitSeveral = 3;
inline constexpr int kExitGaveUp = 4;  // a time or memory bound stopped the solver (solve and check)

// `stagegen solve` without --timeout stops after this long (exit 4), so a board too large to settle never
// runs for ever.
inline constexpr double kDefaultSolveSeconds = 60;

// Runs one command (args exclude the program name); returns the exit code. `solve_seconds` is the
// time bound of solve when no --timeout is given.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           double solve_seconds = kDefaultSolveSeconds);

}  // namespace stagegen
