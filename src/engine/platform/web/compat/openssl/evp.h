// The few OpenSSL EVP calls the game makes (Base64 blocks, an MD5 digest), compiled into the
// browser build: the browser's own crypto has no MD5 and no synchronous digest. The picture cache
// names its files by this digest, so it must match the desktop's bit for bit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Computes an MD5 digest of a whole buffer in one call and converts Base64 blocks both ways,
// keeping no state between calls. EVP_Digest checks the algorithm by the address EVP_md5 hands
// out, then lets Md5 write the 16 bytes. EVP_DecodeBlock reverses EVP_EncodeBlock through Sextet,
// except that padding comes back as extra zero bytes. The caller owns every output buffer and must
// size it, since none of the functions is told its capacity.
#define EVP_MAX_MD_SIZE 64

struct evp_md_st {
  int kind;
};
using EVP_MD = evp_md_st;
using ENGINE = void;

// The static inside an inline function is one object for the whole program, so the address
// comparison in EVP_Digest holds across source files.
inline const EVP_MD* EVP_md5() {
  static const EVP_MD md5{5};
  return &md5;
}

namespace tether_web_evp {

// c must stay within 1 to 31, as a shift by 32 is undefined; the amounts in R run from 4 to 23.
inline uint32_t Rotl(uint32_t x, int c) { return (x << c) | (x >> (32 - c)); }

inline void Md5(const unsigned char* data, size_t size, unsigned char out[16]) {
  static const uint32_t K[64] = {
      0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
      0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
      0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
      0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
      0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
      0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
      0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
      0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
  static const int R[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 5, 9,  14, 20, 5, 9,
                            14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                            4, 11, 16, 23, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
  uint32_t h[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  const uint64_t bits = static_cast<uint64_t>(size) * 8;
  // Room is needed for the 0x80 marker and the 8 length bytes: 55 bytes still fit one block of 64,
  // 56 need 128, and an empty input takes one block.
  const size_t padded = ((size + 8) / 64 + 1) * 64;
  for (size_t offset = 0; offset < padded; offset += 64) {
    uint32_t w[16];
    for (int i = 0; i < 16; ++i) {
      uint32_t v = 0;
      for (int b = 0; b < 4; ++b) {
        const size_t at = offset + static_cast<size_t>(i * 4 + b);
        unsigned char byte = 0;
        // The padding is made up byte by byte as it is read, so the input is neither copied nor
        // read past its end. Bytes between the marker and the length stay zero.
        if (at < size)
          byte = data[at];
        else if (at == size)
          byte = 0x80;
        else if (at >= padded - 8)
          byte = static_cast<unsigned char>(bits >> (8 * (at - (padded - 8))));
        // Words are put together low byte first by shifting, so the result does not depend on the
        // machine's byte order.
        v |= static_cast<uint32_t>(byte) << (8 * b);
      }
      w[i] = v;
    }
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3];
    for (int i = 0; i < 64; ++i) {
      uint32_t f;
      int g;
      // Each group of 16 rounds reads the block's words in its own order: round 16 takes word 1,
      // round 32 word 5 and round 48 word 0.
      if (i < 16) f = (b & c) | (~b & d), g = i;
      else if (i < 32) f = (d & b) | (~d & c), g = (5 * i + 1) % 16;
      else if (i < 48) f = b ^ c ^ d, g = (3 * i + 5) % 16;
      else f = c ^ (b | ~d), g = (7 * i) % 16;
      const uint32_t t = d;
      d = c;
      c = b;
      // This needs the old a, and f taken from the old b, c and d, so a is replaced only
      // afterwards.
      b = b + Rotl(a + f + K[i] + w[g], R[i]);
      a = t;
    }
    h[0] += a, h[1] += b, h[2] += c, h[3] += d;
  }
  for (int i = 0; i < 4; ++i)
    for (int b = 0; b < 4; ++b) out[i * 4 + b] = static_cast<unsigned char>(h[i] >> (8 * b));
}

inline int Sextet(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  // Padding counts as zero wherever it stands, so the decoder does not check that it comes last.
  if (c == '=') return 0;
  return -1;
}

}  // namespace tether_web_evp

inline int EVP_Digest(const void* data, size_t count, unsigned char* md, unsigned int* size, const EVP_MD* type,
                      ENGINE*) {
  if (type != EVP_md5()) return 0;
  tether_web_evp::Md5(static_cast<const unsigned char*>(data), count, md);
  if (size) *size = 16;
  return 1;
}

// Base64 of n bytes with padding and a closing NUL; returns the length without the NUL.
inline int EVP_EncodeBlock(unsigned char* t, const unsigned char* f, int n) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  int out = 0;
  // The output needs 4 characters for every 3 bytes begun, plus the NUL: 5 for one byte, and just
  // the NUL for none.
  for (int i = 0; i < n; i += 3) {
    // Missing bytes count as zero: the single byte 0x4D gives 0x4D0000, whose first two sextets
    // are 19 and 16, so the text is "TQ==".
    const uint32_t v = (uint32_t(f[i]) << 16) | (i + 1 < n ? uint32_t(f[i + 1]) << 8 : 0) | (i + 2 < n ? f[i + 2] : 0);
    t[out++] = kAlphabet[(v >> 18) & 63];
    t[out++] = kAlphabet[(v >> 12) & 63];
    t[out++] = i + 1 < n ? kAlphabet[(v >> 6) & 63] : '=';
    t[out++] = i + 2 < n ? kAlphabet[v & 63] : '=';
  }
  t[out] = 0;
  return out;
}

// Decodes whole groups of four (padding decodes as zero bytes, as OpenSSL's does); -1 on a bad one.
inline int EVP_DecodeBlock(unsigned char* t, const unsigned char* f, int n) {
  if (n % 4 != 0) return -1;
  int out = 0;
  for (int i = 0; i < n; i += 4) {
    uint32_t v = 0;
    for (int k = 0; k < 4; ++k) {
      const int s = tether_web_evp::Sextet(f[i + k]);
      // Line breaks and spaces end up here too. Groups decoded before the bad one have already
      // been written to t.
      if (s < 0) return -1;
      v = (v << 6) | static_cast<uint32_t>(s);
    }
    t[out++] = static_cast<unsigned char>(v >> 16);
    t[out++] = static_cast<unsigned char>(v >> 8);
    t[out++] = static_cast<unsigned char>(v);
  }
  // The length includes the zero bytes from padding: "TQ==" returns 3, not 1, so the caller has to
  // take off one for each '='.
  return out;
}
