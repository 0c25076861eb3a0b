// 16-bit PCM WAV files: the in-memory form, encoding, decoding and atomic file writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <vector>

#include "dsp.h"

namespace sfx {

struct Pcm {
  int channels = 1;
  int sample_rate = kSampleRate;
  std::vector<std::int16_t> samples;  // interleaved

  std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
};

class WavError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Scales so the loudest sample sits at peak_dbfs (at most 0), then rounds to 16 bits.
Pcm to_pcm(const Mono& x, double peak_dbfs);
Pcm to_pcm(const Stereo& x, double peak_dbfs);

std::vector<std::uint8_t> encode_wav(const Pcm& pcm);
// Reads 16-bit PCM only; anything else is a WavError saying what is wrong.
Pcm decode_wav(std::span<const std::uint8_t> bytes);

// Writes beside the target and renames, so a failed run never leaves half a file.
void write_wav_file(const std::filesystem::path& path, const Pcm& pcm);
Pcm read_wav_file(const std::filesystem::path& path);

}  // namespace sfx
