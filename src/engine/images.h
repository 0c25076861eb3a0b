// Pictures that come from bytes at run time (downloads): decoding through the platform's
// decoder, and a registry of decoded pictures that renderers draw by name like asset files.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace eng {

// 8-bit RGBA, straight alpha, top row first.
struct RgbaImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

class Images {
 public:
  // Called from worker threads: it must be safe to call from any thread.
  using Decoder = std::function<std::optional<RgbaImage>(std::span<const uint8_t> bytes, std::string& error)>;
  static void SetDecoder(Decoder decoder);
  static bool HasDecoder();

  // Pictures wider or taller than this are refused (their header is read first where the
  // format allows, so a small file that claims a huge picture is never expanded).
  static constexpr int kMaxSide = 4096;
  // Any thread. nullopt with the reason when the bytes are not a picture of a known kind.
  static std::optional<RgbaImage> Decode(std::span<const uint8_t> bytes, std::string& error);

  // Main thread. Keeps `image` under a new name ("memory:<stem>#<n>"), drawable as a texture.
  static std::string Add(const std::string& stem, RgbaImage image);
  static std::shared_ptr<const RgbaImage> Find(const std::string& name);
  static void Remove(const std::string& name);
  static size_t Count();
};

}  // namespace eng
