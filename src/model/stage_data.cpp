// Stage text parser: three levels of splitting, empty pieces dropped.
#include "model/stage_data.h"

#include <cctype>
#include <charconv>
#include <limits>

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
  if (t.empty()) Fail(resource, where + ": '" + std::string(piece) + "' is not an integer");
  int64_t value = 0;
  auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  if (ec == std::errc::result_out_of_range) Fail(resource, where + ": '" + std::string(piece) + "' is out of range");
  if (ec != std::errc() || ptr != t.data() + t.size())
    Fail(resource, where + ": '" + std::string(piece) + "' is not an integer");
  if (negative) value = -value;
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
    Fail(resource, where + ": '" + std::string(piece) + "' is out of range");
  return static_cast<int32_t>(value);
}

}  // namespace

StageData ParseStageText(std::string_view text, std::string_view resource) {
  auto pieces = SplitNonEmpty(text, "::");
  if (pieces.size() < 2) Fail(resource, "no '::' between the header and the solution lines");
  auto header = SplitNonEmpty(pieces[0], ",");
  if (header.empty()) Fail(resource, "empty header");
  StageData data;
  data.boardSize = ParseInt(header[0], resource, "header");
  auto lines = SplitNonEmpty(pieces[1], ";");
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
