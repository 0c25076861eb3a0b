// Encoding PCM as a canonical 44-byte-header WAV, and writing it atomically.
#include <fstream>
#include <string>
#include <system_error>

#include "ogg.h"
#include "wav.h"

namespace sfx {
namespace {

// Turns a Pcm into the bytes of a WAV file and hands them to write_file_atomic. encode_wav checks
// the shape of the sound first, then appends header and samples through the put helpers, so the
// order of those calls is the file's layout. Numbers go out low byte first on every machine, as
// RIFF requires.
void put_u16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>((v >> shift) & 0xFF));
}

// The array type accepts only four-character literals; the closing zero is not copied.
void put_tag(std::vector<std::uint8_t>& out, const char (&tag)[5]) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

std::vector<std::uint8_t> encode_wav(const Pcm& pcm) {
  if (pcm.channels < 1 || pcm.channels > 2) throw WavError("only mono or stereo is written");
  if (pcm.sample_rate <= 0) throw WavError("sample rate must be positive");
  if (pcm.samples.size() % static_cast<std::size_t>(pcm.channels) != 0)
    throw WavError("samples do not fill whole frames");
  const std::size_t data_bytes = pcm.samples.size() * 2;
  // The RIFF size field holds 36 + data_bytes in 32 bits, so the data may take at most 4294967259
  // bytes.
  if (data_bytes > 0xFFFFFFFFu - 36) throw WavError("too long for a WAV file");

  const auto channels = static_cast<std::uint16_t>(pcm.channels);
  const auto rate = static_cast<std::uint32_t>(pcm.sample_rate);
  std::vector<std::uint8_t> out;
  out.reserve(44 + data_bytes);
  put_tag(out, "RIFF");
  put_u32(out, static_cast<std::uint32_t>(36 + data_bytes));
  put_tag(out, "WAVE");
  put_tag(out, "fmt ");
  put_u32(out, 16);
  put_u16(out, 1);  // PCM
  put_u16(out, channels);
  put_u32(out, rate);
  put_u32(out, rate * channels * 2);
  put_u16(out, static_cast<std::uint16_t>(channels * 2));
  put_u16(out, 16);
  put_tag(out, "data");
  put_u32(out, static_cast<std::uint32_t>(data_bytes));
  // The cast keeps the bit pattern: -2 becomes 0xFFFE and is stored as FE FF.
  for (std::int16_t s : pcm.samples) put_u16(out, static_cast<std::uint16_t>(s));
  return out;
}

void write_wav_file(const std::filesystem::path& path, const Pcm& pcm) {
  const std::vector<std::uint8_t> bytes = encode_wav(pcm);
  write_file_atomic(path, bytes);
}

}  // namespace sfx
