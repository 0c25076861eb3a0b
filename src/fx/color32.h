// An 8-bit RGBA colour, as read back from vertex colours.
#pragma once

#include <cstdint>

#include "engine/color.h"

struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  friend constexpr bool operator==(const Color32&, const Color32&) = default;
};

// Each channel clamped to 0..1, times 255, rounded to the nearest integer (halfway to even).
Color32 ToColor32(const eng::Color& c);
