// WAV encoding and decoding: round trips, foreign chunks, malformed files, safe writes.
#include <gtest/gtest.h>

#include <fstream>

#include "analysis.h"
#include "wav.h"

namespace {

using sfx::Pcm;

// Checks the WAV code from both sides: files built by hand go to decode_wav, and the output of
// encode_wav is inspected or decoded again. fmt_chunk, u16 and u32 build pieces as strings that
// may hold zero bytes, and bytes_of joins them by length, so those zeros survive. The other tests
// cover the scaling in to_pcm and the file functions, where a failed write must leave the earlier
// file readable.
std::vector<std::uint8_t> bytes_of(std::initializer_list<std::string_view> parts) {
  std::vector<std::uint8_t> out;
  for (std::string_view p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Lowest byte first, as RIFF wants: 44100 is 0xAC44 and becomes 44 AC 00 00.
std::string u32(std::uint32_t v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF), static_cast<char>((v >> 16) & 0xFF),
          static_cast<char>(v >> 24)};
}

std::string u16(std::uint16_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

// Makes 24 bytes: an 8-byte chunk header and 16 of payload. The byte rate and frame size follow
// from the arguments; 16-bit mono gives 88200 and 2. Odd formats can be asked for, which the
// rejection cases use.
std::string fmt_chunk(std::uint16_t format, std::uint16_t channels, std::uint16_t bits) {
  return "fmt " + u32(16) + u16(format) + u16(channels) + u32(44100) + u32(44100u * channels * bits / 8) +
         u16(static_cast<std::uint16_t>(channels * bits / 8)) + u16(bits);
}

TEST(SfxWav, RoundTripsMonoAndStereoExactly) {
  for (int channels : {1, 2}) {
    Pcm pcm;
    pcm.channels = channels;
    pcm.sample_rate = 22050;
    // Ten samples divide evenly into one or two channels, and both ends of the 16-bit range are
    // included.
    pcm.samples = {0, 1, -1, 32767, -32768, 1234, -4321, 7, 8, -9};
    const Pcm back = sfx::decode_wav(sfx::encode_wav(pcm));
    EXPECT_EQ(back.channels, channels);
    EXPECT_EQ(back.sample_rate, 22050);
    EXPECT_EQ(back.samples, pcm.samples);
  }
}

TEST(SfxWav, HeaderIsCanonicalLittleEndianPcm) {
  Pcm pcm;
  pcm.channels = 2;
  // One stereo frame: 44 header bytes and 4 of data make the 48 below. 0x0102 shows the byte
  // order, and -2 is stored as FE FF.
  pcm.samples = {0x0102, -2};
  const auto b = sfx::encode_wav(pcm);
  ASSERT_EQ(b.size(), 48u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
  EXPECT_EQ(b[4], 40);  // RIFF size = file - 8
  EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
  EXPECT_EQ(b[40], 4);
  EXPECT_EQ(b[44], 0x02);
  EXPECT_EQ(b[45], 0x01);
  EXPECT_EQ(b[46], 0xFE);
  EXPECT_EQ(b[47], 0xFF);
}

TEST(SfxWav, SkipsForeignChunksIncludingOddPadding) {
  // A LIST chunk of odd length before fmt, and one between fmt and data, as editors write.
  const std::string data = "data" + u32(4) + u16(100) + u16(static_cast<std::uint16_t>(-100));
  // The zero after "abc" is the pad byte for an odd chunk. It is not counted in the size of 3, so
  // a reader that skips only 3 bytes lands one short and misses fmt.
  const std::string body =
      "WAVE" + ("LIST" + u32(3) + "abc" + '\0') + fmt_chunk(1, 1, 16) + ("junk" + u32(2) + "xy") + data;
  const Pcm pcm = sfx::decode_wav(bytes_of({"RIFF", u32(static_cast<std::uint32_t>(body.size())), body}));
  EXPECT_EQ(pcm.channels, 1);
  EXPECT_EQ(pcm.samples, (std::vector<std::int16_t>{100, -100}));
}

TEST(SfxWav, RejectsMalformedFilesWithAReason) {
  const std::string fmt = fmt_chunk(1, 1, 16);
  // Each file breaks one rule, and reason is a part of the expected message, so a file refused for
  // another cause still fails. In "half frame", 2 data bytes are half of a 4-byte stereo frame.
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"empty", {}, "not a RIFF"},
      {"not riff", bytes_of({"RIFX", u32(4), "WAVE"}), "not a RIFF"},
      {"no fmt", bytes_of({"RIFF", u32(12), "WAVE", "data", u32(0)}), "data chunk before fmt"},
      {"no data", bytes_of({"RIFF", u32(28), "WAVE", fmt}), "no data chunk"},
      {"truncated data", bytes_of({"RIFF", u32(44), "WAVE", fmt, "data", u32(100), "ab"}), "truncated"},
      {"8-bit", bytes_of({"RIFF", u32(36), "WAVE", fmt_chunk(1, 1, 8), "data", u32(0)}), "only 16-bit PCM"},
      {"float", bytes_of({"RIFF", u32(36), "WAVE", fmt_chunk(3, 1, 32), "data", u32(0)}), "only 16-bit PCM"},
      {"half frame", bytes_of({"RIFF", u32(38), "WAVE", fmt_chunk(1, 2, 16), "data", u32(2), "ab"}), "whole frames"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      sfx::decode_wav(c.bytes);
      // Reached only when decode_wav returns. An exception of another type is not caught here and
      // fails the test.
      ADD_FAILURE() << "accepted";
    } catch (const sfx::WavError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

TEST(SfxWav, NormalisesToTheAskedPeakAndNeverAboveFullScale) {
  const sfx::Mono x{0.0, 0.5, -2.0, 1.0};
  // The peak is 2.0, and -6 dB is a factor of 0.5012, so -2.0 maps to -0.5012 * 32767 = -16422.
  // The others scale with it: 0.5 is a quarter of the peak and gives 4106.
  EXPECT_EQ(sfx::to_pcm(x, -6.0).samples, (std::vector<std::int16_t>{0, 4106, -16422, 8211}));
  // Asking for gain above 0 dBFS still lands on full scale, not past it.
  EXPECT_EQ(sfx::to_pcm(x, 6.0).samples[2], -32767);
  // Silence has a peak of 0, so there is nothing to scale by; it must come out as zeros.
  EXPECT_EQ(sfx::to_pcm(sfx::Mono(3, 0.0), -1.0).samples, (std::vector<std::int16_t>{0, 0, 0}));
}

TEST(SfxWav, FailedWriteLeavesTheOldFileAlone) {
  sfxtest::TempDir dir;
  const auto target = dir.path() / "a.wav";
  Pcm old;
  old.samples = {1, 2, 3};
  sfx::write_wav_file(target, old);
  // After a successful write the scratch file is gone and only the target remains.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "a.wav.part"));

  // The scratch name is taken by a folder, so the new write cannot even start.
  std::filesystem::create_directory(dir.path() / "a.wav.part");
  Pcm fresh;
  // Differs from old in length and values, so the final comparison shows which of the two is on
  // disk.
  fresh.samples = {9, 9};
  EXPECT_THROW(sfx::write_wav_file(target, fresh), sfx::WavError);
  EXPECT_EQ(sfx::read_wav_file(target).samples, old.samples);
}

TEST(SfxWav, ReadingAMissingFileNamesIt) {
  try {
    sfx::read_wav_file("/nonexistent/x.wav");
    FAIL() << "read a missing file";
  } catch (const sfx::WavError& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent/x.wav"), std::string::npos);
  }
}

}  // namespace
