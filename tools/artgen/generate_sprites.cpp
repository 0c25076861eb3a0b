// Writes the sprite catalogue as PNGs.
#include "generate.h"
#include "png_io.h"
#include "sprites.h"
#include "fs_util.h"

namespace artgen {

void GenerateSprites(const std::filesystem::path& outDir) {
  const auto dir = EnsureDir(outDir / "Sprites");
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
  }
}

void GenerateAll(const std::filesystem::path& outDir) {
  GenerateSprites(outDir);
  GenerateThemes(outDir);
}

}  // namespace artgen
