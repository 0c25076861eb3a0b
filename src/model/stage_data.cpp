// Stage text parser: three levels of splitting, empty pieces dropped.
#include "model/stage_data.h"

#include <cctype>
#include <charconv>
#include <limits>

#include "model/message_text.h"

namespace {

std::vector<std::string_view> SplitNonEmpty(std::string_view text, std::string_view sep) {
  std::vector<std::string_view> out;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t next = text.find(sep, pos);
    if (next == std::string_view::npos) next = text.size();
    if (next > pos) out.push_back(text.substr(pos, next - pos));
    pos = next + sep.size();
  }
  return out;
}

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

bool IsBlank(std::string_view piece) {
  for (char c : piece)
    if (!IsSpace(c)) return false;
  return true;
}

[[noreturn]] void Fail(std::string_view resource, const std::string& what) {
  throw StageLoadError("stage '" + std::string(resource) + "': " + what);
}

// A signed decimal with optional white space around it; anything else is an error.
int32_t ParseInt(std::string_view piece, std::string_view resource, const std::string& where) {
  size_t b = 0, e = piece.size();
  while (b < e && IsSpace(piece[b])) ++b;
  while (e > b && IsSpace(piece[e - 1])) --e;
  std::string_view t = piece.substr(b, e - b);
  bool negative = false;
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
    negative = t[0] == '-';
    t.remove_prefix(1);
  }
  if (t.empty()) Fail(resource, where + ": '" + ShownInMessage(piece) + "' is not an integer");
  int64_t value = 0;
  auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  if (ec == std::errc::result_out_of_range) Fail(resource, where + ": '" + ShownInMessage(piece) + "' is out of range");
  if (ec != std::errc() || ptr != t.data() + t.size())
    Fail(resource, where + ": '" + ShownInMessage(piece) + "' is not an integer");
  if (negative) value = -value;
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
    Fail(resource, where + ": '" + ShownInMessage(piece) + "' is out of range");
  return static_cast<int32_t>(value);
}

}  // namespace

void CheckPlayableStage(const StageData& data, std::string_view resource) {
  const int64_t n = data.boardSize;
  if (n < 2 || n > kMaxStageSize)
    Fail(resource, "board size " + std::to_string(n) + " is outside 2.." + std::to_string(kMaxStageSize));
  if (data.lines.empty()) Fail(resource, "no solution lines");
  std::vector<int32_t> owner(static_cast<size_t>(n * n), 0);
  for (size_t k = 0; k < data.lines.size(); ++k) {
    const std::vector<int32_t>& line = data.lines[k];
    const std::string where = "line " + std::to_string(k + 1);
    if (line.size() < 2) Fail(resource, where + " has one cell: its two ends must differ");
    for (size_t i = 0; i < line.size(); ++i) {
      const int32_t cell = line[i];
      if (cell < 0 || cell >= n * n)
        Fail(resource, where + ": cell " + std::to_string(cell) + " is off the " + std::to_string(n) + " x " +
                           std::to_string(n) + " board");
      if (owner[static_cast<size_t>(cell)] != 0)
        Fail(resource, where + ": cell " + std::to_string(cell) + " is already on line " +
                           std::to_string(owner[static_cast<size_t>(cell)]));
      owner[static_cast<size_t>(cell)] = static_cast<int32_t>(k + 1);
      if (i > 0) {
        const int32_t prev = line[i - 1];
        const bool sameRow = prev / n == cell / n && (prev - cell == 1 || cell - prev == 1);
        const bool sameColumn = prev - cell == n || cell - prev == n;
        if (!sameRow && !sameColumn)
          Fail(resource,
               where + ": cells " + std::to_string(prev) + " and " + std::to_string(cell) + " are not neighbours");
      }
    }
  }
}

StageData ParseStageText(std::string_view text, std::string_view resource) {
  // Editors on some systems start a UTF-8 file with a byte-order mark.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  auto pieces = SplitNonEmpty(text, "::");
  if (pieces.size() < 2) Fail(resource, "no '::' between the header and the solution lines");
  for (size_t i = 2; i < pieces.size(); ++i) {
    if (!IsBlank(pieces[i])) Fail(resource, "text after a second '::': '" + ShownInMessage(pieces[i]) + "'");
  }
  auto header = SplitNonEmpty(pieces[0], ",");
  if (header.empty()) Fail(resource, "empty header");
  StageData data;
  data.boardSize = ParseInt(header[0], resource, "header");
  auto lines = SplitNonEmpty(pieces[1], ";");
  // A line break after a final ';' (as editors save it) is the end of the text, not a line.
  while (!lines.empty() && IsBlank(lines.back())) lines.pop_back();
  data.lines.reserve(lines.size());
  for (size_t k = 0; k < lines.size(); ++k) {
    std::vector<int32_t> line;
    for (auto entry : SplitNonEmpty(lines[k], ","))
      line.push_back(ParseInt(entry, resource, "line " + std::to_string(k + 1)));
    data.lines.push_back(std::move(line));
  }
  return data;
}

std::string StageResourceName(int32_t stage) { return "Stage/stage_" + std::to_string(stage); }
