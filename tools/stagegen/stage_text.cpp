// Stage text writer and position-aware reader.
#include "stage_text.h"

#include <cctype>
#include <charconv>

#include "model/message_text.h"
#include "model/stage_data.h"

namespace stagegen {

// Writes a stage as text and reads such text back, keeping track of where each piece stood so that
// errors can point at it. Reading narrows in steps: the text is cut at "::", the header at commas,
// and the body at ";" and then commas, with each number going through ReadInt. The first failure
// ends the read and returns a TextError instead of a stage. CheckStageShape is a separate pass
// that tests whether the parsed lines cover the board.
std::string FormatStage(int size, const Solution& solution) {
  return FormatStageText(size, solution.paths, kPackVersion) + "\n";
}

namespace {

struct Piece {
  size_t begin, end;  // offsets into the whole text
};

// Non-empty pieces of [b, e) split on `sep`, as the game's loader splits.
std::vector<Piece> Split(std::string_view text, size_t b, size_t e, std::string_view sep) {
  std::vector<Piece> out;
  size_t pos = b;
  // Reaching the end sets pos past e, because sep is not empty, and that ends the loop. Empty
  // pieces are dropped, so "0,1;;2,3" split on ";" gives two pieces, not three.
  while (pos <= e) {
    size_t next = text.substr(0, e).find(sep, pos);
    if (next == std::string_view::npos) next = e;
    if (next > pos) out.push_back({pos, next});
    pos = next + sep.size();
  }
  return out;
}

// The cast matters: std::isspace is undefined for a negative char, which bytes above 127 can be.
bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

bool IsBlank(std::string_view text, Piece p) {
  for (size_t i = p.begin; i < p.end; ++i)
    if (!IsSpace(text[i])) return false;
  return true;
}

std::string Shown(std::string_view text, Piece p) { return ShownInMessage(text.substr(p.begin, p.end - p.begin)); }

// A signed decimal with optional white space around it.
bool ReadInt(std::string_view text, Piece p, long long& value, TextError& error) {
  size_t b = p.begin, e = p.end;
  while (b < e && IsSpace(text[b])) ++b;
  while (e > b && IsSpace(text[e - 1])) --e;
  const size_t start = b;
  // std::from_chars rejects a leading '+', so the sign is stepped over here and applied at the
  // end. A second sign, as in "+-5", fails the digit check.
  if (b < e && (text[b] == '+' || text[b] == '-')) ++b;
  const std::string shown = Shown(text, p);
  if (b == e) {
    error = ErrorAt(text, start == e ? p.begin : start, "'" + shown + "' is not an integer");
    return false;
  }
  for (size_t i = b; i < e; ++i)
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
      error = ErrorAt(text, i, "'" + shown + "' is not an integer");
      return false;
    }
  auto [ptr, ec] = std::from_chars(text.data() + b, text.data() + e, value);
  (void)ptr;
  // The magnitude is tested before the sign is applied, so the range is symmetric: -2147483648 is
  // refused too.
  if (ec != std::errc() || value > 2147483647ll) {
    error = ErrorAt(text, start, "'" + shown + "' is out of range");
    return false;
  }
  if (text[start] == '-') value = -value;
  return true;
}

}  // namespace

std::variant<StageText, TextError> ReadStageText(std::string_view text) {
  // Editors on some systems start a UTF-8 file with a byte-order mark.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  const auto parts = Split(text, 0, text.size(), "::");
  if (parts.size() < 2) return ErrorAt(text, text.size(), "no '::' between the header and the solution lines");
  // Blank pieces are let through, so a closing "::" followed by a line break is accepted.
  for (size_t i = 2; i < parts.size(); ++i)
    if (!IsBlank(text, parts[i]))
      return ErrorAt(text, parts[i].begin, "text after a second '::': '" + Shown(text, parts[i]) + "'");
  TextError error;
  StageText stage;
  const auto header = Split(text, parts[0].begin, parts[0].end, ",");
  if (header.empty()) return ErrorAt(text, parts[0].begin, "empty header");
  long long v = 0;
  if (!ReadInt(text, header[0], v, error)) return error;
  if (v < 1 || v > 256) return ErrorAt(text, header[0].begin, "board size " + std::to_string(v) + " is not in 1..256");
  stage.size = static_cast<int>(v);
  // Taken now because v is reused for the entries below. Size 5 gives 25 cells, so entries run
  // from 0 to 24.
  const long long cells = static_cast<long long>(v) * v;
  std::vector<Piece> lines = Split(text, parts[1].begin, parts[1].end, ";");
  // A line break after a final ';' (as editors save it) ends the text; it is not a line.
  while (!lines.empty() && IsBlank(text, lines.back())) lines.pop_back();
  for (const Piece& line : lines) {
    std::vector<int> entries;
    for (const Piece& entry : Split(text, line.begin, line.end, ",")) {
      if (!ReadInt(text, entry, v, error)) return error;
      if (v < 0 || v >= cells)
        return ErrorAt(text, entry.begin,
                       "cell " + std::to_string(v) + " is off the board (0.." + std::to_string(cells - 1) + ")");
      entries.push_back(static_cast<int>(v));
    }
    stage.lines.push_back(std::move(entries));
    // Stores only a position, with no message; line_at[k] belongs to lines[k], so both must grow
    // together.
    stage.line_at.push_back(ErrorAt(text, line.begin, ""));
  }
  return stage;
}

// Returns the first problem found, or an empty string when the lines cover every cell exactly
// once.
std::string CheckStageShape(const StageText& stage, int max_pairs) {
  const int n = stage.size;
  if (n < 1 || n > 256) return "board size " + std::to_string(n) + " is not in 1..256";
  if (static_cast<int>(stage.lines.size()) > max_pairs)
    return std::to_string(stage.lines.size()) + " lines, more than the " + std::to_string(max_pairs) + " colours";
  if (stage.lines.empty()) return "no solution lines";
  std::vector<int> owner(n * n, -1);
  for (size_t k = 0; k < stage.lines.size(); ++k) {
    const auto& line = stage.lines[k];
    const std::string name = "line " + std::to_string(k + 1);
    if (line.size() < 3) return name + " has fewer than three cells";
    for (size_t i = 0; i < line.size(); ++i) {
      const int c = line[i];
      // Must come before owner[c] is read, since c is used as an index.
      if (c < 0 || c >= n * n) return name + " has cell " + std::to_string(c) + " off the board";
      if (owner[c] >= 0)
        return "cell " + std::to_string(c) + " is on lines " + std::to_string(owner[c] + 1) + " and " +
               std::to_string(k + 1);
      owner[c] = static_cast<int>(k);
      if (i > 0) {
        const int p = line[i - 1];
        if (!AreNeighbours(p, c, n))
          return name + " steps from cell " + std::to_string(p) + " to " + std::to_string(c) +
                 ", which are not neighbours";
      }
    }
  }
  for (int c = 0; c < n * n; ++c)
    if (owner[c] < 0) return "cell " + std::to_string(c) + " is on no line";
  return {};
}

}  // namespace stagegen
