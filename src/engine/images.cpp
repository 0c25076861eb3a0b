// The picture registry and the size check before decoding.
#include "engine/images.h"

#include <mutex>
#include <unordered_map>
#include <utility>

#include "engine/picture_check.h"

namespace eng {

namespace {

// One mutex guards all the fields, and each Images function locks it for itself. It isn't
// recursive, so no code holding it may call back into Images.
struct PictureRegistry {
  std::mutex mutex;
  Images::Decoder decoder;
  std::unordered_map<std::string, std::shared_ptr<const RgbaImage>> images;
  // Only ever grows, so a removed name is not handed out again: Add("a") gives "memory:a#1", and
  // after Remove the next Add("a") gives "memory:a#2".
  uint64_t next = 1;
};

PictureRegistry& PictureStore() {
  static PictureRegistry* r = new PictureRegistry;  // never destroyed: renderers may ask at exit
  return *r;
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
    // Copied so the decoder runs with the lock released: a slow decode then holds up neither Find
    // nor other decodes, and SetDecoder may swap it meanwhile.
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
  auto tooBig = [](uint64_t w, uint64_t h) { return w == 0 || h == 0 || w > kMaxSide || h > kMaxSide; };
  // A header claiming 5000 x 10 is refused here, before any pixels are expanded; when no size can
  // be read, the check after decoding still applies.
  if (auto claimed = ClaimedPictureSize(bytes); claimed && tooBig(claimed->first, claimed->second)) {
    error = "a picture of " + std::to_string(claimed->first) + " x " + std::to_string(claimed->second) +
            " pixels is outside 1.." + std::to_string(kMaxSide);
    return std::nullopt;
  }
  if (std::string cut = CheckPictureComplete(bytes); !cut.empty()) {
    error = std::move(cut);
    return std::nullopt;
  }
  auto image = decoder(bytes, error);
  // A negative side turns into a huge unsigned value and is refused too. The product is reached
  // only with both sides in 1..4096, so it stays within 67,108,864 bytes.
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
  std::string name = "memory:" + stem + "#" + std::to_string(PictureStore().next++);
  PictureStore().images[name] = std::make_shared<const RgbaImage>(std::move(image));
  return name;
}

std::shared_ptr<const RgbaImage> Images::Find(const std::string& name) {
  std::lock_guard lock(PictureStore().mutex);
  auto it = PictureStore().images.find(name);
  // The caller shares ownership, so the pixels outlive a later Remove for as long as the pointer
  // is held.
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
