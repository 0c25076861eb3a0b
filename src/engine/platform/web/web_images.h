// Pictures in the browser: PNG and JPEG decoded in the module (stb_image, so the pixels are
// exact and at hand at once, for the clear-texel bleed and for downloads); WebP, which the module
// has no decoder for, decoded by the browser straight into a texture, later.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include <glm/glm.hpp>

namespace eng::web {

// Installs the PNG/JPEG decoder behind eng::Images::Decode.
void InstallImageDecoder();
// Width and height from a WebP file's header; nullopt when it is not a WebP picture.
std::optional<glm::ivec2> WebpSize(std::span<const uint8_t> bytes);
// Has the browser decode the WebP bytes into GL texture `texture`; when it is there, the page
// calls tether_web_texture_ready (the next frame is drawn whole).
void DecodeWebpInto(unsigned texture, std::span<const uint8_t> bytes);
// True once after a picture arrived that way.
bool TakeTextureArrived();

}  // namespace eng::web
