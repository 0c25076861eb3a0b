// Board codes: bits of the size and end points in base 32, closed by a 15-bit check.
#include "model/board_code.h"

#include <algorithm>

namespace board_code {

namespace {

// Both fields hold offsets from their minimum. Five bits reach size 36 and four bits reach 17
// pairs, both past the limits, so Decode has to range-check what it reads.
constexpr int kSizeBits = 5, kPairBits = 4;
constexpr uint32_t kCrcPoly = 0x4599;  // CRC-15/CAN: every burst of up to 15 bits is caught

// Bits a cell index takes on a board of `size`: enough for size * size - 1.
int CellBits(int32_t size) {
  // Size 5 has 25 cells and takes 5 bits; size 25 has 625 and takes 10.
  int bits = 1;
  while ((1 << bits) < size * size) ++bits;
  return bits;
}

// Counts the version symbol, the payload rounded up to whole symbols, and the check. Size 5 with 2
// pairs has 9 + 20 = 29 bits, so 1 + 6 + 3 = 10 symbols. It must agree with the fields Encode
// puts, or Decode would refuse sound codes by length.
int SymbolsFor(int32_t size, int pairs) {
  const int bits = kSizeBits + kPairBits + 2 * pairs * CellBits(size);
  return 1 + (bits + 4) / 5 + kCheckSymbols;
}

// Feeds the low five bits of each symbol, highest first, through a 15-bit shift register that
// starts at zero. The register's width is what lets the check fill exactly three symbols.
uint32_t Crc(const std::vector<int>& symbols, size_t count) {
  uint32_t crc = 0;
  for (size_t i = 0; i < count; ++i)
    for (int b = 4; b >= 0; --b) {
      const uint32_t in = (static_cast<uint32_t>(symbols[i]) >> b) & 1u;
      const uint32_t top = (crc >> 14) & 1u;
      crc = (crc << 1) & 0x7FFF;
      if (top ^ in) crc ^= kCrcPoly;
    }
  return crc;
}

int ValueOf(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (c == 'O') c = '0';
  if (c == 'I' || c == 'L') c = '1';
  const size_t at = kAlphabet.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

bool Skipped(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '-'; }

// Packs values highest bit first, across symbol borders. A fill of 0 means the next bit opens a
// new symbol, which is why Encode can push the version symbol directly and start the payload
// behind it.
struct Bits {
  std::vector<int> symbols;
  int fill = 0;  // bits used in the last symbol
  void Put(uint32_t value, int bits) {
    for (int b = bits - 1; b >= 0; --b) {
      if (fill == 0) symbols.push_back(0);
      // The first bit of a symbol has weight 16 and the fifth weight 1; bits not yet written stay
      // zero and become the padding.
      symbols.back() |= static_cast<int>((value >> b) & 1u) << (4 - fill);
      fill = (fill + 1) % 5;
    }
  }
};

// Mirrors Bits, taking bits in the order Put wrote them. It keeps a reference, so the symbol
// vector must outlive it.
struct Reader {
  const std::vector<int>& symbols;
  size_t end;      // symbols past this are not payload
  size_t at = 1;   // symbol 0 is the version
  int used = 0;
  uint32_t Get(int bits) {
    uint32_t v = 0;
    for (int i = 0; i < bits; ++i) {
      // Reading past the payload yields zeros instead of check symbols or an index out of range.
      const int s = at < end ? symbols[at] : 0;
      v = (v << 1) | static_cast<uint32_t>((s >> (4 - used)) & 1);
      if (++used == 5) {
        used = 0;
        ++at;
      }
    }
    return v;
  }
};

Result<std::vector<int>, Error> Symbols(std::string_view text) {
  std::vector<int> out;
  int position = 0;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte gives the UTF-8 length, so a refused character is reported whole and position
    // counts characters, not bytes. A stray continuation byte counts as one character.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    // A sequence cut off by the end of the text must not run past it.
    len = std::min(len, text.size() - i);
    ++position;
    if (len == 1 && Skipped(text[i])) {
      ++i;
      continue;
    }
    const int v = len == 1 ? ValueOf(text[i]) : -1;
    if (v < 0) {
      std::string shown(text.substr(i, len));
      // A control character would garble the message line; name it by its number instead.
      if (len == 1 && (c < 0x20 || c == 0x7F)) shown = "\\x" + std::string(1, "0123456789ABCDEF"[c >> 4]) +
                                                       std::string(1, "0123456789ABCDEF"[c & 15]);
      return Result<std::vector<int>, Error>::Fail({Fault::kCharacter, 0, position, shown});
    }
    out.push_back(v);
    i += len;
  }
  return out;
}

Result<CodeBoard, Error> Fail(Fault f, int value = 0) { return Result<CodeBoard, Error>::Fail({f, value, 0, {}}); }

}  // namespace

std::string Message(const Error& e) {
  switch (e.fault) {
    case Fault::kEmpty: return "the code is empty";
    case Fault::kCharacter:
      return "the code has '" + e.character + "' at character " + std::to_string(e.position) +
             ", which no board code uses (only 0-9 and A-Z without I, L, O, U)";
    case Fault::kTooShort: return "the code is too short to be a board code";
    case Fault::kTruncated: return "the code is cut short: characters are missing at its end";
    case Fault::kTooLong: return "the code is too long: it has characters past its end";
    case Fault::kChecksum: return "the check does not match: a character is mistyped, swapped or missing";
    case Fault::kVersion:
      return "the code is of version " + std::to_string(e.value) + ", which this game does not read";
    case Fault::kSize: return "the board size " + std::to_string(e.value) + " is outside 5 to 25";
    case Fault::kPairs: return "the board has " + std::to_string(e.value) + " pairs; a board takes 2 to 16";
    case Fault::kOffBoard: return "an end point lies off the board (cell " + std::to_string(e.value) + ")";
    case Fault::kSharedCell: return "two end points lie on one cell (cell " + std::to_string(e.value) + ")";
  }
  return "the code cannot be read";
}

// Several faults share a term, so the translated text is coarser than Message; the four board
// faults all give CodeFaultBoard.
const char* FaultTerm(Fault fault) {
  switch (fault) {
    case Fault::kEmpty: return "CodeFaultEmpty";
    case Fault::kCharacter: return "CodeFaultCharacter";
    case Fault::kTooShort:
    case Fault::kTruncated: return "CodeFaultShort";
    case Fault::kTooLong: return "CodeFaultLong";
    case Fault::kChecksum: return "CodeFaultChecksum";
    case Fault::kVersion: return "CodeFaultVersion";
    case Fault::kSize:
    case Fault::kPairs:
    case Fault::kOffBoard:
    case Fault::kSharedCell: return "CodeFaultBoard";
  }
  return "CodeFaultChecksum";
}

std::string CheckBoard(const CodeBoard& board) {
  // The size is checked before it is squared and used to allocate the table below.
  if (board.size < kMinSize || board.size > kMaxSize)
    return Message({Fault::kSize, board.size, 0, {}});
  const int pairs = static_cast<int>(board.ends.size());
  if (pairs < kMinPairs || pairs > kMaxPairs) return Message({Fault::kPairs, pairs, 0, {}});
  std::vector<uint8_t> used(static_cast<size_t>(board.size * board.size), 0);
  for (const auto& pair : board.ends)
    for (int32_t cell : pair) {
      if (cell < 0 || cell >= board.size * board.size) return Message({Fault::kOffBoard, cell, 0, {}});
      // The old count is tested and then raised, so the second visit to a cell fails, even when
      // both visits come from the same pair.
      if (used[static_cast<size_t>(cell)]++) return Message({Fault::kSharedCell, cell, 0, {}});
    }
  return {};
}

std::string Encode(const CodeBoard& board) {
  if (!CheckBoard(board).empty()) return {};
  Bits bits;
  bits.symbols.push_back(kVersion);
  // Size 5 is stored as 0 and size 25 as 20; Decode adds the minimum back.
  bits.Put(static_cast<uint32_t>(board.size - kMinSize), kSizeBits);
  bits.Put(static_cast<uint32_t>(board.ends.size() - kMinPairs), kPairBits);
  const int cb = CellBits(board.size);
  for (const auto& pair : board.ends)
    for (int32_t cell : pair) bits.Put(static_cast<uint32_t>(cell), cb);
  std::vector<int> s = std::move(bits.symbols);
  const uint32_t crc = Crc(s, s.size());
  // The highest five bits go first: a check of 0x4599 becomes symbols 17, 12, 25. Decode joins
  // them in the same order.
  for (int k = kCheckSymbols - 1; k >= 0; --k) s.push_back(static_cast<int>((crc >> (5 * k)) & 31u));
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // Testing i first avoids a leading dash, and a dash goes in only before a symbol, so none
    // trails.
    if (i && i % kGroup == 0) out += '-';
    out += kAlphabet[static_cast<size_t>(s[i])];
  }
  return out;
}

