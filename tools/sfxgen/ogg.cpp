// Vorbis encoding through libvorbisenc and decoding through libvorbisfile, all in memory.
#include "ogg.h"

#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace sfx {
namespace {

// Turns 16-bit PCM into an Ogg Vorbis byte vector and back, and moves such bytes to and from disk.
// Encoding feeds samples to the Vorbis analysis, which yields blocks, then packets, then Ogg pages
// that are appended to the output. Decoding lets libvorbisfile pull from a byte span through read,
// seek and tell callbacks that share one cursor. Files are written under a temporary name and
// renamed once complete. Failures are thrown as WavError.
void append_page(std::vector<std::uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

struct MemoryReader {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;
};

// Copies at most what is left after the cursor, so a read near the end comes back short and one at
// the end returns 0, which means end of stream. With 100 bytes and the cursor at 90, a request for
// 8500 single bytes returns 10. The subtraction cannot wrap because the cursor never passes the
// size.
size_t read_cb(void* ptr, size_t size, size_t count, void* source) {
  auto* r = static_cast<MemoryReader*>(source);
  const std::size_t want = size * count;
  const std::size_t n = std::min(want, r->bytes.size() - r->at);
  std::memcpy(ptr, r->bytes.data() + r->at, n);
  r->at += n;
  return size ? n / size : 0;
}

int seek_cb(void* source, ogg_int64_t offset, int whence) {
  auto* r = static_cast<MemoryReader*>(source);
  ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(r->at)
                                                                 : static_cast<ogg_int64_t>(r->bytes.size());
  const ogg_int64_t to = base + offset;
  // Landing exactly on the size is allowed, since seeking to the end is how a length is measured.
  // A refused seek leaves the cursor where it was: with 100 bytes and the cursor at 40, SEEK_CUR
  // with -10 moves to 30, but -50 returns -1.
  if (to < 0 || to > static_cast<ogg_int64_t>(r->bytes.size())) return -1;
  r->at = static_cast<std::size_t>(to);
  return 0;
}

long tell_cb(void* source) { return static_cast<long>(static_cast<MemoryReader*>(source)->at); }

}  // namespace

std::vector<std::uint8_t> encode_ogg(const Pcm& pcm, float quality, int serial) {
  // These checks come before any libvorbis state exists, so throwing here has nothing to release.
  if (pcm.channels < 1 || pcm.channels > 2) throw WavError("only mono or stereo is written");
  if (pcm.sample_rate <= 0) throw WavError("sample rate must be positive");
  if (pcm.samples.size() % static_cast<std::size_t>(pcm.channels) != 0)
    throw WavError("samples do not fill whole frames");

  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, pcm.channels, pcm.sample_rate, quality) != 0) {
    vorbis_info_clear(&info);
    throw WavError("the Vorbis encoder refused " + std::to_string(pcm.channels) + " channels at " +
                   std::to_string(pcm.sample_rate) + " Hz");
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);  // no vendor tags of ours: the bytes depend on the sound alone
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, serial);

  std::vector<std::uint8_t> out;
  ogg_packet header, header_comment, header_code;
  vorbis_analysis_headerout(&dsp, &comment, &header, &header_comment, &header_code);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &header_comment);
  ogg_stream_packetin(&stream, &header_code);
  ogg_page page;
  // The headers end on a page of their own, as decoders expect.
  while (ogg_stream_flush(&stream, &page) != 0) append_page(out, page);

  const std::size_t frames = pcm.frames();
  const std::size_t chunk = 4096;
  std::size_t done = 0;
  bool ended = false;
  while (!ended) {
    if (done < frames) {
      const std::size_t n = std::min(chunk, frames - done);
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
      // Interleaved samples are split into one float array per channel. In stereo, with done at
      // 4096 and i at 1, the left sample is number 8194 and the right 8195. Dividing by 32768 maps
      // -32768 to exactly -1.0 and keeps 32767 just below 1.0.
      for (std::size_t i = 0; i < n; ++i)
        for (int c = 0; c < pcm.channels; ++c)
          buffer[c][i] = static_cast<float>(pcm.samples[(done + i) * pcm.channels + c]) / 32768.0f;
      vorbis_analysis_wrote(&dsp, static_cast<int>(n));
      done += n;
    } else {
      // Writing zero frames tells the encoder the input is over, so it marks its last packet as
      // end of stream. The page carrying that mark ends the outer loop. Empty PCM comes straight
      // here.
      vorbis_analysis_wrote(&dsp, 0);
    }
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        // A page comes out only when enough packets have gathered or the stream ends, so one
        // packet may yield no page at all.
        while (ogg_stream_pageout(&stream, &page) != 0) {
          append_page(out, page);
          if (ogg_page_eos(&page)) ended = true;
        }
      }
    }
  }

  // Torn down in reverse order of setup: the block depends on the dsp state, and that on info, so
  // info goes last.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

Pcm decode_ogg(std::span<const std::uint8_t> bytes) {
  MemoryReader reader{bytes};
  OggVorbis_File file;
  // No close callback: the reader lives on this stack frame and has nothing to close.
  const ov_callbacks callbacks{read_cb, seek_cb, nullptr, tell_cb};
  if (ov_open_callbacks(&reader, &file, nullptr, 0, callbacks) != 0) throw WavError("not an Ogg Vorbis stream");
  const vorbis_info* info = ov_info(&file, -1);
  Pcm pcm;
  pcm.channels = info->channels;
  pcm.sample_rate = static_cast<int>(info->rate);
  char buffer[8192];
  int section = 0;
  for (;;) {
    // Asks for little-endian, 16-bit, signed samples. The result counts bytes and may be less than
    // the buffer holds: 4096 bytes are 2048 samples, or 1024 stereo frames.
    const long n = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &section);
    if (n == 0) break;
    if (n < 0) {
      ov_clear(&file);
      throw WavError("damaged Ogg Vorbis stream");
    }
    const auto* s = reinterpret_cast<const std::int16_t*>(buffer);
    pcm.samples.insert(pcm.samples.end(), s, s + n / 2);
  }
  ov_clear(&file);
  return pcm;
}

void write_file_atomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::filesystem::path tmp = path;
  // Appended to the full name, so Click.ogg becomes Click.ogg.part in the same folder, which keeps
  // the rename within one directory.
  tmp += ".part";
  {
    std::ofstream file(tmp, std::ios::binary | std::ios::trunc);
    if (!file) throw WavError("cannot write " + tmp.string());
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so a late write error shows in the stream state before
    // the rename can replace the old file.
    file.close();
    if (!file) {
      std::error_code ignored;
      std::filesystem::remove(tmp, ignored);
      throw WavError("cannot write " + tmp.string());
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    std::error_code ignored;
    std::filesystem::remove(tmp, ignored);
    throw WavError("cannot replace " + path.string() + ": " + ec.message());
  }
}

void write_ogg_file(const std::filesystem::path& path, const Pcm& pcm, float quality, int serial) {
  // Encoding finishes before the disk is touched, so an encoder error leaves an existing file as
  // it was.
  const std::vector<std::uint8_t> bytes = encode_ogg(pcm, quality, serial);
  write_file_atomic(path, bytes);
}

Pcm read_ogg_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw WavError("cannot read " + path.string());
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return decode_ogg(bytes);
}

}  // namespace sfx
