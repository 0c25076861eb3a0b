// Sprites: every documented file exists at its documented size; tintable ones are pure white.
#include <gtest/gtest.h>

#include <zstd.h>

#include <algorithm>
#include <cstring>

#include "art_fixture.h"
#include "base/sprite_sheet.h"
#include "sprites.h"

namespace {

using artgen_test::Load;

struct Expected {
  const char* name;
  int w, h;
  bool tintable;
};

// The table in docs/art.md; the game places pieces by these sizes.
const Expected kSprites[] = {
    {"road_segment", 160, 200, true},   {"road_segment_capped", 160, 270, true}, {"road_segment_long", 160, 330, true},
    {"road_center", 160, 160, true},    {"road_corner", 288, 288, true},
    {"point", 360, 360, true},          {"pivot", 80, 80, true},
    {"touch_effect", 256, 256, true},   {"cell_bg", 400, 400, false},
    {"key_cursor", 400, 400, true},
    {"board_frame", 208, 208, false},   {"warning", 240, 240, false},
    {"finger", 256, 256, false},        {"particle_glow", 128, 128, true},
    {"particle_spark", 128, 128, true}, {"particle_ring", 128, 128, true},
    {"particle_star", 128, 128, true},  {"star_full", 192, 192, false},
    {"star_empty", 192, 192, false},    {"lock", 128, 128, true},
    {"button_round", 192, 192, true},   {"button_pill", 256, 128, true},
    {"panel", 256, 256, false},         {"icon_hint", 128, 128, true},
    {"icon_restart", 128, 128, true},   {"icon_menu", 128, 128, true},
    {"icon_back", 128, 128, true},      {"icon_music", 128, 128, true},
    {"icon_sound", 128, 128, true},     {"icon_close", 128, 128, true},
    {"icon_play", 128, 128, true},      {"icon_undo", 128, 128, true},
    {"stage_circle", 176, 176, false},  {"stage_glow", 176, 176, false},
    {"stage_locked", 176, 176, false},  {"stars_1", 168, 64, false},
    {"stars_2", 168, 64, false},        {"stars_3", 168, 64, false},
    {"switch_knob", 64, 64, false},     {"roadmap_point", 64, 64, false},
    {"roadmap_line", 24, 256, true},    {"roadmap_blind", 176, 176, false},
    {"icon_map", 128, 128, true},       {"icon_blackhole", 128, 128, true},
    {"icon_like", 128, 128, true},      {"icon_trophy", 128, 128, true},
    {"icon_records", 128, 128, true},   {"icon_globe", 128, 128, true},
    {"icon_gift", 128, 128, true},      {"icon_video", 128, 128, true},
    {"icon_calendar", 128, 128, true},  {"icon_code", 128, 128, true},
    {"icon_edit", 128, 128, true},      {"icon_share", 128, 128, true},
    {"app_icon", 256, 256, false},
    {"symbol_0", 96, 96, true},
    {"symbol_1", 96, 96, true},
    {"symbol_2", 96, 96, true},
    {"symbol_3", 96, 96, true},
    {"symbol_4", 96, 96, true},
    {"symbol_5", 96, 96, true},
    {"symbol_6", 96, 96, true},
    {"symbol_7", 96, 96, true},
    {"symbol_8", 96, 96, true},
    {"symbol_9", 96, 96, true},
    {"symbol_10", 96, 96, true},
    {"symbol_11", 96, 96, true},
    {"symbol_12", 96, 96, true},
    {"symbol_13", 96, 96, true},
    {"symbol_14", 96, 96, true},
    {"symbol_15", 96, 96, true},
    {"digit_0", 72, 104, true},         {"digit_1", 72, 104, true},
    {"digit_2", 72, 104, true},         {"digit_3", 72, 104, true},
    {"digit_4", 72, 104, true},         {"digit_5", 72, 104, true},
    {"digit_6", 72, 104, true},         {"digit_7", 72, 104, true},
    {"digit_8", 72, 104, true},         {"digit_9", 72, 104, true},
};

TEST(Sprites, CatalogueMatchesTheDocumentedTable) {
  ASSERT_EQ(artgen::SpriteCatalog().size(), std::size(kSprites));
  for (const Expected& e : kSprites) {
    const auto img = Load(std::string("Sprites/") + e.name + ".png");
    EXPECT_EQ(img.width, e.w) << e.name;
    EXPECT_EQ(img.height, e.h) << e.name;
    size_t visible = 0, offWhite = 0;
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
      if (img.rgba[i + 3] == 0) continue;
      ++visible;
      if (img.rgba[i] < 254 || img.rgba[i + 1] < 254 || img.rgba[i + 2] < 254) ++offWhite;
    }
    EXPECT_GT(visible, 0u) << e.name;
    if (e.tintable)
      EXPECT_EQ(offWhite, 0u) << e.name << " must be white to take a tint";
    else
      EXPECT_GT(offWhite, 0u) << e.name << " is full colour";
  }
}

