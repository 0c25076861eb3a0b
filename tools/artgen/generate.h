// Whole-run entry points: write every sprite, theme picture and themes.json under an output dir.
#pragma once

#include <filesystem>

namespace artgen {

// Creates OUT/Sprites and OUT/Themes as needed. Throws ArtError with a clear message on failure;
// files already there are replaced only by complete new ones.
void GenerateSprites(const std::filesystem::path& outDir);
void GenerateThemes(const std::filesystem::path& outDir);
void GenerateAll(const std::filesystem::path& outDir);

// Review contact sheets (art_sheet.png, themes_sheet.png) into `dir`.
void GenerateSheets(const std::filesystem::path& dir);

}  // namespace artgen
