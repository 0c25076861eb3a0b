// SDL_image as the engine's picture decoder (PNG, JPEG and the other kinds it reads).
#pragma once

namespace eng::sdl {

// Installs it for eng::Images::Decode. SDL_image's loaders do not need video or the main thread.
void InstallImageDecoder();

}  // namespace eng::sdl
