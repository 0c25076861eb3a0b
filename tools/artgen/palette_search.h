// Pair-palette optimiser: maximises the smallest CIEDE2000 distance under normal and CVD vision.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "colour_science.h"

namespace artgen {

struct PaletteSearchOptions {
  int count = 16;
  double minL = 52.0, maxL = 92.0;  // CIELAB lightness window: every colour stands out on dark
  double minChroma = 40.0;          // vivid only
  // Normal vision must beat the CVD distances by this factor (it is the common case).
  double normalWeight = 1.5;
  // The first slots stay within anchorRadius (CIEDE2000) of these classics, in this order.
  std::vector<Rgb> anchors;
  double anchorRadius = 11.0;
  int restarts = 64;
  int iterations = 40000;
  uint64_t seed = 1;
};

// Smallest pairwise CIEDE2000 distance of the first `prefix` colours under one vision.
double MinDistance(const std::vector<Rgb>& colours, Vision v, size_t prefix);

// Best palette found, already ordered (see OrderPalette).
std::vector<Rgb> SearchPalette(const PaletteSearchOptions& opt);

// Keeps the anchored slots first and orders the rest so every prefix is as spread as possible.
std::vector<Rgb> OrderPalette(std::vector<Rgb> colours, size_t anchored, double normalWeight);

// Red, blue, green, yellow, orange, cyan, magenta, lifted so they stand out on dark.
std::vector<Rgb> ClassicAnchors();

}  // namespace artgen
