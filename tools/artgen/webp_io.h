// WebP files for the theme pictures: a twentieth of the PNG's size at a quality that keeps the faint stars.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "png_io.h"

namespace artgen {

// Lossy WebP at `quality` (0-100) with sharp RGB to YUV conversion, single-threaded, so the same
// picture always gives the same bytes. Throws ArtError when the encoder refuses.
std::vector<uint8_t> EncodeWebp(const Rgba8Image& img, float quality);
Rgba8Image DecodeWebp(const std::vector<uint8_t>& bytes, const std::string& what);

}  // namespace artgen
