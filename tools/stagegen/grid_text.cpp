// Plain grid reader with line and column in its errors.
#include "grid_text.h"

#include <array>
#include <cctype>
#include <vector>

#include "model/message_text.h"

namespace stagegen {

// Cuts the text into rows first, then checks each against the first row's width while collecting
// labels, and settles the pair order last. The first fault met ends the read, so a label without a
// partner is reported only once all rows have passed.
std::variant<Puzzle, TextError> ReadGrid(std::string_view text) {
  // Dropped before any offset is taken, so that the row offsets and the text handed to ErrorAt
  // agree.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // a UTF-8 byte-order mark
  // Rows with their start offsets; trailing blank lines are dropped.
  std::vector<std::pair<size_t, std::string_view>> rows;
  // With `<=`, an empty text, or the nothing after a final newline, still yields one empty row;
  // the trimming below drops it.
  for (size_t pos = 0; pos <= text.size();) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view row = text.substr(pos, end - pos);
    while (!row.empty() && (row.back() == '\r' || row.back() == ' ' || row.back() == '\t')) row.remove_suffix(1);
    rows.push_back({pos, row});
    pos = end + 1;
  }
  while (!rows.empty() && rows.back().second.empty()) rows.pop_back();
  if (rows.empty()) return ErrorAt(text, 0, "empty grid");

  Puzzle p;
  p.width = static_cast<int>(rows[0].second.size());
  p.height = static_cast<int>(rows.size());
  std::array<int, 128> first{}, count{};
  std::array<size_t, 128> where{};
  first.fill(-1);
  std::vector<char> order;  // labels by first appearance
  for (size_t r = 0; r < rows.size(); ++r) {
    const auto [start, row] = rows[r];
    if (static_cast<int>(row.size()) != p.width)
      return ErrorAt(text, start + std::min(row.size(), static_cast<size_t>(p.width)),
                     "row " + std::to_string(r + 1) + " has " + std::to_string(row.size()) + " cells, the first row " +
                         std::to_string(p.width));
    for (size_t c = 0; c < row.size(); ++c) {
      const unsigned char ch = static_cast<unsigned char>(row[c]);
      if (ch == '.') continue;
      // The range test also keeps `ch` a valid index into the 128-entry tables.
      if (ch >= 128 || !std::isalnum(ch))
        return ErrorAt(
            text, start + c,
            "unexpected character '" + ShownInMessage(row.substr(c, 1)) + "' (use '.', a letter or a digit)");
      const int cell = static_cast<int>(r) * p.width + static_cast<int>(c);
      if (++count[ch] > 2) return ErrorAt(text, start + c, std::string("'") + row[c] + "' appears more than twice");
      if (count[ch] == 1) {
        first[ch] = cell;
        where[ch] = start + c;
        order.push_back(static_cast<char>(ch));
      } else {
        // Pairs land here in the order they close: the row "ABBA" gives B as {1, 2} before A as
        // {0, 3}.
        p.ends.push_back({first[ch], cell});
      }
    }
  }
  for (char ch : order) {
    const unsigned char u = static_cast<unsigned char>(ch);
    if (count[u] == 1) return ErrorAt(text, where[u], std::string("'") + ch + "' appears only once");
  }
  // Pair order: by first end point in reading order.
  std::vector<std::array<int, 2>> ends;
  for (char ch : order) {
    const int f = first[static_cast<unsigned char>(ch)];
    // A cell holds one label, so exactly one pair starts at `f`; for "ABBA" this puts A's pair
    // back in front.
    for (const auto& e : p.ends)
      if (e[0] == f) ends.push_back(e);
  }
  p.ends = std::move(ends);
  return p;
}

}  // namespace stagegen
