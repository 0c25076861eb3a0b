// libwebp encode/decode through memory buffers.
#include "webp_io.h"

#include <webp/decode.h>
#include <webp/encode.h>

#include <cstring>

namespace artgen {

namespace {
// Compresses RGBA pixels to lossy WebP and expands WebP back to RGBA, all in memory. While
// encoding, libwebp hands over its output in pieces through a callback that appends them to the
// vector behind custom_ptr; returning 1 tells it to carry on. Failures surface as ArtError.
int AppendBytes(const uint8_t* data, size_t size, const WebPPicture* picture) {
  auto* out = static_cast<std::vector<uint8_t>*>(picture->custom_ptr);
  out->insert(out->end(), data, data + size);
  return 1;
}
}  // namespace

std::vector<uint8_t> EncodeWebp(const Rgba8Image& img, float quality) {
  WebPConfig config;
  if (!WebPConfigPreset(&config, WEBP_PRESET_PICTURE, quality)) throw ArtError("webp: bad encoder version");
  config.method = 6;          // slowest, smallest; it runs once per build
  config.use_sharp_yuv = 1;   // keeps one-pixel stars their colour
  config.thread_level = 0;    // one thread: the bytes must not depend on scheduling
  if (!WebPValidateConfig(&config)) throw ArtError("webp: invalid encoder settings");

  WebPPicture picture;
  if (!WebPPictureInit(&picture)) throw ArtError("webp: bad encoder version");
  // Keeps the imported pixels as ARGB, so the YUV conversion happens inside WebPEncode, where
  // use_sharp_yuv takes effect.
  picture.use_argb = 1;
  picture.width = img.width;
  picture.height = img.height;
  std::vector<uint8_t> out;
  picture.writer = AppendBytes;
  picture.custom_ptr = &out;
  // Needs width and height set first. The last argument is the row stride in bytes: 512 pixels
  // give 2048.
  if (!WebPPictureImportRGBA(&picture, img.rgba.data(), img.width * 4)) {
    WebPPictureFree(&picture);
    throw ArtError("webp: out of memory importing the picture");
  }
  const bool ok = WebPEncode(&config, &picture) != 0;
  const int error = picture.error_code;
  WebPPictureFree(&picture);
  if (!ok) throw ArtError("webp: encoding failed (error " + std::to_string(error) + ")");
  return out;
}

Rgba8Image DecodeWebp(const std::vector<uint8_t>& bytes, const std::string& what) {
  Rgba8Image img;
  uint8_t* pixels = WebPDecodeRGBA(bytes.data(), bytes.size(), &img.width, &img.height);
  if (!pixels) throw ArtError(what + ": not a WebP picture");
  // libwebp owns the decoded buffer, so the pixels are copied out before WebPFree; a 2 x 3 picture
  // copies 24 bytes.
  img.rgba.assign(pixels, pixels + static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4);
  WebPFree(pixels);
  return img;
}

}  // namespace artgen
