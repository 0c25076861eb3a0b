// Text layout that needs no font library: line breaking over a width measure, and
// the direction runs of a line in visual order (a small subset of the bidi algorithm:
// one embedding level, digits left to right, neutrals between equal sides join them).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng::sdl {

using MeasureFn = std::function<float(std::u32string_view)>;

// Lines of `text`: hard breaks at '\n'; with maxWidth > 0, soft breaks after spaces, around
// CJK characters and between Thai words (with libthai), and inside a word only when the word
// alone is too wide.
std::vector<std::u32string> BreakLines(std::u32string_view text, float maxWidth, const MeasureFn& measure);

// Whether Thai lines break between words (built with libthai).
bool ThaiWordBreaking();

struct DirectionRun {
  size_t start = 0, length = 0;  // in codepoints of the line
  bool rtl = false;
};
// Runs of one line from left to right on screen; each run is in logical order
// (the shaper lays out an RTL run right to left).
std::vector<DirectionRun> VisualRuns(std::u32string_view line);

}  // namespace eng::sdl
