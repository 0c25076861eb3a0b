// Reading PNG and JPEG headers and ends by hand, bounds-checked at every step.
#include "engine/picture_check.h"

#include <algorithm>

namespace eng {

namespace {

constexpr uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The IEND chunk: zero length, its type, its CRC.
constexpr uint8_t kPngEnd[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};

uint32_t BigEndian32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

}  // namespace

PictureFormat SniffPictureFormat(std::span<const uint8_t> b) {
  if (b.size() >= 8 && std::equal(kPng, kPng + 8, b.begin())) return PictureFormat::Png;
  if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return PictureFormat::Jpeg;
  return PictureFormat::Unknown;
}

std::optional<std::pair<uint32_t, uint32_t>> ClaimedPictureSize(std::span<const uint8_t> b) {
  switch (SniffPictureFormat(b)) {
    case PictureFormat::Png:
      if (b.size() < 24) return std::nullopt;
      return std::pair(BigEndian32(&b[16]), BigEndian32(&b[20]));
    case PictureFormat::Jpeg: {
      // Walk the segments to the first frame header.
      size_t i = 2;
      while (i + 9 < b.size() && b[i] == 0xFF) {
        const uint8_t marker = b[i + 1];
        const size_t len = (size_t{b[i + 2]} << 8) | b[i + 3];
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) return std::pair(uint32_t((b[i + 7] << 8) | b[i + 8]), uint32_t((b[i + 5] << 8) | b[i + 6]));
        if (len < 2) break;
        i += 2 + len;
      }
      return std::nullopt;
    }
    case PictureFormat::Unknown:
      break;
  }
  return std::nullopt;
}

std::string CheckPictureComplete(std::span<const uint8_t> b) {
  switch (SniffPictureFormat(b)) {
    case PictureFormat::Png:
      if (b.size() < 8 + 12 || !std::equal(kPngEnd, kPngEnd + 12, b.end() - 12)) return "a PNG cut short (no IEND chunk)";
      return {};
    case PictureFormat::Jpeg: {
      // Some writers pad after the end marker; a few bytes of that are allowed.
      const size_t from = b.size() > 18 ? b.size() - 18 : 2;
      for (size_t i = b.size(); i-- > from + 1;)
        if (b[i - 1] == 0xFF && b[i] == 0xD9) return {};
      return "a JPEG cut short (no end-of-image marker)";
    }
    case PictureFormat::Unknown:
      break;
  }
  return {};
}

}  // namespace eng
