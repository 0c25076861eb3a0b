// Window creation, resizing and presenting with frame pacing.
#include "engine/platform/sdl/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <optional>
#include <thread>

#include "engine/log.h"
#include "engine/platform/sdl/leak_check.h"
#include "engine/platform/sdl/sdl_renderer_impl.h"
#include "engine/platform/sdl/sdl_window_impl.h"
#include "engine/screen.h"
#include "engine/time.h"

namespace eng::sdl {

namespace {

// Whether what was drawn before a present is still in the back buffer after it. Software
// OpenGL on X (llvmpipe) copies the back buffer out and keeps it; drivers that flip between
// buffers do not (the buffer after a present then holds an older frame, or nothing known).
// Two frames in two near-black shades: a kept buffer shows the second after its present.
bool BackBufferKeepsPixels(SDL_Renderer* r) {
  // When the variable is set it decides alone: "1" means kept, any other value means not, and the
  // two probe frames are never presented.
  if (const char* forced = std::getenv("TETHER_WINDOW_IN_PLACE")) return std::string(forced) == "1";
  SDL_RendererInfo info{};
  // An unaccelerated renderer counts as not keeping its pixels, so no probe is drawn on it.
  if (SDL_GetRendererInfo(r, &info) != 0 || !(info.flags & SDL_RENDERER_ACCELERATED)) return false;
  const Uint8 shades[2][3] = {{5, 8, 15}, {6, 9, 17}};
  for (const auto& c : shades) {
    SDL_SetRenderDrawColor(r, c[0], c[1], c[2], 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
  }
  Uint8 px[4] = {0, 0, 0, 0};
  SDL_Rect one{0, 0, 1, 1};
  // One pixel is enough. After the second present, 6, 9, 17 means the buffer was kept, while 5, 8,
  // 15 would be the older frame of a driver that flips. A failed read counts as not kept.
  if (SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_RGBA32, px, 4) != 0) return false;
  return px[0] == shades[1][0] && px[1] == shades[1][1] && px[2] == shades[1][2];
}

}  // namespace

// Called by Open once the renderer is in place. The window size is in window units and the output
// size in pixels, and the latter is what Screen and the render target get.
void SdlWindow::Impl::SyncSize() {
  int ww = 1, wh = 1, dw = 1, dh = 1;
  SDL_GetWindowSize(window, &ww, &wh);
  if (SDL_GetRendererOutputSize(sdlRenderer, &dw, &dh) != 0) {
    dw = ww;
    dh = wh;
  }
  // A window 540 units wide with 1080 drawable pixels gives 2. The max keeps a window of size zero
  // from dividing by zero.
  pixelRatio = {static_cast<float>(dw) / std::max(1, ww), static_cast<float>(dh) / std::max(1, wh)};
  float ddpi = 0;
  int display = SDL_GetWindowDisplayIndex(window);
  // With no usable DPI from the display, 96 per window unit is assumed, so a pixel ratio of 2
  // gives 192.
  float dpi = (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
                  ? ddpi
                  : 96.f * pixelRatio.x;
  Screen::Set(dw, dh, dpi);
  // The renderer's size starts at 0 by 0, so the first call gets through even when drawing in
  // place. Later calls resize only on a new size or when there is no picture to keep.
  if (renderer && (renderer->impl().width != dw || renderer->impl().height != dh || !renderer->impl().keepsPicture()))
    renderer->impl().ResizeTarget(dw, dh);
}

std::unique_ptr<SdlWindow> SdlWindow::Open(const Config& config, std::string* error) {
  auto impl = std::make_unique<Impl>();
  SystemAllocations system;  // the GL driver's own
  int w = std::max(64, config.width), h = std::max(64, config.height);
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && usable.w > 0) {
    float fit = std::min({1.f, usable.w * 0.95f / w, usable.h * 0.92f / h});
    w = static_cast<int>(w * fit);
    h = static_cast<int>(h * fit);
  }
  impl->window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!impl->window) {
    if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(impl->window, 180, 320);
  // Vsync goes on after the first present (Presented): with it, the check below and the first
  // frame would each wait for a vertical blank, a sixth of a windowed start-up.
  impl->wantVsync = config.vsync;
  impl->sdlRenderer = CreateGlRenderer(impl->window, false);
  if (!impl->sdlRenderer) impl->sdlRenderer = SDL_CreateRenderer(impl->window, -1, 0);
  if (!impl->sdlRenderer) impl->sdlRenderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
  if (!impl->sdlRenderer) {
    if (error) *error = std::string("cannot create a renderer: ") + SDL_GetError();
    SDL_DestroyWindow(impl->window);
    return nullptr;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(impl->sdlRenderer, &info);
  Log::Info(std::string("window drawing: ") + (info.name ? info.name : "unknown") + " renderer");
  auto r = std::make_unique<SdlRenderer::Impl>();
  r->inPlace = BackBufferKeepsPixels(impl->sdlRenderer);
  Log::Info(r->inPlace ? "window frames: drawn in place (the back buffer keeps its pixels between frames)"
                       : "window frames: drawn into a texture and copied to the window");
  r->renderer = impl->sdlRenderer;
  r->ownsRenderer = true;
  r->skipUnchanged = true;
  impl->renderer = std::make_unique<SdlRenderer>(std::move(r));
  impl->SyncSize();
  impl->lastPresent = std::chrono::steady_clock::now();
  return std::unique_ptr<SdlWindow>(new SdlWindow(std::move(impl)));
}

SdlWindow::SdlWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
  Impl* self = impl_.get();
  // The desktop's full screen keeps the desktop's resolution: no mode switch, just the whole screen.
  // The new size is taken at once (a window manager may send its resize late, or, bare, never).
  Screen::SetFullScreenSwitch([self](bool on) {
    if (SDL_SetWindowFullscreen(self->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
      Log::Error(std::string("full screen: ") + SDL_GetError());
    self->SyncSize();
    self->repaint = true;
  });
}

SdlWindow::~SdlWindow() {
  Screen::SetFullScreenSwitch(nullptr);
  impl_->renderer.reset();  // destroys the SDL_Renderer, which must go before its window
  if (impl_->window) SDL_DestroyWindow(impl_->window);
}

SdlRenderer& SdlWindow::renderer() { return *impl_->renderer; }
void SdlWindow::SetUserInput(bool accept) { impl_->userInput = accept; }
bool SdlWindow::vsyncPacing() const { return impl_->vsync && !impl_->limiter; }
long long SdlWindow::framesPresented() const { return impl_->presented; }

bool SdlWindow::ShowFrame() {
  auto& m = *impl_;
  SdlRenderer::Impl& r = m.renderer->impl();
  if (!r.drewLast && !m.repaint && r.keepsPicture()) return false;
  m.repaint = false;
  {
    SystemAllocations system;
    if (r.target) {  // covers the window whole, without blending
      SDL_SetRenderTarget(r.renderer, nullptr);
      SDL_RenderCopy(r.renderer, r.target, nullptr, nullptr);
    }
    SDL_RenderPresent(r.renderer);
    m.Presented();
  }
  return true;
}

void SdlWindow::Impl::Presented() {
  if (++presented == 1 && wantVsync) vsync = SDL_RenderSetVSync(sdlRenderer, 1) == 0;
}

void SdlWindow::Present() {
  auto& m = *impl_;
  SDL_Renderer* r = m.sdlRenderer;
  m.renderer->impl().drewLast = false;
  m.repaint = false;
  std::optional<SystemAllocations> system(std::in_place);  // the driver compiles and caches on first use
  if (SDL_Texture* target = m.renderer->impl().target) {
    SDL_SetRenderTarget(r, nullptr);
    SDL_RenderCopy(r, target, nullptr, nullptr);
  }
  SDL_RenderPresent(r);
  m.Presented();
  system.reset();

  using clock = std::chrono::steady_clock;
  const int fps = Time::targetFrameRate() > 0 ? Time::targetFrameRate() : 60;
  const auto period = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / fps));
  auto now = clock::now();
  // Vsync that returns at once (no real display, some drivers) paces nothing: watch a second's worth.
  if (m.vsync && !m.limiter) {
    if (m.presented == 1) m.watchStart = now;
    if (m.presented == 61) {
      if (now - m.watchStart < period * 60 / 2) {
        m.limiter = true;
        Log::Info("vsync does not pace frames here; limiting to " + std::to_string(fps) + " fps");
      }
    }
  }
  if (!m.vsync || m.limiter) {
    auto next = m.lastPresent + period;
    if (next > now) {
      std::this_thread::sleep_until(next);
      now = next;
    }
    m.lastPresent = now > next + period ? now : next;
  } else {
    m.lastPresent = now;
  }
}

}  // namespace eng::sdl
