// Review contact sheets: a mock board and every sprite tinted on the dark backdrop, and all themes.
#include <map>
#include <string>

#include "blit.h"
#include "colour_science.h"
#include "fs_util.h"
#include "generate.h"
#include "model/pair_palette.h"
#include "png_io.h"
#include "raster.h"
#include "sprites.h"
#include "themes.h"

namespace artgen {

namespace {

// GenerateSheets draws each catalogue sprite once into a map by name, then paints two pictures
// from the results. The first holds a mock board, the pair colours under each vision and a grid of
// all sprites; the second holds the scaled-down themes. Painting is back to front, so the order of
// the draw calls decides what covers what. Pair colours come from this lookup, which wraps round
// when the index passes the end of the palette.
Color PairColor(size_t i) {
  const uint32_t rgb = PairPaletteRgb()[i % PairPaletteRgb().size()];
  return {static_cast<float>((rgb >> 16) & 255u) / 255.0f, static_cast<float>((rgb >> 8) & 255u) / 255.0f,
          static_cast<float>(rgb & 255u) / 255.0f, 1.0f};
}

// A 5 x 5 stage, solved but for one cell, built from the pieces exactly as docs/art.md places them.
void MockBoard(Image& sheet, const std::map<std::string, Image>& sp, V2 origin, float cellPx) {
  const float s = cellPx / 400.0f;  // canvas px per sprite px (sprites are 400 px per cell)
  const float boardPx = cellPx * 5;
  // board_frame: 9-slice, drawn here by scaling its corners; rect = board grown by 36 units.
  {
    const Image& f = sp.at("board_frame");
    // Board units run 200 to a cell, so at 110 px per cell the frame grows by 19.8 px on each
    // side.
    const float grow = 36.0f * cellPx / 200.0f;
    const float outer = boardPx + 2 * grow;
    const float b = 48.0f * cellPx / 200.0f;  // border in canvas px (48 units)
    const float bs = b / 96.0f;
    Image plate(static_cast<int>(outer), static_cast<int>(outer));
    for (int y = 0; y < plate.height(); ++y)
      for (int x = 0; x < plate.width(); ++x) {
        // Maps a plate coordinate to a sprite coordinate in three zones: the outer 96 px at each
        // end keep their scale, and the 16 px between them stretch. At 110 px per cell the border
        // is 26.4 px, so 13.2 maps to 48 and the plate's middle, 294.8, maps to 104.
        auto map = [&](float v) {
          if (v < b) return v / bs;
          if (v > outer - b) return 208.0f - (outer - v) / bs;
          return 96.0f + 16.0f * (v - b) / (outer - 2 * b);
        };
        const float sx = map(static_cast<float>(x) + 0.5f), sy = map(static_cast<float>(y) + 0.5f);
        // Takes the nearest sprite pixel. The clamp keeps rounding at the edges inside the 208 px
        // frame.
        plate.at(x, y) = f.at(std::clamp(static_cast<int>(sx), 0, 207), std::clamp(static_cast<int>(sy), 0, 207));
      }
    Composite(sheet, plate, static_cast<int>(origin.x - grow), static_cast<int>(origin.y - grow));
  }
  const char grid[5][6] = {"RRRRB", "GGGRB", "GYGRB", "GYG.B", "YYOOO"};
  // Cells are (row, column) from one end of a road to the other. Successive cells must be direct
  // neighbours, since segDeg looks only at the sign of the step. The position in this list also
  // picks the pair colour.
  const std::vector<std::vector<std::pair<int, int>>> flows{
      {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}, {2, 3}},
      {{0, 4}, {1, 4}, {2, 4}, {3, 4}},
      {{3, 2}, {2, 2}, {1, 2}, {1, 1}, {1, 0}, {2, 0}, {3, 0}},
      {{2, 1}, {3, 1}, {4, 1}, {4, 0}},
      {{4, 2}, {4, 3}, {4, 4}},
  };
  auto centre = [&](int r, int c) {
    return origin + V2{(static_cast<float>(c) + 0.5f) * cellPx, (static_cast<float>(r) + 0.5f) * cellPx};
  };
  // All cells are painted before any road, so a later cell background cannot cover a road reaching
  // into it.
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 5; ++c) {
      DrawSprite(sheet, sp.at("cell_bg"), {centre(r, c), {200, 200}, s});
      if (grid[r][c] == '.') {
        DrawSprite(sheet, sp.at("pivot"), {centre(r, c), {40, 40}, s, 0, Hex(0x8A96B8, 0.6f)});
        DrawSprite(sheet, sp.at("warning"), {centre(r, c), {120, 120}, s});
      }
    }
  // Segment rotation, clockwise on screen, per neighbour direction.
  auto segDeg = [](int dr, int dc) { return dr < 0 ? 0.0f : dc > 0 ? 90.0f : dr > 0 ? 180.0f : 270.0f; };
  for (size_t f = 0; f < flows.size(); ++f) {
    const Color col = PairColor(f);
    const auto& path = flows[f];
    for (size_t i = 0; i < path.size(); ++i) {
      const auto [r, c] = path[i];
      // An end cell collects one direction and an inner cell two, one towards each neighbour on
      // the path.
      std::vector<float> dirs;
      for (int k : {-1, 1}) {
        if ((k < 0 && i == 0) || (k > 0 && i + 1 == path.size())) continue;
        // For k = -1 the cast wraps, and the unsigned addition wraps back to i - 1. The test above
        // has already ruled out stepping off either end.
        const auto [r2, c2] = path[i + static_cast<size_t>(k)];
        dirs.push_back(segDeg(r2 - r, c2 - c));
      }
      for (float d : dirs) DrawSprite(sheet, sp.at("road_segment"), {centre(r, c), {80, 200}, s, d, col});
      DrawSprite(sheet, sp.at("road_center"), {centre(r, c), {80, 80}, s, 0, col});
      // Directions 180 degrees apart form a straight road and need no corner piece.
      if (dirs.size() == 2 && std::fmod(std::fabs(dirs[0] - dirs[1]), 180.0f) != 0.0f) {
        // The corner at 0 deg joins Right (90) and Bottom (180); turn it to the pair's first leg.
        const float a = std::min(dirs[0], dirs[1]), b = std::max(dirs[0], dirs[1]);
        // Right and bottom (90, 180) give 0, bottom and left give 90, top and right give -90. Top
        // and left sort as 0 and 270, where a - 90 would pick the wrong quarter, so that pair is
        // set to 180.
        const float deg = (a == 0.0f && b == 270.0f) ? 180.0f : a - 90.0f;
        DrawSprite(sheet, sp.at("road_corner"), {centre(r, c), {144, 144}, s, deg, col});
      }
    }
    // End points come after the whole road, so they lie on top of its segments.
    for (const auto& end : {path.front(), path.back()})
      DrawSprite(sheet, sp.at("point"), {centre(end.first, end.second), {180, 180}, s, 45, col});
  }
  // The touch mark uses colour 4, matching the fifth road, whose middle cell it sits on.
  DrawSprite(sheet, sp.at("touch_effect"),
             {centre(4, 3), {128, 128}, cellPx * 1.6f / 256.0f, 0, WithAlpha(PairColor(4), 0.5f)});
  DrawSprite(sheet, sp.at("finger"), {centre(4, 3) + V2{0, 6}, {112, 22}, cellPx * 0.8f / 256.0f});
}

