// Stage text parser: three levels of splitting, empty pieces dropped.
#include "model/stage_data.h"

#include <cctype>
#include <charconv>
#include <limits>

#include "model/message_text.h"

namespace {

// Turns a stage text into a StageData record, checks that a record can be played, and writes a
// board and its lines back as text. Parsing cuts the text at "::", then the solution part at ";",
// then each line at ",", and hands the numbers to ParseInt. The first fault stops the work and
// goes up to the caller as a message built by Fault. Parsing looks at syntax only: board range,
// cell range, overlaps and adjacency are left to CheckPlayableStage, which ParsePlayableStage runs
// second.
std::vector<std::string_view> SplitNonEmpty(std::string_view text, std::string_view sep) {
  std::vector<std::string_view> out;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t next = text.find(sep, pos);
    // With no separator left, the rest of the text is the last piece; `pos` then lands past
    // text.size() and ends the loop.
    if (next == std::string_view::npos) next = text.size();
    if (next > pos) out.push_back(text.substr(pos, next - pos));
    pos = next + sep.size();
  }
  return out;
}

// The cast matters: std::isspace is undefined for a negative char, which a UTF-8 byte can be where
// char is signed.
bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

bool IsBlank(std::string_view piece) {
  for (char c : piece)
    if (!IsSpace(c)) return false;
  return true;
}

std::string Fault(std::string_view resource, const std::string& what) {
  return "stage '" + std::string(resource) + "': " + what;
}

// A signed decimal with optional white space around it; anything else is an error (`fault` set).
bool ParseInt(std::string_view piece, std::string_view resource, const std::string& where, int32_t& out,
              std::string& fault) {
  size_t b = 0, e = piece.size();
  while (b < e && IsSpace(piece[b])) ++b;
  while (e > b && IsSpace(piece[e - 1])) --e;
  std::string_view t = piece.substr(b, e - b);
  bool negative = false;
  // std::from_chars does not accept a leading '+', so the sign is taken off before the digits are
  // read.
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
    negative = t[0] == '-';
    t.remove_prefix(1);
  }
  const auto fail = [&](const char* why) {
    fault = Fault(resource, where + ": '" + ShownInMessage(piece) + "' " + why);
    return false;
  };
  if (t.empty()) return fail("is not an integer");
  int64_t value = 0;
  auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  if (ec == std::errc::result_out_of_range) return fail("is out of range");
  // `ptr` must reach the end, or "12x" would pass as 12.
  if (ec != std::errc() || ptr != t.data() + t.size()) return fail("is not an integer");
  if (negative) value = -value;
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
    return fail("is out of range");
  // `out` is written on success only; after a failure it keeps its old value.
  out = static_cast<int32_t>(value);
  return true;
}

}  // namespace

std::string CheckPlayableStage(const StageData& data, std::string_view resource) {
  const int64_t n = data.boardSize;
  // This range check has to come before n * n sizes the table below; at the limit of 64 the table
  // holds 4096 entries.
  if (n < 2 || n > kMaxStageSize)
    return Fault(resource, "board size " + std::to_string(n) + " is outside 2.." + std::to_string(kMaxStageSize));
  if (data.lines.empty()) return Fault(resource, "no solution lines");
  // One entry per cell: 0 while the cell is free, otherwise the 1-based number of the line that
  // took it, so the first line is told apart from "free".
  std::vector<int32_t> owner(static_cast<size_t>(n * n), 0);
  for (size_t k = 0; k < data.lines.size(); ++k) {
    const std::vector<int32_t>& line = data.lines[k];
    const std::string where = "line " + std::to_string(k + 1);
    if (line.size() < 2) return Fault(resource, where + " has one cell: its two ends must differ");
    for (size_t i = 0; i < line.size(); ++i) {
      const int32_t cell = line[i];
      if (cell < 0 || cell >= n * n)
        return Fault(resource, where + ": cell " + std::to_string(cell) + " is off the " + std::to_string(n) + " x " +
                                   std::to_string(n) + " board");
      // Catches a cell shared by two lines and a line that crosses itself, since a line's own
      // earlier cells are marked too. With at least two cells per line, this also makes the ends
      // distinct.
      if (owner[static_cast<size_t>(cell)] != 0)
        return Fault(resource, where + ": cell " + std::to_string(cell) + " is already on line " +
                                   std::to_string(owner[static_cast<size_t>(cell)]));
      owner[static_cast<size_t>(cell)] = static_cast<int32_t>(k + 1);
      if (i > 0) {
        const int32_t prev = line[i - 1];
        // Index distance alone is not enough: on a 5-wide board cells 4 and 5 differ by 1 but lie
        // in rows 0 and 1, so they are refused, while 4 and 9 share an edge.
        if (!AreNeighbours(prev, cell, static_cast<int32_t>(n)))
          return Fault(resource, where + ": cells " + std::to_string(prev) + " and " + std::to_string(cell) +
                                     " are not neighbours");
      }
    }
  }
  return {};
}

