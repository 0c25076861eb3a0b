// Line breaking and direction runs.
#include "engine/platform/sdl/text_layout.h"

#include <algorithm>
#include <optional>

#include "engine/platform/sdl/unicode.h"

#ifdef TETHER_HAVE_LIBTHAI
#include <thai/thbrk.h>
#include <thai/thwbrk.h>

#include <memory>
#endif

namespace eng::sdl {

namespace {

// Thai writes words without spaces: word starts inside a run of Thai letters come from
// libthai's dictionary (breaks[i]: a line may start at i). Without libthai, none.
std::vector<bool> ThaiWordStarts(std::u32string_view p) {
  // One slot more than there are characters, so an index at the end of the paragraph is valid too;
  // every slot stays false unless libthai reports a word start there.
  std::vector<bool> breaks(p.size() + 1, false);
#ifdef TETHER_HAVE_LIBTHAI
  // Created on the first call and kept for the life of the program. If it cannot be created, runs
  // of Thai letters get no breaks inside them.
  static const std::unique_ptr<ThBrk, void (*)(ThBrk*)> brk(th_brk_new(nullptr), th_brk_delete);
  if (!brk) return breaks;
  for (size_t a = 0; a < p.size();) {
    if (ScriptOf(p[a]) != Script::Thai) {
      ++a;
      continue;
    }
    size_t b = a;
    while (b < p.size() && ScriptOf(p[b]) == Script::Thai) ++b;
    std::wstring run(p.begin() + static_cast<std::ptrdiff_t>(a), p.begin() + static_cast<std::ptrdiff_t>(b));
    std::vector<int> pos(run.size() + 1);
    int n = th_brk_wc_find_breaks(brk.get(), reinterpret_cast<const thwchar_t*>(run.c_str()), pos.data(), pos.size());
    // Positions count from the start of the run, so a is added: a run at 4 with a word at 3 sets
    // breaks[7]. The run's two ends are dropped, as CanBreakBefore asks here only between two Thai
    // letters.
    for (int k = 0; k < n; ++k)
      if (pos[k] > 0 && static_cast<size_t>(pos[k]) < run.size()) breaks[a + static_cast<size_t>(pos[k])] = true;
    a = b;
  }
#endif
  return breaks;
}

bool BreaksAround(char32_t c) {
  Script s = ScriptOf(c);
  return s == Script::Han || s == Script::Kana || (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFF65);
}

// Closing punctuation may not start a line; opening punctuation may not end one.
bool NoLineStart(char32_t c) {
  static constexpr std::u32string_view kChars =
      U"、。，．：；！？）」』】〕〉》”’ゝゞーァィゥェォッャュョヮヵヶぁぃぅぇぉっゃゅょゎ!?.,:;)]}%";
  return kChars.find(c) != std::u32string_view::npos;
}
bool NoLineEnd(char32_t c) {
  static constexpr std::u32string_view kChars = U"（「『【〔〈《“‘([{";
  return kChars.find(c) != std::u32string_view::npos;
}

// Needs 0 < i < p.size(), as it reads the characters on both sides. The order of the tests
// matters: a mark or a space never starts a line, even after a space, and Thai pairs are settled
// before the CJK rules.
bool CanBreakBefore(std::u32string_view p, size_t i, const std::vector<bool>& thai) {
  char32_t a = p[i - 1], b = p[i];
  if (IsCombining(b) || IsSpace(b)) return false;
  if (IsSpace(a)) return true;
  if (ScriptOf(a) == Script::Thai && ScriptOf(b) == Script::Thai) return thai[i];
  if (!BreaksAround(a) && !BreaksAround(b)) return false;
  return !NoLineStart(b) && !NoLineEnd(a);
}

std::u32string_view TrimRight(std::u32string_view s) {
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

void BreakParagraph(std::u32string_view p, float maxWidth, const MeasureFn& measure, std::vector<std::u32string>& out) {
  // No limit, or a paragraph that already fits: it goes out untouched, spaces at its ends
  // included.
  if (maxWidth <= 0 || measure(p) <= maxWidth) {
    out.emplace_back(p);
    return;
  }
  const std::vector<bool> thai = ThaiWordStarts(p);
  size_t start = 0;
  bool first = true;
  while (start < p.size()) {
    // The first line keeps its indent; later lines drop the spaces they were broken at. If only
    // spaces remain, no empty line is added.
    if (!first) {
      while (start < p.size() && IsSpace(p[start])) ++start;
      if (start == p.size()) break;
    }
    first = false;
    std::optional<size_t> best;
    // Takes the last break that fits. At width 10 with one unit a character, "hello big world"
    // fits up to 6 and 10 but not 15, so the line is "hello big" and the next starts at 10.
    for (size_t e = start + 1; e <= p.size(); ++e) {
      if (e < p.size() && !CanBreakBefore(p, e, thai)) continue;
      // Measured without trailing spaces, so a space at the break never pushes a word to the next
      // line.
      if (measure(TrimRight(p.substr(start, e - start))) > maxWidth) break;
      best = e;
    }
    if (!best) {
      // One word wider than the line keeps its line whole, never broken inside: a word cut in two
      // reads as two words ("Рекла/ма"). The caller shrinks the text to fit instead.
      size_t e = start + 1;
      while (e < p.size() && !CanBreakBefore(p, e, thai)) ++e;
      best = e;
    }
    out.emplace_back(TrimRight(p.substr(start, *best - start)));
    start = *best;
  }
}

}  // namespace

bool ThaiWordBreaking() {
#ifdef TETHER_HAVE_LIBTHAI
  return true;
#else
  return false;
#endif
}

std::vector<std::u32string> BreakLines(std::u32string_view text, float maxWidth, const MeasureFn& measure) {
  std::vector<std::u32string> out;
  size_t pos = 0;
  // Text ending in a newline goes round once more with an empty paragraph, giving a last blank
  // line.
  while (true) {
    size_t nl = text.find(U'\n', pos);
    std::u32string_view p = text.substr(pos, nl == std::u32string_view::npos ? std::u32string_view::npos : nl - pos);
    if (!p.empty() && p.back() == U'\r') p.remove_suffix(1);
    BreakParagraph(p, maxWidth, measure, out);
    if (nl == std::u32string_view::npos) break;
    pos = nl + 1;
  }
  return out;
}

std::vector<DirectionRun> VisualRuns(std::u32string_view line) {
  std::vector<DirectionRun> runs;
  if (line.empty()) return runs;
  std::vector<BidiClass> cls(line.size());
  for (size_t i = 0; i < line.size(); ++i) cls[i] = BidiClassOf(line[i]);
  bool rtlParagraph = false;
  // The first character that is not neutral sets the paragraph's direction; with none, it is left
  // to right.
  for (BidiClass c : cls)
    if (c != BidiClass::Neutral) {
      rtlParagraph = c == BidiClass::Right;
      break;
    }
  const BidiClass base = rtlParagraph ? BidiClass::Right : BidiClass::Left;
  // Marks follow their base; other neutrals join equal strong sides, else take the paragraph's.
  for (size_t i = 1; i < line.size(); ++i)
    if (IsCombining(line[i])) cls[i] = cls[i - 1];
  for (size_t i = 0; i < line.size();) {
    if (cls[i] != BidiClass::Neutral) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < line.size() && cls[j] == BidiClass::Neutral) ++j;
    // A space between a right-to-left and a left-to-right word takes the paragraph's direction;
    // the line's ends count as that direction too.
    BidiClass before = i > 0 ? cls[i - 1] : base, after = j < line.size() ? cls[j] : base;
    std::fill(cls.begin() + i, cls.begin() + j, before == after ? before : base);
    i = j;
  }
  for (size_t i = 0; i < line.size();) {
    size_t j = i;
    while (j < line.size() && cls[j] == cls[i]) ++j;
    runs.push_back({i, j - i, cls[i] == BidiClass::Right});
    i = j;
  }
  // Runs were gathered in logical order; in a right-to-left paragraph the first belongs at the
  // right, so runs 0, 1, 2 become 2, 1, 0. The text inside each run is not reversed.
  if (rtlParagraph) std::reverse(runs.begin(), runs.end());
  return runs;
}

}  // namespace eng::sdl
