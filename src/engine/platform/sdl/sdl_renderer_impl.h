// What an SdlRenderer holds; shared with the window, which owns the SDL_Renderer it draws on.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/sdl/sdl_renderer.h"
#include "engine/platform/sdl/text_renderer.h"
#include "engine/platform/sdl/texture_cache.h"

namespace eng::sdl {

struct SdlRenderer::Impl {
  SDL_Renderer* renderer = nullptr;
  SDL_Window* hiddenWindow = nullptr;  // offscreen through OpenGL: the hidden window the context lives on
  SDL_Surface* surface = nullptr;      // offscreen in software: the picture drawn into
  SDL_Texture* target = nullptr;   // window: frames are drawn here, then copied to the window
  bool ownsRenderer = false;
  int width = 0, height = 0;
  long long frames = 0;
  std::unique_ptr<TextureCache> textures;
  std::unique_ptr<TextRenderer> text;
  std::vector<SDL_Vertex> vertices;
  // Consecutive meshes over one texture (sprites share the atlas) go out as one draw call.
  SDL_Texture* batchTexture = nullptr;
  std::vector<SDL_Vertex> batchVertices;
  std::vector<int> batchIndices;
  long long drawCalls = 0;  // this frame's
  // The window draws a frame only when its list differs from the one it drew last; the target
  // keeps that picture meanwhile. Offscreen pictures draw every frame (benchmarks time that).
  bool skipUnchanged = false;
  bool drewLast = false;  // the last Render drew (rather than found nothing changed)
  bool lastValid = false;
  DrawList lastList;
  // The unchanged beginning of the list (backdrop, veil, the board's plate) is kept drawn in
  // `prefix`: the first `prefixItems` items of lastList.
  SDL_Texture* prefix = nullptr;
  size_t prefixItems = 0;
  // Further unchanged items are kept in a layer drawn over a copy of it (`layerMask` marks them
  // in `layerList`, the list the layer was drawn from); a frame copies the layer and draws the
  // rest over it.
  SDL_Texture* layer = nullptr;
  DrawList layerList;
  std::vector<char> layerMask;
  size_t layerItems = 0;
  glm::vec4 layerMapping{0};         // where two world points fell when it was drawn
  size_t cachedItems = 0;            // how many items the last frame took from a kept picture
  std::vector<SDL_Rect> itemBounds;  // this frame's, in pixels (empty: draws nothing)
  std::vector<Uint8> coverage;       // 8 x 8 pixel cells the items drawn over the layer reach
  void FlushBatch();

  // Window only: a render target of the drawable size (none if the driver has no targets).
  void ResizeTarget(int w, int h);
  void Destroy();
};

// The accelerated renderer the window and offscreen pictures share (OpenGL ES 2 where there
// is one, else SDL's own pick); null when SDL has none for the window.
SDL_Renderer* CreateGlRenderer(SDL_Window* window, bool vsync);
std::string RendererName(SDL_Renderer* renderer);

}  // namespace eng::sdl