uint8_t AlphaAt(const artgen::Rgba8Image& img, int x, int y) {
  return img.rgba[(static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4 + 3];
}

TEST(Sprites, RoadPiecesMeetAtTheDocumentedEdges) {
  // Segment: 140 px road centred in 160 px, solid to the very top row (the cell edge).
  const auto seg = Load("Sprites/road_segment.png");
  EXPECT_EQ(AlphaAt(seg, 80, 0), 255);
  EXPECT_EQ(AlphaAt(seg, 11, 0), 255);
  EXPECT_EQ(AlphaAt(seg, 148, 199), 255);
  EXPECT_EQ(AlphaAt(seg, 8, 100), 0);
  EXPECT_EQ(AlphaAt(seg, 151, 100), 0);
  // The long segment: solid from its top row (30 units past the cell edge) through the edge
  // (row 60) to the centre (row 260), round past it, clear at its sides.
  const auto longSeg = Load("Sprites/road_segment_long.png");
  for (int row : {0, 60, 259}) EXPECT_EQ(AlphaAt(longSeg, 80, row), 255) << row;
  EXPECT_EQ(AlphaAt(longSeg, 11, 60), 255);
  EXPECT_EQ(AlphaAt(longSeg, 20, 325), 0);  // round past the centre
  EXPECT_EQ(AlphaAt(longSeg, 8, 60), 0);
  // Centre disc is the road's width across.
  const auto ctr = Load("Sprites/road_center.png");
  EXPECT_EQ(AlphaAt(ctr, 11, 80), 255);
  EXPECT_EQ(AlphaAt(ctr, 8, 80), 0);
  // Corner at 0 degrees fills only the bottom-right inner corner, right next to both roads.
  const auto cor = Load("Sprites/road_corner.png");
  EXPECT_EQ(AlphaAt(cor, 144 + 72, 144 + 72), 255);  // just inside the inner corner
  EXPECT_EQ(AlphaAt(cor, 100, 100), 0);              // top-left quadrant empty
  EXPECT_EQ(AlphaAt(cor, 144 + 130, 144 + 130), 0);  // outside the fillet curve
}

TEST(Sprites, ByteIdenticalAcrossRuns) {
  const auto second = artgen_test::FreshDir("again");
  artgen::GenerateAll(second);
  for (const char* rel : {"Sprites/road_corner.png", "Sprites/finger.png", "Sprites/panel.png",
                          "Sprites/sprites.sheet", "Themes/theme_1.webp",
                          "Themes/theme_12.webp", "Themes/themes.json"})
    EXPECT_EQ(artgen::ReadFile(artgen_test::Generated() / rel), artgen::ReadFile(second / rel)) << rel;
  std::filesystem::remove_all(second);
}

// The sheet the game uploads holds every sprite, texel for texel as its PNG once bled, with its
// edge repeated into the gap around it (what the game's own packing gives).
TEST(Sprites, TheSheetHoldsEverySpriteBledWithItsEdgesRepeated) {
  const auto bytes = artgen::ReadFile(artgen_test::Generated() / "Sprites/sprites.sheet");
  const auto head = sheet::ReadFileHead(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  ASSERT_TRUE(head);
  ASSERT_EQ(head->sprites.size(), artgen::SpriteCatalog().size());
  std::vector<uint8_t> texels(static_cast<size_t>(head->width) * head->height * 4);
  ASSERT_EQ(ZSTD_decompress(texels.data(), texels.size(), bytes.data() + head->pixelsAt, head->pixelsBytes),
            texels.size());
  for (const auto& s : head->sprites) {
    auto png = Load("Sprites/" + s.name + ".png");
    ASSERT_EQ(png.width, s.width) << s.name;
    ASSERT_EQ(png.height, s.height) << s.name;
    sheet::BleedClearTexels(png.rgba.data(), png.width, png.height, png.width * 4, sheet::kBleedRings);
    int wrong = 0;
    for (int y = -sheet::kPad; y < s.height + sheet::kPad; ++y)
      for (int x = -sheet::kPad; x < s.width + sheet::kPad; ++x) {
        const int sx = std::clamp(x, 0, s.width - 1), sy = std::clamp(y, 0, s.height - 1);
        wrong += std::memcmp(&texels[(static_cast<size_t>(s.y + y) * head->width + s.x + x) * 4],
                             &png.rgba[(static_cast<size_t>(sy) * png.width + sx) * 4], 4) != 0;
      }
    EXPECT_EQ(wrong, 0) << s.name;
  }
}

// A head that names places outside its sheet, or promises more texels than the file holds, is refused.
TEST(Sprites, MalformedSheetHeadsAreRefused) {
  const std::string good = "tether-sheet 1\nsize 2048 16\nsprite a 2 2 8 8\npixels 3\nabc";
  EXPECT_TRUE(sheet::ReadFileHead(good.data(), good.size()));
  for (const std::string& bad : {std::string("tether-sheet 2\nsize 2048 16\npixels 0\n"),
                                std::string("tether-sheet 1\nsize 2048 16\nsprite a 2 10 8 8\npixels 0\n"),
                                std::string("tether-sheet 1\nsize 2048 16\nsprite a 2 2 8 8\npixels 4\nabc"),
                                std::string("tether-sheet 1\nsize 4096 16\npixels 0\n"),
                                std::string("tether-sheet 1\nsize 2048 16\nsprite a 2 2 8\npixels 0\n"),
                                std::string("tether-sheet 1\nsize 2048 16\nsprite a 2 2 8 8\n")})
    EXPECT_FALSE(sheet::ReadFileHead(bad.data(), bad.size())) << bad;
}

}  // namespace

namespace {

// The pair symbols must be told apart by outline alone: any two masks differ in a good share of pixels.
TEST(Sprites, EveryTwoSymbolsDifferByShape) {
  constexpr int kSymbols = 16;
  constexpr size_t kMinDifferentPixels = 400;  // of 96 x 96; a disc and a square of its size differ by ~500
  std::vector<std::vector<bool>> masks;
  for (int i = 0; i < kSymbols; ++i) {
    const auto img = Load("Sprites/symbol_" + std::to_string(i) + ".png");
    std::vector<bool> mask;
    for (size_t p = 3; p < img.rgba.size(); p += 4) mask.push_back(img.rgba[p] > 127);
    masks.push_back(std::move(mask));
  }
  for (int a = 0; a < kSymbols; ++a)
    for (int b = a + 1; b < kSymbols; ++b) {
      ASSERT_EQ(masks[a].size(), masks[b].size());
      size_t differ = 0;
      for (size_t p = 0; p < masks[a].size(); ++p) differ += masks[a][p] != masks[b][p];
      EXPECT_GE(differ, kMinDifferentPixels) << "symbol_" << a << " and symbol_" << b;
    }
}

}  // namespace
