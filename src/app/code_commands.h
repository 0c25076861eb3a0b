// The command line's board-code requests: printing a stage's or a date's code, checking a code to play.
#pragma once

#include <string>

namespace app {

// Print the code on stdout and return 0; or the reason on stderr and 2.
int PrintStageCode(int stage);
int PrintDailyCode(const std::string& date);
// Empty when `code` reads as a board; otherwise the reason (the caller exits 2).
std::string CodeFault(const std::string& code);

}  // namespace app
