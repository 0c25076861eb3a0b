// Ogg Vorbis files: what the game ships, a tenth of the size of the PCM it is made from.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "wav.h"

namespace sfx {

// Vorbis VBR quality, -0.1 (smallest) to 1.0 (best). The serial number is fixed by the caller,
// so the same PCM always gives the same bytes.
std::vector<std::uint8_t> encode_ogg(const Pcm& pcm, float quality, int serial);
// Decodes to 16-bit PCM; a damaged or non-Vorbis stream is a WavError saying so.
Pcm decode_ogg(std::span<const std::uint8_t> bytes);

void write_ogg_file(const std::filesystem::path& path, const Pcm& pcm, float quality, int serial);
Pcm read_ogg_file(const std::filesystem::path& path);

// Writes beside the target and renames, so a failed run never leaves half a file.
void write_file_atomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace sfx
