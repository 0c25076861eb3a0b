// Pair colours: a stand-in set of 16 until the shared cell palette is in.
#include "core/board_palette.h"

// Hands out one fixed colour table, built on the first call and shared by reference afterwards, so
// callers may keep the reference. Entries are found by position: pair 1 reads the first, and
// reordering them would recolour existing pairs.
const std::vector<eng::Color>& BoardPairColors() {
  static const std::vector<eng::Color> colors = {
      eng::Color::FromRgba8(230, 25, 75),   eng::Color::FromRgba8(60, 180, 75),   eng::Color::FromRgba8(255, 225, 25),
      eng::Color::FromRgba8(0, 130, 200),   eng::Color::FromRgba8(245, 130, 48),  eng::Color::FromRgba8(145, 30, 180),
      eng::Color::FromRgba8(70, 240, 240),  eng::Color::FromRgba8(240, 50, 230),  eng::Color::FromRgba8(210, 245, 60),
      eng::Color::FromRgba8(250, 190, 212), eng::Color::FromRgba8(0, 128, 128),   eng::Color::FromRgba8(220, 190, 255),
      eng::Color::FromRgba8(170, 110, 40),  eng::Color::FromRgba8(255, 250, 200), eng::Color::FromRgba8(128, 0, 0),
      eng::Color::FromRgba8(170, 255, 195),
  };
  return colors;
}
