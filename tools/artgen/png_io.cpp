// libpng encode/decode through memory buffers plus atomic file writes.
#include "png_io.h"

#include <png.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace artgen {

namespace {

// PNG data passes between libpng and byte vectors through the small callbacks here, and files are
// read or written whole around that. On a libpng error this handler stores the message and jumps
// back to the setjmp in EncodePng or DecodePng, which frees the libpng structs and throws
// ArtError. The handler must not return, as libpng does not expect to continue after an error.
void OnPngError(png_structp png, png_const_charp msg) {
  auto* err = static_cast<std::string*>(png_get_error_ptr(png));
  *err = msg;
  png_longjmp(png, 1);
}
// Replaces libpng's default handler, which would print warnings to stderr.
void OnPngWarning(png_structp, png_const_charp) {}

void AppendBytes(png_structp png, png_bytep data, png_size_t len) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + len);
}
// Passed explicitly because libpng would otherwise use its stdio flush, and the io pointer here is
// a vector, not a FILE.
void NoFlush(png_structp) {}

// Borrows the input, so the vector must outlive the decode.
struct ReadCursor {
  const std::vector<uint8_t>* bytes;
  size_t pos;
};
void ReadBytes(png_structp png, png_bytep data, png_size_t len) {
  auto* cur = static_cast<ReadCursor*>(png_get_io_ptr(png));
  // png_error leaves by the jump, so the copy below runs only when enough bytes remain.
  if (cur->pos + len > cur->bytes->size()) png_error(png, "truncated data");
  std::memcpy(data, cur->bytes->data() + cur->pos, len);
  cur->pos += len;
}

}  // namespace

std::vector<uint8_t> EncodePng(const Rgba8Image& img, int level) {
  std::string err;
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &err, OnPngError, OnPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, nullptr);
    throw ArtError("png: out of memory");
  }
  // Declared before setjmp so that a jump back does not skip its destructor; the throw then
  // releases it normally.
  std::vector<png_bytep> rows(static_cast<size_t>(img.height));
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw ArtError("png encode failed: " + err);
  }
  png_set_write_fn(png, &out, AppendBytes, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(img.width), static_cast<png_uint_32>(img.height), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, level);
  png_write_info(png, info);
  // Rows are pointers into the caller's pixels at width * 4 bytes apart: at width 400, row 2
  // starts at byte 3200. The cast only satisfies libpng's non-const parameter type.
  for (int y = 0; y < img.height; ++y)
    rows[static_cast<size_t>(y)] =
        const_cast<png_bytep>(img.rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(img.width) * 4);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

Rgba8Image DecodePng(const std::vector<uint8_t>& bytes, const std::string& what) {
  // Checked before any libpng struct exists, so a plain throw leaves nothing to free.
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) throw ArtError(what + ": not a PNG file");
  std::string err;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &err, OnPngError, OnPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    throw ArtError("png: out of memory");
  }
  Rgba8Image img;
  std::vector<png_bytep> rows;
  // Starts at 0 because the signature check did not advance it and png_read_info expects to read
  // those 8 bytes itself.
  ReadCursor cur{&bytes, 0};
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    throw ArtError(what + ": " + err);
  }
  png_set_read_fn(png, &cur, ReadBytes);
  png_read_info(png, info);
  // These conversions bring palette, grey, low-bit and 16-bit input to four 8-bit channels, with
  // opaque alpha where the file has none. The buffer size and row stride below rely on that.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  // Must follow the conversions and precede the row reads, so that libpng's row layout matches the
  // converted pixels.
  png_read_update_info(png, info);
  img.width = static_cast<int>(png_get_image_width(png, info));
  img.height = static_cast<int>(png_get_image_height(png, info));
  img.rgba.resize(static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4);
  rows.resize(static_cast<size_t>(img.height));
  for (int y = 0; y < img.height; ++y)
    rows[static_cast<size_t>(y)] = img.rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(img.width) * 4;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return img;
}

Rgba8Image ToRgba8Image(const Image& img) { return {img.width(), img.height(), img.ToRgba8()}; }

Image FromRgba8Image(const Rgba8Image& src) {
  Image img(src.width, src.height);
  for (int y = 0; y < src.height; ++y)
    for (int x = 0; x < src.width; ++x) {
      const uint8_t* p =
          &src.rgba[(static_cast<size_t>(y) * static_cast<size_t>(src.width) + static_cast<size_t>(x)) * 4];
      // Colour is multiplied by alpha to suit Image: 200 at alpha 128 becomes 0.784 * 0.502, about
      // 0.394. Colour under zero alpha is lost.
      const float a = static_cast<float>(p[3]) / 255.0f;
      img.at(x, y) = {static_cast<float>(p[0]) / 255.0f * a, static_cast<float>(p[1]) / 255.0f * a,
                      static_cast<float>(p[2]) / 255.0f * a, a};
    }
  return img;
}

void WriteFileAtomic(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  // The temporary file sits beside the target, so the rename stays within one directory.
  std::filesystem::path tmp = path;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) throw ArtError("cannot write " + tmp.string() + ": " + std::strerror(errno));
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a late write error shows up in the test below, before the old
    // file is replaced.
    out.close();
    if (!out) {
      std::error_code ec;
      std::filesystem::remove(tmp, ec);
      throw ArtError("cannot write " + tmp.string() + " (disk full?)");
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    // The message is saved first because the remove call overwrites ec.
    const std::string why = ec.message();
    std::filesystem::remove(tmp, ec);
    throw ArtError("cannot replace " + path.string() + ": " + why);
  }
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ArtError("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WritePng(const std::filesystem::path& path, const Image& img) {
  WriteFileAtomic(path, EncodePng(ToRgba8Image(img)));
}

// The path doubles as the label in decode errors.
Rgba8Image ReadPng(const std::filesystem::path& path) { return DecodePng(ReadFile(path), path.string()); }

}  // namespace artgen
