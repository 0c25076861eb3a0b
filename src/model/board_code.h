// Board codes: a short text for a board's size and end points that a player can read aloud, type or
// paste into a link (docs/board-codes.md). Plain C++, no engine: the game, the app and stagegen share it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "model/stage_data.h"

// A board as a code carries it: square, `ends[k]` the two end points of pair k + 1 (row-major cells).
struct CodeBoard {
  int32_t size = 0;
  std::vector<std::array<int32_t, 2>> ends;

  bool operator==(const CodeBoard&) const = default;
};

namespace board_code {

inline constexpr int kVersion = 1;
inline constexpr int32_t kMinSize = 5, kMaxSize = 25;
inline constexpr int32_t kMinPairs = 2, kMaxPairs = 16;
// The 32 symbols, Crockford's base 32: no I, L, O or U, so nothing reads as another.
inline constexpr std::string_view kAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
inline constexpr int kCheckSymbols = 3;
inline constexpr int kGroup = 5;  // symbols between the dashes of a written code

// Why a code was refused. Each kind has its own message (English here; the game translates by kind).
enum class Fault {
  kEmpty,          // nothing but blanks and dashes
  kCharacter,      // a character outside the alphabet (`character`, `position` from 1)
  kTooShort,       // fewer symbols than any board takes
  kTruncated,      // the check fails and the code is shorter than its header says
  kTooLong,        // the check fails and the code is longer than its header says
  kChecksum,       // the check fails: a symbol mistyped, swapped or missing
  kVersion,        // a sound code of a version this game does not read (`value`)
  kSize,           // a board size outside 5..25 (`value`)
  kPairs,          // a pair count outside 2..16 (`value`)
  kOffBoard,       // an end point past the last cell (`value`: the cell)
  kSharedCell,     // two end points on one cell (`value`: the cell)
};

struct Error {
  Fault fault = Fault::kEmpty;
  int value = 0;
  int position = 0;
  std::string character;  // the refused character as typed (one UTF-8 sequence)
};

// The reason in plain English, e.g. "the check does not match: a character is mistyped or missing".
std::string Message(const Error& e);
// The localisation term of a fault ("CodeFaultChecksum"); its text takes {0} = value or character.
const char* FaultTerm(Fault fault);

// Empty when `board` can have a code (size, pair count, end points on the board and apart); else why.
std::string CheckBoard(const CodeBoard& board);

// The code of a board that CheckBoard accepts, in groups of five: "1B4Q2-...". Empty for any other.
std::string Encode(const CodeBoard& board);

// Symbol values (0..31) closed by their check, ungrouped: every version ends in the same check over all
// that comes before it, so a mistyped code is caught before its version is read.
std::string WithCheck(const std::vector<int>& symbols);

// Reads a typed or pasted code: case, blanks and dashes do not matter, and O, I and L read as 0, 1, 1.
Result<CodeBoard, Error> Decode(std::string_view text);

// The code with blanks and dashes taken out and the look-alike letters mapped: the same board always
// gives the same key, whichever way it was typed. Only for a code that decodes.
std::string Canonical(std::string_view text);

// A written code in lines of `groups` groups each, broken after a dash, for a screen that cannot fit
// it on one line.
std::string Wrapped(std::string_view code, int groups = 4);

// A stage's board (its lines' end points) and a code board as a stage whose lines are `paths` when
// given (the solver's solution), or each pair's two end points alone.
CodeBoard FromStage(const StageData& stage);
StageData ToStage(const CodeBoard& board, const std::vector<std::vector<int32_t>>& paths = {});

}  // namespace board_code
