// Writes the sprite catalogue as PNGs.
#include "generate.h"
#include "png_io.h"
#include "sprites.h"
#include "fs_util.h"

namespace artgen {

void GenerateSprites(const std::filesystem::path& outDir) {
  const auto dir = EnsureDir(outDir / "Sprites");
  for (const SpriteSpec& s : SpriteCatalog()) {
    const Image img = s.draw();
    if (img.width() != s.width || img.height() != s.height)
      throw ArtError("sprite " + s.name + " drawn at the wrong size");
    WritePng(dir / (s.name + ".png"), img);
  }
}

void GenerateAll(const std::filesystem::path& outDir) {
  GenerateSprites(outDir);
  GenerateThemes(outDir);
}

}  // namespace artgen