StageDataResult ParseStageText(std::string_view text, std::string_view resource) {
  // Editors on some systems start a UTF-8 file with a byte-order mark.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  // Empty pieces vanish, so "5::" yields one piece and fails below, while "5:: " yields two and
  // parses to a record with no lines, which CheckPlayableStage refuses.
  auto pieces = SplitNonEmpty(text, "::");
  if (pieces.size() < 2)
    return StageDataResult::Fail(Fault(resource, "no '::' between the header and the solution lines"));
  for (size_t i = 2; i < pieces.size(); ++i) {
    if (!IsBlank(pieces[i]))
      return StageDataResult::Fail(Fault(resource, "text after a second '::': '" + ShownInMessage(pieces[i]) + "'"));
  }
  // Only the first header field is read, as the board size; later fields are ignored.
  auto header = SplitNonEmpty(pieces[0], ",");
  if (header.empty()) return StageDataResult::Fail(Fault(resource, "empty header"));
  StageData data;
  std::string fault;
  if (!ParseInt(header[0], resource, "header", data.boardSize, fault)) return StageDataResult::Fail(std::move(fault));
  auto lines = SplitNonEmpty(pieces[1], ";");
  // A line break after a final ';' (as editors save it) is the end of the text, not a line.
  while (!lines.empty() && IsBlank(lines.back())) lines.pop_back();
  data.lines.reserve(lines.size());
  for (size_t k = 0; k < lines.size(); ++k) {
    std::vector<int32_t> line;
    const std::string where = "line " + std::to_string(k + 1);
    for (auto entry : SplitNonEmpty(lines[k], ",")) {
      int32_t value = 0;
      if (!ParseInt(entry, resource, where, value, fault)) return StageDataResult::Fail(std::move(fault));
      line.push_back(value);
    }
    data.lines.push_back(std::move(line));
  }
  // `stage` keeps its default 0, because the text carries no stage number.
  return data;
}

StageDataResult ParsePlayableStage(std::string_view text, std::string_view resource) {
  StageDataResult parsed = ParseStageText(text, resource);
  if (!parsed) return parsed;
  if (std::string fault = CheckPlayableStage(*parsed, resource); !fault.empty())
    return StageDataResult::Fail(std::move(fault));
  return parsed;
}

std::string StageResourceName(int32_t stage) { return "Stage/stage_" + std::to_string(stage); }

// Checks nothing it is given. Board 5, tail "2" and lines {0,1} and {5,6} give "5,2::0,1;5,6";
// with no lines the result is "5::", which ParseStageText refuses.
std::string FormatStageText(int32_t boardSize, const std::vector<std::vector<int32_t>>& lines,
                            std::string_view headerTail) {
  std::string out = std::to_string(boardSize);
  if (!headerTail.empty()) out.append(1, ',').append(headerTail);
  out += "::";
  for (size_t k = 0; k < lines.size(); ++k) {
    if (k) out += ';';
    for (size_t i = 0; i < lines[k].size(); ++i) {
      if (i) out += ',';
      out += std::to_string(lines[k][i]);
    }
  }
  return out;
}
