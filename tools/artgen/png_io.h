// PNG files in and out (libpng), written atomically so a failed run leaves old files intact.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "image.h"

namespace artgen {

class ArtError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// 8-bit straight-alpha RGBA pixels, rows top to bottom.
struct Rgba8Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

// Encodes to PNG bytes; identical input gives identical bytes (no time or text chunks).
std::vector<uint8_t> EncodePng(const Rgba8Image& img, int level = 6);
Rgba8Image DecodePng(const std::vector<uint8_t>& bytes, const std::string& what);

Rgba8Image ToRgba8Image(const Image& img);
Image FromRgba8Image(const Rgba8Image& img);

// Writes via a temporary file and rename. Throws ArtError naming the path on failure.
void WriteFileAtomic(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadFile(const std::filesystem::path& path);

void WritePng(const std::filesystem::path& path, const Image& img);
Rgba8Image ReadPng(const std::filesystem::path& path);

}  // namespace artgen