// Reads the header early, but uses it before the check is verified only to choose a more helpful
// fault. End points are read once check, version, ranges and length have all passed.
Result<CodeBoard, Error> Decode(std::string_view text) {
  auto read = Symbols(text);
  if (!read) return Result<CodeBoard, Error>::Fail(read.error());
  const std::vector<int>& s = *read;
  if (s.empty()) return Fail(Fault::kEmpty);
  // Six symbols are the least that hold the version, the nine header bits in two symbols, and the
  // check.
  if (s.size() < static_cast<size_t>(3 + kCheckSymbols)) return Fail(Fault::kTooShort);

  const int version = s[0];
  const size_t payload = s.size() - kCheckSymbols;
  Reader header{s, payload};
  const int32_t size = static_cast<int32_t>(header.Get(kSizeBits)) + kMinSize;
  const int pairs = static_cast<int>(header.Get(kPairBits)) + kMinPairs;
  const bool sane = version == kVersion && size <= kMaxSize && pairs <= kMaxPairs;
  // The zero for an unsound header is never compared: the failed-check branch tests sane first,
  // and the later length tests follow the version and range refusals.
  const size_t expected = sane ? static_cast<size_t>(SymbolsFor(size, pairs)) : 0;

  uint32_t check = 0;
  for (size_t i = payload; i < s.size(); ++i) check = (check << 5) | static_cast<uint32_t>(s[i]);
  if (Crc(s, payload) != check) {
    if (sane && s.size() < expected) return Fail(Fault::kTruncated);
    if (sane && s.size() > expected) return Fail(Fault::kTooLong);
    return Fail(Fault::kChecksum);
  }
  if (version != kVersion) return Fail(Fault::kVersion, version);
  if (size > kMaxSize) return Fail(Fault::kSize, size);
  if (pairs > kMaxPairs) return Fail(Fault::kPairs, pairs);
  // A matching check does not prove the length, and the end points below rely on the payload
  // holding all their bits.
  if (s.size() < expected) return Fail(Fault::kTruncated);
  if (s.size() > expected) return Fail(Fault::kTooLong);

  CodeBoard board;
  board.size = size;
  const int cb = CellBits(size);
  std::vector<uint8_t> used(static_cast<size_t>(size * size), 0);
  for (int k = 0; k < pairs; ++k) {
    std::array<int32_t, 2> pair{};
    for (int32_t& cell : pair) {
      // The same reader goes on right after the header bits.
      cell = static_cast<int32_t>(header.Get(cb));
      // The field can hold more than the board has: at size 5, five bits reach 31 while the last
      // cell is 24. This must come before the index into used.
      if (cell >= size * size) return Fail(Fault::kOffBoard, cell);
      if (used[static_cast<size_t>(cell)]++) return Fail(Fault::kSharedCell, cell);
    }
    board.ends.push_back(pair);
  }
  // The bits that round the last symbol up are zero in every code Encode writes.
  while (header.at < payload)
    if (header.Get(1) != 0) return Fail(Fault::kChecksum);
  return board;
}

