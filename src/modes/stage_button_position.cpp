// The default slot layout of a page of stage buttons.
#include "modes/stage_button_position.h"

#include <cmath>

// Lays the thirty slots out column by column, five to a column, so i = 4 and i = 5 both land on
// row 4 (y = -400) and the road turns there without a jump.
std::array<glm::vec2, StageStrip::kButtonsPerPage> StageButtonPosition::DefaultLayout() {
  std::array<glm::vec2, StageStrip::kButtonsPerPage> pos{};
  constexpr int kRows = 5;
  constexpr float kColumn = StageStrip::kPageWidth / 6.f, kRow = 200.f, kBow = 38.f;
  for (int i = 0; i < StageStrip::kButtonsPerPage; ++i) {
    const int column = i / kRows, k = i % kRows;
    const bool down = column % 2 == 0;
    const int row = down ? k : kRows - 1 - k;
    // Rows 0 and 4 get practically no bow, row 2 the full 38.
    const float bow = std::sin(3.14159265f * static_cast<float>(row) / (kRows - 1)) * kBow;
    pos[i] = {(static_cast<float>(column) - 2.5f) * kColumn + (down ? bow : -bow),
              400.f - kRow * static_cast<float>(row)};
  }
  return pos;
}
