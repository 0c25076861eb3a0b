// palette_opt: reruns the pair-palette search and prints the table for model/pair_palette.cpp and palette.md.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "palette_search.h"

// Name and value pairs from the command line override the search defaults, with the classic
// anchors preset. After a range check one search runs, its colours are snapped to 8-bit steps, and
// two tables are printed: each colour with its Lab figures, then the smallest distance per prefix
// length and vision. Bad options end with exit code 2 before any searching.
int main(int argc, char** argv) {
  artgen::PaletteSearchOptions opt;
  opt.anchors = artgen::ClassicAnchors();
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string k = argv[i];
    const double v = std::atof(argv[i + 1]);
    if (k == "--count")
      opt.count = static_cast<int>(v);
    else if (k == "--min-l")
      opt.minL = v;
    else if (k == "--max-l")
      opt.maxL = v;
    else if (k == "--min-chroma")
      opt.minChroma = v;
    else if (k == "--restarts")
      opt.restarts = static_cast<int>(v);
    else if (k == "--iterations")
      opt.iterations = static_cast<int>(v);
    else if (k == "--seed")
      opt.seed = static_cast<uint64_t>(v);
    else if (k == "--normal-weight")
      opt.normalWeight = v;
    else if (k == "--anchor-radius")
      opt.anchorRadius = v;
    else if (k == "--anchors")
      opt.anchors.resize(std::min(opt.anchors.size(), static_cast<size_t>(v)));
    else {
      std::fprintf(stderr, "palette_opt: unknown option %s\n", k.c_str());
      return 2;
    }
  }
  // A distance needs two colours, and SearchPalette picks from its restarts, so it needs at least
  // one.
  if (opt.count < 2 || opt.minL >= opt.maxL || opt.restarts < 1 || opt.iterations < 1) {
    std::fprintf(stderr, "palette_opt: options out of range\n");
    return 2;
  }
  // Report on the 8-bit values that go into model/pair_palette.cpp, not the unrounded search result.
  auto pal = artgen::SearchPalette(opt);
  // A channel of 0.5 becomes 128/255, about 0.502, so the distances below describe the printed hex
  // codes.
  for (auto& c : pal)
    for (double& v : c) v = std::round(v * 255.0) / 255.0;
  for (const auto& c : pal) {
    const artgen::Lab lab = artgen::SrgbToLab(c);
    std::printf("#%02X%02X%02X  L=%5.1f C=%5.1f h=%5.1f\n", static_cast<int>(std::lround(c[0] * 255)),
                static_cast<int>(std::lround(c[1] * 255)), static_cast<int>(std::lround(c[2] * 255)), lab.L,
                artgen::LabChroma(lab), artgen::LabHueDegrees(lab));
  }
  std::printf("prefix");
  for (auto v : artgen::kAllVisions) std::printf(" %12s", artgen::VisionName(v));
  std::printf("\n");
  // Starts at 2 because a single colour has no pair to measure.
  for (size_t p = 2; p <= pal.size(); ++p) {
    std::printf("%6zu", p);
    for (auto v : artgen::kAllVisions) std::printf(" %12.2f", artgen::MinDistance(pal, v, p));
    std::printf("\n");
  }
  return 0;
}
