// stb_image for PNG and JPEG (headers first: a small file that claims a huge picture is refused
// before it is expanded), the browser's createImageBitmap for WebP.
#include "engine/platform/web/web_images.h"

#include <emscripten.h>

#include <cstring>
#include <string>

#include "engine/images.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#include <stb/stb_image.h>

namespace eng::web {

namespace {
// Set when the page reports a finished WebP decode and cleared by TakeTextureArrived, so several
// arrivals between two frames cost one whole redraw.
bool g_arrived = false;
}

void InstallImageDecoder() {
  Images::SetDecoder([](std::span<const uint8_t> bytes, std::string& error) -> std::optional<RgbaImage> {
    const int size = static_cast<int>(bytes.size());
    int w = 0, h = 0, n = 0;
    if (!stbi_info_from_memory(bytes.data(), size, &w, &h, &n)) {
      error = std::string("not a PNG or JPEG picture (") + stbi_failure_reason() + ")";
      return std::nullopt;
    }
    if (w > Images::kMaxSide || h > Images::kMaxSide) {
      error = "picture of " + std::to_string(w) + " x " + std::to_string(h) + " is larger than " +
              std::to_string(Images::kMaxSide) + " a side";
      return std::nullopt;
    }
    // The final 4 forces four channels whatever the file holds, which is the layout the copy below
    // counts on; n still reports the file's own count.
    unsigned char* pixels = stbi_load_from_memory(bytes.data(), size, &w, &h, &n, 4);
    if (!pixels) {
      error = std::string("cannot decode the picture (") + stbi_failure_reason() + ")";
      return std::nullopt;
    }
    RgbaImage image;
    image.width = w;
    image.height = h;
    // The cast comes first so that the byte count is computed in size_t rather than int.
    image.rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return image;
  });
}

std::optional<glm::ivec2> WebpSize(std::span<const uint8_t> b) {
  // The furthest byte read below is c[17], byte 29 of the file, hence the minimum of 30.
  if (b.size() < 30 || std::memcmp(b.data(), "RIFF", 4) || std::memcmp(b.data() + 8, "WEBP", 4)) return std::nullopt;
  const uint8_t* c = b.data() + 12;
  // Extended header: each side is stored less one in 24 bits, low byte first, so 0x7f 0x02 0x00
  // gives 1 + 639 = 640.
  if (!std::memcmp(c, "VP8X", 4))
    return glm::ivec2(1 + (c[12] | c[13] << 8 | c[14] << 16), 1 + (c[15] | c[16] << 8 | c[17] << 16));
  // Lossy: the low 14 bits are the side itself; the mask drops the two scaling bits above.
  if (!std::memcmp(c, "VP8 ", 4)) return glm::ivec2((c[14] | c[15] << 8) & 0x3fff, (c[16] | c[17] << 8) & 0x3fff);
  if (!std::memcmp(c, "VP8L", 4)) {
    // Lossless: width less one in bits 0 to 13, height less one in bits 14 to 27.
    const uint32_t bits = c[9] | c[10] << 8 | c[11] << 16 | static_cast<uint32_t>(c[12]) << 24;
    return glm::ivec2(1 + (bits & 0x3fff), 1 + ((bits >> 14) & 0x3fff));
  }
  return std::nullopt;
}

void DecodeWebpInto(unsigned texture, std::span<const uint8_t> bytes) {
  // The slice copies the bytes out of the module's memory, since the decode ends after LoadTexture
  // has freed its buffer.
  EM_ASM({ Module.tetherDecodeInto(GL.textures[$0], HEAPU8.slice($1, $1 + $2)); }, texture, bytes.data(),
         static_cast<int>(bytes.size()));
}

// Reading clears the flag; Render then forgets its last list, as an unchanged list would otherwise
// draw nothing and leave the picture unseen.
bool TakeTextureArrived() {
  const bool a = g_arrived;
  g_arrived = false;
  return a;
}

}  // namespace eng::web

extern "C" EMSCRIPTEN_KEEPALIVE void tether_web_texture_ready() { eng::web::g_arrived = true; }
