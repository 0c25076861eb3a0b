// What an SdlRenderer holds; shared with the window, which owns the SDL_Renderer it draws on.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform/sdl/sdl_renderer.h"
#include "engine/platform/sdl/text_renderer.h"
#include "engine/platform/sdl/texture_cache.h"

namespace eng::sdl {

struct SdlRenderer::Impl {
  SDL_Renderer* renderer = nullptr;
  SDL_Window* hiddenWindow = nullptr;  // offscreen through OpenGL: the hidden window the context lives on
  SDL_Surface* surface = nullptr;      // offscreen in software: the picture drawn into
  long long renders = 0;               // frames drawn
  // Offscreen through OpenGL: ends each frame for the driver. Nothing else does (the hidden window
  // is never presented, and a swap of an EGL pbuffer would do nothing), so without it the driver
  // queues every frame's work and keeps every texture that work used, deleted or not.
  void (*glFlush)() = nullptr;
  long long driverFlushes = 0;
  SDL_Texture* target = nullptr;  // window: frames are drawn here, then copied to the window
  // Window whose back buffer keeps its pixels from one present to the next: frames are drawn
  // straight into it, and no target is needed.
  bool inPlace = false;
  bool ownsRenderer = false;
  int width = 0, height = 0;
  long long frames = 0;
  std::unique_ptr<TextureCache> textures;
  std::unique_ptr<TextRenderer> text;
  std::vector<SDL_Vertex> vertices;
  // Consecutive meshes over one texture (sprites share the atlas) go out as one draw call.
  SDL_Texture* batchTexture = nullptr;
  bool batchOpaque = false;  // the batch is drawn without blending
  // Opaque pieces (opaque texels or a solid colour, full alpha) are drawn without blending:
  // the same pixels for less work. Off only to show that they are the same.
  bool opaqueWithoutBlending = true;
  long long opaqueCalls = 0;  // draw calls made without blending, since the start
  std::vector<SDL_Vertex> batchVertices;
  std::vector<int> batchIndices;
  long long drawCalls = 0;  // this frame's
  // A frame is drawn only when its list differs from the one drawn last, and then only the
  // pixels the changed items reach: the target (or, in place, the window's own back buffer)
  // keeps the picture meanwhile. The window and offscreen OpenGL do so; the software renderer
  // draws every item every frame.
  bool skipUnchanged = false;
  bool drewLast = false;  // the last Render drew (rather than found nothing changed)
  bool lastValid = false;
  DrawList lastList;
  uint32_t lastSerial = 0;      // the serial of the list lastList equals (0: none known)
  bool pairedInPlace = false;   // this frame's marks pair every item with lastList's at its index
  std::vector<SDL_Rect> lastBounds;  // lastList's item bounds, in pixels
  glm::vec4 lastMapping{0};          // where two world points fell when lastList was drawn
  // The unchanged beginning of the list (backdrop, veil, the board's plate) is kept drawn in
  // `prefix`: the first `prefixItems` items of lastList. Redrawn places start from a copy of it.
  SDL_Texture* prefix = nullptr;
  size_t prefixItems = 0;
  std::vector<SDL_Rect> itemBounds;  // this frame's, in pixels (empty: draws nothing)
  std::vector<SDL_Rect> dirtyRects;  // the places this frame redraws, disjoint
  std::vector<std::vector<int>> rectBuckets;  // dirty rects by the bucket of the target they reach
  std::vector<int> rectStamp;
  std::vector<char> unchangedAt;  // items of this frame equal to lastList's in the same place
  // Changed items an unchanged sprite drawn after them partly hides: the bounds left to redraw,
  // by the geometry of the item and its hiders (cleared with the screen mapping).
  std::unordered_map<uint64_t, SDL_Rect> hiddenCache;
  // The last frame: items drawn (not taken from a kept picture) and pixels redrawn.
  size_t drawnItems = 0;
  long long redrawnPixels = 0;
  // Seconds spent in each part of Render, summed over frames (the benches report them).
  struct Phases {
    double compare = 0, mark = 0, join = 0, draw = 0, flush = 0, total = 0;
  } phases;
  void FlushBatch();
  // Whether the last frame's picture is still there to draw over.
  bool keepsPicture() const { return target || inPlace; }

  // Window only: a render target of the drawable size (none if the driver has no targets).
  void ResizeTarget(int w, int h);
  void Destroy();
};

// The accelerated renderer the window and offscreen pictures share (OpenGL ES 2 where there
// is one, else SDL's own pick); null when SDL has none for the window.
SDL_Renderer* CreateGlRenderer(SDL_Window* window, bool vsync);
std::string RendererName(SDL_Renderer* renderer);

}  // namespace eng::sdl