// Gives an empty string when a character is refused, but does not verify the check itself.
std::string Canonical(std::string_view text) {
  std::string out;
  auto read = Symbols(text);
  if (!read) return out;
  for (int v : *read) out += kAlphabet[static_cast<size_t>(v)];
  return out;
}

std::string WithCheck(const std::vector<int>& symbols) {
  std::vector<int> s = symbols;
  const uint32_t crc = Crc(s, s.size());
  for (int k = kCheckSymbols - 1; k >= 0; --k) s.push_back(static_cast<int>((crc >> (5 * k)) & 31u));
  std::string out;
  // The mask matches Crc, which also looks at just the low five bits of a symbol.
  for (int v : s) out += kAlphabet[static_cast<size_t>(v & 31)];
  return out;
}

std::string Wrapped(std::string_view code, int groups) {
  std::string out;
  int dashes = 0;
  for (char c : code) {
    out += c;
    // Dashes are counted only when one is met, and groups must not be zero. With 4 groups the
    // break follows the fourth dash, after 20 symbols.
    if (c == '-' && ++dashes % groups == 0) out += '\n';
  }
  return out;
}

// Keeps just the ends of each line. Empty lines are skipped, so later pairs move up a number; a
// one-cell line gives equal ends, which CheckBoard refuses.
CodeBoard FromStage(const StageData& stage) {
  CodeBoard board;
  board.size = stage.boardSize;
  for (const auto& line : stage.lines)
    if (!line.empty()) board.ends.push_back({line.front(), line.back()});
  return board;
}

// A path is used when its ends match the pair in either direction, and is reversed if needed so
// that the line starts at e[0]. Its inner cells are not checked. Otherwise the line is the two end
// points alone, so line k still belongs to pair k.
StageData ToStage(const CodeBoard& board, const std::vector<std::vector<int32_t>>& paths) {
  StageData stage;
  stage.boardSize = board.size;
  for (size_t k = 0; k < board.ends.size(); ++k) {
    const auto& e = board.ends[k];
    if (k < paths.size() && paths[k].size() >= 2 && paths[k].front() == e[0] && paths[k].back() == e[1])
      stage.lines.push_back(paths[k]);
    else if (k < paths.size() && paths[k].size() >= 2 && paths[k].front() == e[1] && paths[k].back() == e[0])
      stage.lines.emplace_back(paths[k].rbegin(), paths[k].rend());
    else
      stage.lines.push_back({e[0], e[1]});
  }
  return stage;
}

}  // namespace board_code