// One row per vision, one column per pair, so a column shows how a single colour shifts. At step
// 30 each dot has a radius of 11.4 px, well inside the box FillNear scans.
void PaletteRows(Image& sheet, V2 origin, float step) {
  int row = 0;
  for (Vision v : kAllVisions) {
    for (size_t i = 0; i < PairPaletteRgb().size(); ++i) {
      const Color c = PairColor(i);
      const Rgb sim = SimulateVision(v, {c.r, c.g, c.b});
      const V2 at = origin + V2{(static_cast<float>(i) + 0.5f) * step, (static_cast<float>(row) + 0.5f) * step};
      FillNear(
          sheet, at, step, [&](V2 p) { return SdCircle(p, at, step * 0.38f); },
          Color{static_cast<float>(sim[0]), static_cast<float>(sim[1]), static_cast<float>(sim[2]), 1});
    }
    ++row;
  }
}

}  // namespace

void GenerateSheets(const std::filesystem::path& dir) {
  EnsureDir(dir);
  std::map<std::string, Image> sp;
  // MockBoard fetches sprites with at(), so a name absent from the catalogue raises an exception.
  for (const SpriteSpec& s : SpriteCatalog()) sp[s.name] = s.draw();

  Image sheet(1200, 1400);
  for (int y = 0; y < sheet.height(); ++y) {
    const Color c = MixColor(Hex(0x0E1222), Hex(0x161C30), static_cast<float>(y) / 1400.0f);
    // With alpha 1 the straight and premultiplied values are equal, so the colour can be stored
    // directly.
    for (int x = 0; x < sheet.width(); ++x) sheet.at(x, y) = {c.r, c.g, c.b, 1};
  }
  MockBoard(sheet, sp, {60, 60}, 110);
  PaletteRows(sheet, {680, 70}, 30);
  // Every sprite in catalogue order, tintable ones in pair colours.
  const float cellW = 140;
  // Counts tintable sprites only, so untinted ones do not use up a pair colour.
  size_t tintIdx = 0;
  int k = 0;
  for (const SpriteSpec& s : SpriteCatalog()) {
    // Eight to a row: sprite 10 lands in column 2, row 1, centred at (360, 900).
    const int col = k % 8, row = k / 8;
    const V2 c{80.0f + cellW * static_cast<float>(col), 760.0f + cellW * static_cast<float>(row)};
    // The longer side becomes 120 px, leaving 20 px between cells. A 400 x 200 sprite is drawn at
    // 0.3, as 120 x 60.
    const float fit = 120.0f / static_cast<float>(std::max(s.width, s.height));
    const Color tint = s.tintable ? PairColor(tintIdx++) : kWhite;
    DrawSprite(sheet, sp.at(s.name), {c, {s.width * 0.5f, s.height * 0.5f}, fit, 0, tint});
    ++k;
  }
  WritePng(dir / "art_sheet.png", sheet);

  const std::vector<Image> themes = RenderThemes();
  const int tw = 154, th = 192, gap = 12;
  // Five columns by four rows give 770 x 804 px, room for twenty themes.
  Image tsheet(5 * tw, 4 * th + 3 * gap);
  for (int y = 0; y < tsheet.height(); ++y)
    for (int x = 0; x < tsheet.width(); ++x) tsheet.at(x, y) = {0.05f, 0.06f, 0.1f, 1};
  // Theme 7 goes to column 2, row 1, at (308, 204). RenderThemes must return at least kThemeCount
  // images.
  for (int i = 0; i < kThemeCount; ++i)
    Composite(tsheet, Downscale(themes[static_cast<size_t>(i)], tw, th), (i % 5) * tw, (i / 5) * (th + gap));
  WritePng(dir / "themes_sheet.png", tsheet);
}

}  // namespace artgen
