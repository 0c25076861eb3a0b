// What the bytes of a PNG or JPEG say about themselves before anything is decoded: the size the
// header claims, and whether the file reaches the end its format marks. No dependencies, so a fuzzer
// can reach it alone.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

namespace eng {

enum class PictureFormat { Unknown, Png, Jpeg };

PictureFormat SniffPictureFormat(std::span<const uint8_t> bytes);

// Width and height from a PNG's IHDR or a JPEG's first frame header, when they can be read.
std::optional<std::pair<uint32_t, uint32_t>> ClaimedPictureSize(std::span<const uint8_t> bytes);

// Empty when a PNG ends with its IEND chunk or a JPEG with its end-of-image marker (decoders fill a
// picture cut short with grey rather than fail); otherwise why. Other formats pass.
std::string CheckPictureComplete(std::span<const uint8_t> bytes);

}  // namespace eng
