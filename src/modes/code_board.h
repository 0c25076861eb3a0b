// Boards that come from a code rather than the pack: opening one in the "Game" scene, its title, and
// what its clear records (its own stars and best time; the daily board's day). The pack's progress and
// last_cleared_stage are never touched.
#pragma once

#include <string>

#include "boards/board_check.h"
#include "model/board_code.h"
#include "modes/stage_result.h"
#include "state/code_progress.h"

namespace eng {
class Text;
}

namespace code_board {

// The board on screen is a code board (Static::codePlay set, no stage number).
bool Playing();

// Puts the board in Static (stageData along the solver's solution, codePlay) for the "Game" scene.
// False for a board with no solution: there is nothing to play.
bool Prepare(const CodeBoard& board, const boards::Checked& checked, CodePlay play);
// Prepare, then the fade to "Game".
bool Open(const CodeBoard& board, const boards::Checked& checked, CodePlay play);

// "Daily board", "My board" or "Board code", in the current language.
std::string Title(const CodePlay& play);
void BindTitle(eng::Text* text, const std::string& fontTerm);
// The note under the title: the daily board's date, "Several solutions: any full cover clears it", or empty.
std::string Note(const CodePlay& play);

// Records the clear of the code board on screen: stars and best time under its code when better, the
// daily board's day; flushed before it returns. `stage` of the result is 0.
stage_result::Recorded RecordClear(int32_t moves, int32_t pairs, float playtime);

// Where leaving play goes: the editor for a board made there, the map otherwise.
const char* ReturnScene();

// The verdict's term ("VerdictUnique", ...).
const char* VerdictTerm(boards::Verdict v);

}  // namespace code_board
