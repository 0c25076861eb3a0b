// Backdrop colours of each theme, from the generated Themes/themes.json.
#pragma once

#include "engine/color.h"

struct ThemeColorPair {
  eng::Color top;
  eng::Color bottom;
};

// Theme index 0..19 (clamped). Falls back to a calm night blue when the file is missing.
ThemeColorPair ThemeColors(int themeIndex);
