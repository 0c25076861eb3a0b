// Writes the sprite catalogue as PNGs, and the same pictures bled and packed into the sheet the
// game uploads as it is.
#include <zstd.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/sprite_sheet.h"
#include "generate.h"
#include "png_io.h"
#include "sprites.h"
#include "fs_util.h"

namespace artgen {

namespace {

void WriteSheet(const std::filesystem::path& path, std::vector<std::pair<std::string, Rgba8Image>> pictures) {
  std::sort(pictures.begin(), pictures.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<sheet::Picture> in;
  for (auto& [name, img] : pictures) {
    sheet::BleedClearTexels(img.rgba.data(), img.width, img.height, img.width * 4, sheet::kBleedRings);
    in.push_back({img.width, img.height, img.rgba.data(), img.width * 4});
  }
  const sheet::Sheet packed = sheet::Pack(in);
  if (packed.height == 0) throw ArtError("the sprites do not fit one sheet");
  sheet::FileHead head;
  head.width = packed.width;
  head.height = packed.height;
  for (size_t i = 0; i < pictures.size(); ++i) {
    if (packed.places[i].x < 0) throw ArtError("sprite " + pictures[i].first + " is too wide for the sheet");
    head.sprites.push_back({pictures[i].first, packed.places[i].x, packed.places[i].y, pictures[i].second.width,
                            pictures[i].second.height});
  }
  // One thread and a fixed level: the same texels give the same bytes.
  std::vector<uint8_t> z(ZSTD_compressBound(packed.rgba.size()));
  const size_t n = ZSTD_compress(z.data(), z.size(), packed.rgba.data(), packed.rgba.size(), 15);
  if (ZSTD_isError(n)) throw ArtError(std::string("cannot compress the sprite sheet: ") + ZSTD_getErrorName(n));
  const std::string text = sheet::WriteFileHead(head, n);
  std::vector<uint8_t> bytes(text.begin(), text.end());
  bytes.insert(bytes.end(), z.begin(), z.begin() + static_cast<long>(n));
  WriteFileAtomic(path, bytes);
}

}  // namespace

void GenerateSprites(const std::filesystem::path& outDir) {
  const auto dir = EnsureDir(outDir / "Sprites");
  std::vector<std::pair<std::string, Rgba8Image>> pictures;
  for (const SpriteSpec& s : SpriteCatalog()) {
    Image img = s.draw();
    if (img.width() != s.width || img.height() != s.height)
      throw ArtError("sprite " + s.name + " drawn at the wrong size");
    // Tintable art is white through and through, transparent pixels included, so filtering
    // at an edge blends towards white (the tint), never towards a dark fringe.
    if (s.tintable)
      for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
          Px& p = img.at(x, y);
          p.r = p.g = p.b = 1.f;
        }
    WritePng(dir / (s.name + ".png"), img);
    pictures.emplace_back(s.name, ToRgba8Image(img));
  }
  WriteSheet(dir / "sprites.sheet", std::move(pictures));
}

void GenerateAll(const std::filesystem::path& outDir) {
  GenerateSprites(outDir);
  GenerateThemes(outDir);
}

}  // namespace artgen
