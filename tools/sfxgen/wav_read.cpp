// Decoding 16-bit PCM WAV files, skipping chunks that carry no audio.
#include <fstream>
#include <iterator>
#include <string>

#include "wav.h"

namespace sfx {
namespace {

// Walks the chunks of a WAV image held in memory: the format chunk supplies channels and rate, the
// data chunk becomes samples and ends the walk, and other chunks are stepped over. The byte
// helpers do no bounds checks, so decode_wav first proves that the bytes they read exist.
// read_wav_file loads the whole file, hands it over and puts the path in front of a decoding
// error.
std::uint32_t u32_at(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::uint16_t u16_at(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

bool tag_at(std::span<const std::uint8_t> b, std::size_t at, const char* tag) {
  return b[at] == tag[0] && b[at + 1] == tag[1] && b[at + 2] == tag[2] && b[at + 3] == tag[3];
}

}  // namespace

Pcm decode_wav(std::span<const std::uint8_t> b) {
  // The length test has to come first, since the second tag reads up to byte 11.
  if (b.size() < 12 || !tag_at(b, 0, "RIFF") || !tag_at(b, 8, "WAVE")) throw WavError("not a RIFF/WAVE file");

  Pcm pcm;
  bool have_fmt = false;
  std::size_t at = 12;
  while (at + 8 <= b.size()) {
    const std::uint32_t size = u32_at(b, at + 4);
    const std::size_t body = at + 8;
    // The loop condition guarantees body <= b.size(), so this subtraction cannot wrap, whereas
    // body + size could where size_t has 32 bits.
    if (size > b.size() - body) throw WavError("chunk runs past the end of the file (truncated?)");
    if (tag_at(b, at, "fmt ")) {
      // The bit depth, the last field read here, ends 16 bytes into the body; a longer chunk is
      // accepted and its extra bytes are ignored.
      if (size < 16) throw WavError("fmt chunk too short");
      const std::uint16_t format = u16_at(b, body);
      const std::uint16_t bits = u16_at(b, body + 14);
      if (format != 1 || bits != 16) {
        throw WavError("unsupported encoding (format " + std::to_string(format) + ", " + std::to_string(bits) +
                       " bits); only 16-bit PCM is read");
      }
      pcm.channels = u16_at(b, body + 2);
      pcm.sample_rate = static_cast<int>(u32_at(b, body + 4));
      // Zero channels must stop here because the data branch divides by the frame size. A rate
      // above 2147483647 turns negative in the cast and is refused too.
      if (pcm.channels == 0 || pcm.sample_rate <= 0) throw WavError("fmt chunk has no channels or no rate");
      have_fmt = true;
    } else if (tag_at(b, at, "data")) {
      if (!have_fmt) throw WavError("data chunk before fmt chunk");
      const std::size_t frame_bytes = 2 * static_cast<std::size_t>(pcm.channels);
      if (size % frame_bytes != 0) throw WavError("data chunk does not hold whole frames");
      pcm.samples.resize(size / 2);
      for (std::size_t i = 0; i < pcm.samples.size(); ++i) {
        pcm.samples[i] = static_cast<std::int16_t>(u16_at(b, body + 2 * i));
      }
      return pcm;
    }
    // A 5-byte chunk starting at 12 has its body at 20, so the next header is looked for at 26.
    at = body + size + (size & 1);  // chunks are padded to even length
  }
  throw WavError(have_fmt ? "no data chunk" : "no fmt chunk");
}

Pcm read_wav_file(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw WavError("cannot open " + path.string());
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  try {
    return decode_wav(bytes);
  } catch (const WavError& e) {
    throw WavError(path.string() + ": " + e.what());
  }
}

}  // namespace sfx
