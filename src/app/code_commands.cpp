// --code-of, --daily-code and the first look at --play-code, before any window opens.
#include "code_commands.h"

#include <iostream>

#include "boards/daily_board.h"
#include "model/board_code.h"
#include "model/daily.h"
#include "state/data_controller.h"

namespace app {

// Turns a stage number or a date into a board code, and checks a code given as text, without
// starting the game. Both printing methods stop at the first step that fails, and stdout gets
// nothing but the code, so a shell can capture it.
int PrintStageCode(int stage) {
  auto text = StageDataController::GetNormalStage(stage);
  if (!text) {
    std::cerr << "tether: " << text.error() << "\n";
    return 2;
  }
  auto data = ParsePlayableStage(*text, StageResourceName(stage));
  if (!data) {
    std::cerr << "tether: " << data.error() << "\n";
    return 2;
  }
  const CodeBoard board = board_code::FromStage(*data);
  const std::string code = board_code::Encode(board);
  // Encode reports a board it cannot write as an empty string, so CheckBoard is asked for the
  // reason.
  if (code.empty()) {
    std::cerr << "tether: stage " << stage << " has no code: " << board_code::CheckBoard(board) << "\n";
    return 2;
  }
  std::cout << code << "\n";
  return 0;
}

int PrintDailyCode(const std::string& date) {
  auto d = daily::ParseDate(date);
  if (!d) {
    std::cerr << "tether: --daily-code needs a date YYYY-MM-DD from 1970 on, got '" << date << "'\n";
    return 2;
  }
  auto made = boards::MakeDailyBoard(*d);
  if (!made) {
    std::cerr << "tether: " << made.error() << "\n";
    return 2;
  }
  std::cout << made->code << "\n";
  return 0;
}

std::string CodeFault(const std::string& code) {
  auto board = board_code::Decode(code);
  // The decoded board is dropped; StartGame passes the code on as text.
  return board ? std::string() : board_code::Message(board.error());
}

}  // namespace app
