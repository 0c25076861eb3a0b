// The picture registry and the size check before decoding.
#include "engine/images.h"

#include <mutex>
#include <unordered_map>

namespace eng {

namespace {

// Checks pictures before and after decoding and keeps decoded ones under generated names. Decode
// reads the size claimed in a PNG or JPEG header, refuses it if out of range, then runs the
// installed decoder and checks its result as well. It stores nothing: Add puts a picture into the
// shared store, where Find and Remove reach it by name. One mutex guards the decoder, the pictures
// and the name counter.
struct PictureRegistry {
  std::mutex mutex;
  Images::Decoder decoder;
  std::unordered_map<std::string, std::shared_ptr<const RgbaImage>> images;
  uint64_t next = 1;
};

PictureRegistry& PictureStore() {
  static PictureRegistry* r = new PictureRegistry;  // never destroyed: renderers may ask at exit
  return *r;
}

uint32_t BigEndian32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// The size a PNG or JPEG claims in its header, when it can be read.
std::optional<std::pair<uint32_t, uint32_t>> ClaimedSize(std::span<const uint8_t> b) {
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // 24 bytes cover the signature, the first chunk's length and type, and the width and height at
  // offsets 16 and 20.
  if (b.size() >= 24 && std::equal(kPng, kPng + 8, b.begin()))
    return std::pair(BigEndian32(&b[16]), BigEndian32(&b[20]));
  if (b.size() >= 4 && b[0] == 0xFF && b[1] == 0xD8) {
    // Walk the JPEG segments to the first frame header.
    size_t i = 2;
    while (i + 9 < b.size() && b[i] == 0xFF) {
      const uint8_t marker = b[i + 1];
      const size_t len = (size_t{b[i + 2]} << 8) | b[i + 3];
      // C4, C8 and CC lie within the range of frame markers but do not start a frame.
      const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
      // A frame header stores the height before the width, hence the swapped offsets.
      if (frame) return std::pair(uint32_t((b[i + 7] << 8) | b[i + 8]), uint32_t((b[i + 5] << 8) | b[i + 6]));
      if (len < 2) break;
      // The length counts its own two bytes but not the marker's two: a length of 16 moves i by
      // 18. A length below 2 is malformed and ends the walk.
      i += 2 + len;
    }
  }
  return std::nullopt;
}

}  // namespace

void Images::SetDecoder(Decoder decoder) {
  std::lock_guard lock(PictureStore().mutex);
  PictureStore().decoder = std::move(decoder);
}

bool Images::HasDecoder() {
  std::lock_guard lock(PictureStore().mutex);
  return static_cast<bool>(PictureStore().decoder);
}

std::optional<RgbaImage> Images::Decode(std::span<const uint8_t> bytes, std::string& error) {
  Decoder decoder;
  {
    std::lock_guard lock(PictureStore().mutex);
    // Copied under the lock and called outside it, so a slow decode does not block other threads.
    decoder = PictureStore().decoder;
  }
  if (!decoder) {
    error = "no picture decoder in this build";
    return std::nullopt;
  }
  if (bytes.empty()) {
    error = "no bytes";
    return std::nullopt;
  }
  // The sides are compared as unsigned 64-bit numbers, so a negative width from a decoder turns
  // into a huge one and is refused.
  auto tooBig = [](uint64_t w, uint64_t h) { return w == 0 || h == 0 || w > kMaxSide || h > kMaxSide; };
  if (auto claimed = ClaimedSize(bytes); claimed && tooBig(claimed->first, claimed->second)) {
    error = "a picture of " + std::to_string(claimed->first) + " x " + std::to_string(claimed->second) +
            " pixels is outside 1.." + std::to_string(kMaxSide);
    return std::nullopt;
  }
  auto image = decoder(bytes, error);
  if (image && (tooBig(static_cast<uint64_t>(image->width), static_cast<uint64_t>(image->height)) ||
                image->rgba.size() != size_t(image->width) * size_t(image->height) * 4)) {
    error = "a picture of " + std::to_string(image->width) + " x " + std::to_string(image->height) +
            " pixels is outside 1.." + std::to_string(kMaxSide);
    return std::nullopt;
  }
  return image;
}

std::string Images::Add(const std::string& stem, RgbaImage image) {
  std::lock_guard lock(PictureStore().mutex);
  // The counter is shared by all stems and never goes back, so a removed picture's name is not
  // given out again: adding "a" twice to a new store gives memory:a#1 and memory:a#2.
  std::string name = "memory:" + stem + "#" + std::to_string(PictureStore().next++);
  PictureStore().images[name] = std::make_shared<const RgbaImage>(std::move(image));
  return name;
}

// The caller shares ownership, so the pixels outlive a Remove made while they are in use.
std::shared_ptr<const RgbaImage> Images::Find(const std::string& name) {
  std::lock_guard lock(PictureStore().mutex);
  auto it = PictureStore().images.find(name);
  return it == PictureStore().images.end() ? nullptr : it->second;
}

void Images::Remove(const std::string& name) {
  std::lock_guard lock(PictureStore().mutex);
  PictureStore().images.erase(name);
}

size_t Images::Count() {
  std::lock_guard lock(PictureStore().mutex);
  return PictureStore().images.size();
}

}  // namespace eng
