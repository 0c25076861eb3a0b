// MD5 (RFC 1321), one pass over the padded message: the picture cache names its files by it.
// Ours on every platform: the browser's crypto has none, and the desktop needs no crypto library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace md5 {

namespace detail {

// Hashes a message in 64-byte blocks, working out the padding byte by byte instead of copying the
// text. For each block Hex loads sixteen words, runs 64 steps driven by the two tables and this
// rotation, and adds the outcome to four running words, which it finally prints as hex. Nothing is
// kept between calls. The rotation needs c from 1 to 31, since a shift by 32 is undefined.
inline uint32_t Rotl(uint32_t x, int c) { return (x << c) | (x >> (32 - c)); }

// Indexed by step; changing an entry changes the digests, and with them the cache's file names.
inline constexpr uint32_t kK[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
// Four amounts repeat within each group of 16 steps; all lie between 4 and 23, inside Rotl's
// range.
inline constexpr int kR[64] = {7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22,
                               5,  9,  14, 20, 5,  9,  14, 20, 5,  9,  14, 20, 5,  9,  14, 20,
                               4,  11, 16, 23, 4,  11, 16, 23, 4,  11, 16, 23, 4,  11, 16, 23,
                               6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21};

}  // namespace detail

// The 32 lowercase hex digits of the digest of `text`.
inline std::string Hex(std::string_view text) {
  using detail::Rotl, detail::kK, detail::kR;
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  const size_t size = text.size();
  uint32_t h[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  const uint64_t bits = static_cast<uint64_t>(size) * 8;
  // 55 bytes still fit one block (64); 56 bytes need a second (128), and empty text still takes
  // one.
  const size_t padded = ((size + 8) / 64 + 1) * 64;  // the 0x80, the zeros and 8 bytes of length
  for (size_t offset = 0; offset < padded; offset += 64) {
    uint32_t w[16];
    for (int i = 0; i < 16; ++i) {
      uint32_t v = 0;
      for (int b = 0; b < 4; ++b) {
        const size_t at = offset + static_cast<size_t>(i * 4 + b);
        unsigned char byte = 0;
        // Bytes between the 0x80 and the length stay zero. The length goes lowest byte first: 3
        // bytes of text are 24 bits, so byte 56 is 0x18.
        if (at < size)
          byte = data[at];
        else if (at == size)
          byte = 0x80;
        else if (at >= padded - 8)
          byte = static_cast<unsigned char>(bits >> (8 * (at - (padded - 8))));
        // Shifts build the word lowest byte first, whatever the machine's own byte order.
        v |= static_cast<uint32_t>(byte) << (8 * b);
      }
      w[i] = v;
    }
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3];
    for (int i = 0; i < 64; ++i) {
      uint32_t f;
      int g;
      // Each group of 16 steps has its own mix f and reads the words in its own order g: step 17
      // takes word 6, step 32 word 5.
      if (i < 16) {
        f = (b & c) | (~b & d), g = i;
      } else if (i < 32) {
        f = (d & b) | (~d & c), g = (5 * i + 1) % 16;
      } else if (i < 48) {
        f = b ^ c ^ d, g = (3 * i + 5) % 16;
      } else {
        f = c ^ (b | ~d), g = (7 * i) % 16;
      }
      // The order matters: c takes b before b changes, and b's sum reads a before the saved d
      // replaces it.
      const uint32_t t = d;
      d = c;
      c = b;
      b = b + Rotl(a + f + kK[i] + w[g], kR[i]);
      a = t;
    }
    h[0] += a, h[1] += b, h[2] += c, h[3] += d;
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (uint32_t v : h)
    for (int byte = 0; byte < 4; ++byte) {
      // Lowest byte first, but high digit first within a byte: 0x67452301 would print as 01234567.
      const unsigned x = (v >> (8 * byte)) & 0xff;
      out.push_back(kDigits[x >> 4]);
      out.push_back(kDigits[x & 15]);
    }
  return out;
}

}  // namespace md5
