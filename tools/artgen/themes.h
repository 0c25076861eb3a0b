// The twenty theme backdrops: painting, edge blending between neighbours, and their colours.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "image.h"

namespace artgen {

constexpr int kThemeCount = 20;

struct ThemeDef {
  const char* name;
  void (*paint)(Image& img, uint64_t seed);
};
const std::array<ThemeDef, kThemeCount>& ThemeTable();

// One theme (1-based), before its edges are blended with its neighbours.
Image PaintTheme(int id);
// All themes, with each picture's edges blended into its neighbours (20 wraps to 1).
std::vector<Image> RenderThemes();
// Blends every seam in a strip: both sides of a seam end on the same soft column.
void BlendSeams(std::vector<Image>& strip, int band);
// Blends the top `band` rows of a strip into one soft row without stars, the same on both sides
// of every seam: the game stretches the top row upward, where a star would draw a streak.
void SoftenTopEdge(std::vector<Image>& strip, int band);

// Mean colour of the top and bottom rows (what the game's gradient backdrop fades to).
struct BackdropColors {
  std::array<uint8_t, 4> top, bottom;
};
BackdropColors MeasureBackdrop(const Image& img);

// Scene painters (theme_scenes_*.cpp).
void PaintDuskHills(Image& img, uint64_t seed);
void PaintAurora(Image& img, uint64_t seed);
void PaintDeepSea(Image& img, uint64_t seed);
void PaintNebula(Image& img, uint64_t seed);
void PaintForest(Image& img, uint64_t seed);
void PaintDunes(Image& img, uint64_t seed);
void PaintSnowPeaks(Image& img, uint64_t seed);
void PaintLanterns(Image& img, uint64_t seed);
void PaintCityLights(Image& img, uint64_t seed);
void PaintMoonlitSea(Image& img, uint64_t seed);
void PaintMeadow(Image& img, uint64_t seed);
void PaintVolcano(Image& img, uint64_t seed);
void PaintBamboo(Image& img, uint64_t seed);
void PaintMesas(Image& img, uint64_t seed);
void PaintIsles(Image& img, uint64_t seed);
void PaintBokeh(Image& img, uint64_t seed);
void PaintBlossom(Image& img, uint64_t seed);
void PaintGlacier(Image& img, uint64_t seed);
void PaintMilkyWay(Image& img, uint64_t seed);
void PaintFirstLight(Image& img, uint64_t seed);

}  // namespace artgen
