// What an SdlRenderer holds; shared with the window, which owns the SDL_Renderer it draws on.
#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

#include "engine/platform/sdl/sdl_renderer.h"
#include "engine/platform/sdl/text_renderer.h"
#include "engine/platform/sdl/texture_cache.h"

namespace eng::sdl {

struct SdlRenderer::Impl {
  SDL_Renderer* renderer = nullptr;
  SDL_Surface* surface = nullptr;  // offscreen: the picture drawn into
  SDL_Texture* target = nullptr;   // window: frames are drawn here, then copied to the window
  bool ownsRenderer = false;
  int width = 0, height = 0;
  long long frames = 0;
  std::unique_ptr<TextureCache> textures;
  std::unique_ptr<TextRenderer> text;
  std::vector<SDL_Vertex> vertices;

  // Window only: a render target of the drawable size (none if the driver has no targets).
  void ResizeTarget(int w, int h);
  void Destroy();
};

}  // namespace eng::sdl
