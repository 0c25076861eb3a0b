// SdlRenderer set-up, offscreen creation, screenshots and measuring.
#include "engine/platform/sdl/sdl_renderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <chrono>
#include <ctime>
#include <cstring>
#include <system_error>

#include "engine/log.h"
#include "engine/platform/sdl/leak_check.h"
#include "engine/platform/sdl/sdl_system.h"
#include "engine/platform/sdl/sdl_renderer_impl.h"
#include "engine/platform/sdl/unicode.h"
#include "engine/screen.h"
#include "engine/script_actions.h"

namespace eng::sdl {

// Builds a renderer around an SDL_Renderer, makes offscreen ones, and reads the drawn picture back
// for PNG files and scaled copies. CreateOffscreen tries OpenGL ES on a hidden window first and
// falls back to software drawing into a surface; either way the handles sit in an Impl, which an
// SdlRenderer then owns and frees through Destroy. Screenshots and captures both start from
// ReadPixels. Measuring and texture release go to the text renderer and texture cache, which the
// constructor makes, so the Impl must have its SDL_Renderer by then.
void SdlRenderer::Impl::ResizeTarget(int w, int h) {
  width = std::max(1, w);
  height = std::max(1, h);
  // The kept picture goes with the old target, so the next frame has nothing valid to compare with
  // or draw over. The prefix and the hidden bounds were made for the old size and go too.
  lastValid = false;
  if (prefix) SDL_DestroyTexture(prefix);
  prefix = nullptr;
  prefixItems = 0;
  hiddenCache.clear();
  if (target) SDL_DestroyTexture(target);
  target = nullptr;
  // Drawing in place needs no target. Without target support it stays null as well, and
  // keepsPicture() is then false.
  if (inPlace || !SDL_RenderTargetSupported(renderer)) return;
  target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
  if (!target) {
    Log::Error(std::string("no render target, screenshots may be blank: ") + SDL_GetError());
    return;
  }
  // Copied to the window whole, texel for texel: nothing under it to blend with.
  SDL_SetTextureBlendMode(target, SDL_BLENDMODE_NONE);
  // StartCore makes linear filtering the default for new textures, so this one has to opt out.
  SDL_SetTextureScaleMode(target, SDL_ScaleModeNearest);
}

// The order matters: cached textures go before the renderer that made them, and the renderer
// before the window or surface it draws on. Each handle is nulled, so a second call finds nothing
// left to free.
void SdlRenderer::Impl::Destroy() {
  text.reset();
  textures.reset();
  if (prefix) SDL_DestroyTexture(prefix);
  prefix = nullptr;
  if (target) SDL_DestroyTexture(target);
  target = nullptr;
  if (ownsRenderer && renderer) SDL_DestroyRenderer(renderer);
  renderer = nullptr;
  if (hiddenWindow) SDL_DestroyWindow(hiddenWindow);
  hiddenWindow = nullptr;
  if (surface) SDL_FreeSurface(surface);
  surface = nullptr;
}

SdlRenderer::SdlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
  impl_->textures = std::make_unique<TextureCache>(impl_->renderer);
  // The software renderer draws turned quads from whole pictures; every other one takes the atlas.
  impl_->textures->EnableAtlas(!impl_->surface && RendererName(impl_->renderer) != "software");
  impl_->text = std::make_unique<TextRenderer>(impl_->renderer);
  // For the text bench: what text cost so far, and frames timed between two calls.
  ScriptActions::Register("text.counts", [] {
    // Looked up at each call instead of capturing this, because the registered action can outlive
    // the renderer that registered it.
    auto* r = dynamic_cast<SdlRenderer*>(CurrentRenderer());
    if (!r) return;
    const TextRenderer& t = *r->impl().text;
    Log::Info("text: " + std::to_string(t.renders()) + " renders, " + std::to_string(t.texturesMade()) +
              " textures made, " + std::to_string(r->impl().frames) + " frames, " + std::to_string(t.cachedLines()) +
              " lines, " + std::to_string(t.atlasPages()) + " atlas pages, " + std::to_string(t.textureBytes() / 1024) +
              " KiB of textures, " + std::to_string(t.glyphImageBytes() / 1024) + " KiB of glyph images, " + std::to_string(t.glyphSizes()) + " font sizes");
  });
  ScriptActions::Register("frames.mark", [] {
    static auto last = std::chrono::steady_clock::now();
    static std::clock_t lastCpu = std::clock();
    static long long lastFrames = 0;
    auto* r = dynamic_cast<SdlRenderer*>(CurrentRenderer());
    if (!r) return;
    const auto now = std::chrono::steady_clock::now();
    const std::clock_t cpu = std::clock();  // the process's, the rasteriser's threads included
    const long long frames = r->impl().frames - lastFrames;
    // The first call only sets the starting point, as does any call while the last mark stood at
    // zero frames. Marks at 100 and 160 frames, 600 ms apart, log 60 frames at 10 ms each.
    if (frames > 0 && lastFrames > 0)
      Log::Info("frames: " + std::to_string(frames) + " in " +
                std::to_string(std::chrono::duration<double, std::milli>(now - last).count() / frames) +
                " ms each, CPU " + std::to_string(1e3 * static_cast<double>(cpu - lastCpu) / CLOCKS_PER_SEC / frames) +
                " ms");
    last = now;
    lastCpu = cpu;
    lastFrames = r->impl().frames;
  });
}

SdlRenderer::~SdlRenderer() {
  // Unregistered before anything is freed, so CurrentRenderer() does not hand out a renderer that
  // is being taken apart.
  if (CurrentRenderer() == this) SetRenderer(nullptr);
  impl_->Destroy();
}

namespace {

// OpenGL ES through SDL on a hidden window: with no display, SDL's "offscreen" video driver
// gives an EGL context on Mesa, so offscreen pictures go through the same renderer as the
// window. Null (and the reason in *why) where no OpenGL is to be had.
std::unique_ptr<SdlRenderer::Impl> CreateGlOffscreen(int width, int height, std::string* why) {
  std::string error;
  if (!StartCore(&error)) {
    *why = error;
    return nullptr;
  }
  // If video is already running, for instance for a window, its driver is used as it is.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    // Only for this start: a window opened later by the same process must get a real display.
    const char* before = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    // Copied, because setting the hint can free the string SDL_GetHint returned.
    const std::string previous = before ? before : "";
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SystemAllocations system;
    const int rc = SDL_InitSubSystem(SDL_INIT_VIDEO);
    // Put back before rc is checked, so a failed start restores the hint too.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, previous.empty() ? nullptr : previous.c_str());
    if (rc != 0) {
      *why = std::string("no offscreen video: ") + SDL_GetError();
      return nullptr;
    }
  }
  auto impl = std::make_unique<SdlRenderer::Impl>();
  {
    SystemAllocations system;  // the GL driver's own
    impl->hiddenWindow =
        SDL_CreateWindow("Tether offscreen", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!impl->hiddenWindow) {
      *why = std::string("no hidden window: ") + SDL_GetError();
      return nullptr;
    }
    impl->renderer = CreateGlRenderer(impl->hiddenWindow, false);
  }
  if (!impl->renderer) {
    *why = std::string("no OpenGL renderer: ") + SDL_GetError();
    // Impl has no destructor that frees its handles, and no SdlRenderer owns it yet, so each
    // failure from here on must clean up by hand.
    SDL_DestroyWindow(impl->hiddenWindow);
    return nullptr;
  }
  impl->ownsRenderer = true;
  // The renderer's context is current now.
  impl->glFlush = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFlush"));
  impl->ResizeTarget(width, height);
  // The hidden window is never presented, so the picture has to live in a target. Without one,
  // CreateOffscreen turns to the software renderer.
  if (!impl->target) {
    *why = "no render target";
    impl->Destroy();
    return nullptr;
  }
  return impl;
}

}  // namespace

SDL_Renderer* CreateGlRenderer(SDL_Window* window, bool vsync) {
  // One renderer for the window and for offscreen pictures, so the golden pictures test what
  // players see. Naming a driver turns SDL's batching off unless it is asked for.
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  const char* before = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const std::string previous = before ? before : "";
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
  Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
  if (vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
  SDL_Renderer* r = SDL_CreateRenderer(window, -1, flags);
  // Restored before the second attempt, so that one follows whatever driver choice was in force
  // earlier.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, previous.empty() ? nullptr : previous.c_str());
  if (!r) r = SDL_CreateRenderer(window, -1, flags);  // whatever accelerated renderer there is
  return r;
}

std::string RendererName(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  // "none" stands for a missing renderer or one SDL cannot describe, so callers can compare and
  // log the result without a null check.
  if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return "none";
  return info.name;
}

std::unique_ptr<SdlRenderer> SdlRenderer::CreateOffscreen(int width, int height, std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = what + ": " + SDL_GetError();
    return nullptr;
  };
  if (width < 1 || height < 1 || width > 16384 || height > 16384)
    return fail("offscreen size " + std::to_string(width) + "x" + std::to_string(height) + " is out of range");
  const char* wanted = std::getenv("TETHER_RENDERER");
  const bool softwareOnly = wanted && std::string(wanted) == "software";
  // This reason is logged only when the variable asks for software; otherwise a failing
  // CreateGlOffscreen replaces it with its own.
  std::string why = "TETHER_RENDERER=software";
  std::unique_ptr<Impl> impl = softwareOnly ? nullptr : CreateGlOffscreen(width, height, &why);
  // The last line logged, kept across calls: making many offscreen pictures the same way logs the
  // choice once, and again only when it changes.
  static std::string reported;
  if (impl) {
    const std::string line = "offscreen drawing: " + RendererName(impl->renderer) + " on a hidden window";
    if (line != reported) Log::Info(reported = line);
    // A fixed 160 dpi, where a window passes the dpi of its display.
    Screen::Set(width, height, 160.f);
    // Drawn as the window draws: only what changed, over the kept picture.
    impl->skipUnchanged = true;
    return std::make_unique<SdlRenderer>(std::move(impl));
  }
  {
    const std::string line = "offscreen drawing: SDL software renderer (" + why + ")";
    if (line != reported) Log::Info(reported = line);
  }
  // No target is made here and inPlace stays false, so keepsPicture() is false and ReadPixels
  // reads the surface through the renderer. ResizeTarget is not called, which is why width and
  // height are set by hand below.
  impl = std::make_unique<Impl>();
  impl->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!impl->surface) return fail("cannot create the offscreen picture");
  impl->renderer = SDL_CreateSoftwareRenderer(impl->surface);
  if (!impl->renderer) {
    SDL_FreeSurface(impl->surface);
    return fail("cannot create the software renderer");
  }
  impl->ownsRenderer = true;
  impl->width = width;
  impl->height = height;
  Screen::Set(width, height, 160.f);
  return std::make_unique<SdlRenderer>(std::move(impl));
}

glm::ivec2 SdlRenderer::size() const { return {impl_->width, impl_->height}; }
long long SdlRenderer::framesRendered() const { return impl_->frames; }
long long SdlRenderer::driverFlushes() const { return impl_->driverFlushes; }

std::vector<uint8_t> SdlRenderer::ReadPixels() {
  auto& m = *impl_;
  std::vector<uint8_t> pixels(static_cast<size_t>(m.width) * m.height * 4);
  // After a window frame is shown the render target is the window itself, so the kept target is
  // bound for the read and the previous one restored. In place, m.target is null and the read
  // comes from the back buffer.
  SDL_Texture* previous = SDL_GetRenderTarget(m.renderer);
  if (m.keepsPicture()) SDL_SetRenderTarget(m.renderer, m.target);
  int rc = SDL_RenderReadPixels(m.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), m.width * 4);
  if (m.keepsPicture()) SDL_SetRenderTarget(m.renderer, previous);
  if (rc != 0) {
    Log::Error(std::string("cannot read the frame: ") + SDL_GetError());
    // An empty vector is the failure signal that SaveScreenshot and CaptureImage test for.
    pixels.clear();
  }
  return pixels;
}

bool SdlRenderer::SaveScreenshot(const std::filesystem::path& file) {
  std::vector<uint8_t> pixels = ReadPixels();
  if (pixels.empty()) return false;
  auto& m = *impl_;
  // The surface borrows the pixels instead of copying them, so the vector must outlive it.
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), m.width, m.height, 32, m.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  // Written beside the target and renamed, so a failed write never leaves half a file.
  auto tmp = file;
  // For shot.png this writes shot.png.tmp in the same directory, so the rename stays on one file
  // system and replaces an older picture in one step.
  tmp += ".tmp";
  bool ok = IMG_SavePNG(s, tmp.string().c_str()) == 0;
  SDL_FreeSurface(s);
  std::error_code ec;
  if (ok) std::filesystem::rename(tmp, file, ec);
  if (!ok || ec) {
    // Logged before the clean-up, because remove() overwrites ec.
    Log::Error("cannot write " + file.string() + ": " + (ok ? ec.message() : std::string(IMG_GetError())));
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

std::optional<PixelImage> SdlRenderer::CaptureImage(int width, int height) {
  if (width <= 0 || height <= 0) return std::nullopt;
  std::vector<uint8_t> pixels = ReadPixels();
  if (pixels.empty()) return std::nullopt;
  auto& m = *impl_;
  SDL_Surface* src =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), m.width, m.height, 32, m.width * 4, SDL_PIXELFORMAT_RGBA32);
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24);
  std::optional<PixelImage> out;
  if (src && dst) {
    // A surface with alpha blends by default, which would darken translucent pixels against the
    // black destination. This copies the colours as they are and drops the alpha.
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
    if (SDL_BlitScaled(src, nullptr, dst, nullptr) == 0) {
      PixelImage img;
      img.width = width;
      img.height = height;
      img.rgb.resize(static_cast<size_t>(width) * height * 3);
      // Copied row by row because SDL pads surface rows to four bytes: a width of 5 has 15 bytes
      // of pixels but a pitch of 16, while img.rgb is packed tightly.
      for (int y = 0; y < height; ++y)
        std::memcpy(img.rgb.data() + static_cast<size_t>(y) * width * 3,
                    static_cast<const uint8_t*>(dst->pixels) + static_cast<size_t>(y) * dst->pitch,
                    static_cast<size_t>(width) * 3);
      out = std::move(img);
    }
  }
  if (src) SDL_FreeSurface(src);
  if (dst) SDL_FreeSurface(dst);
  return out;
}

bool SdlRenderer::SaveJpeg(const PixelImage& image, const std::filesystem::path& file) {
  // The encoder will read width * height * 3 bytes from the vector, so any other length is
  // refused.
  if (image.width <= 0 || image.height <= 0 || image.rgb.size() != static_cast<size_t>(image.width) * image.height * 3)
    return false;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgb.data()), image.width, image.height,
                                                      24, image.width * 3, SDL_PIXELFORMAT_RGB24);
  if (!s) return false;
  auto tmp = file;
  tmp += ".tmp";
  // Quality 0 is not the encoder's default; libjpeg's own default is 75.
  bool ok = IMG_SaveJPG(s, tmp.string().c_str(), 75) == 0;
  SDL_FreeSurface(s);
  std::error_code ec;
  if (ok) std::filesystem::rename(tmp, file, ec);
  if (!ok || ec) {
    Log::Error("cannot write " + file.string() + ": " + (ok ? ec.message() : std::string(IMG_GetError())));
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

size_t SdlRenderer::ReleaseTexturesExcept(const std::unordered_set<std::string>& inUse) {
  // Text is trimmed as well, but the number returned is only what the texture cache reports.
  impl_->text->DropUnused();
  return impl_->textures->EvictExcept(inUse);
}

size_t SdlRenderer::ReleaseTexturesAfterFirstFramesExcept(const std::unordered_set<std::string>& inUse) {
  impl_->text->DropUnused();
  return impl_->textures->EvictExcept(inUse, true);
}

size_t SdlRenderer::cachedTextureCount() const { return impl_->textures->size(); }

std::optional<glm::ivec2> SdlRenderer::TextureSize(const std::string& texture) {
  const auto& e = impl_->textures->Get(texture);
  if (!e.texture) return std::nullopt;
  return glm::ivec2(e.width, e.height);
}

glm::vec2 SdlRenderer::MeasureText(const DrawText& text, float maxWidth) {
  return MeasureTextAt(text, maxWidth, Screen::scale());
}

glm::vec2 SdlRenderer::MeasureTextAt(const DrawText& text, float maxWidth, float scale) {
  // Written this way round so that NaN is caught along with zero and negative scales; the results
  // are divided by it below.
  if (!(scale > 0.f)) scale = 1.f;
  // Layout works in whole pixels: size 16 at scale 1.5 becomes 24, and a maximum width of 100.5
  // becomes 150, rounded down so that lines never exceed the limit. With no maximum width, wrapPx
  // is 0.
  int px = std::clamp(static_cast<int>(std::lround(text.fontSize * scale)), 1, 1024);
  int wrapPx = maxWidth > 0 ? std::max(1, static_cast<int>(std::floor(maxWidth * scale))) : 0;
  // The break size and width count only when wrapping and when both are set. They are passed on
  // without scale, unlike the font size and wrap width.
  const bool fixedBreaks = wrapPx > 0 && text.breakFontSize > 0.f && text.breakWidth > 0.f;
  const TextLayout* layout = impl_->text->Layout(
      text.text, text.font, px, wrapPx, text.lineSpacing,
      fixedBreaks ? std::clamp(static_cast<int>(std::lround(text.breakFontSize)), 1, 1024) : 0,
      fixedBreaks ? std::max(1, static_cast<int>(std::floor(text.breakWidth))) : 0);
  // With no layout to measure, the base class's own measure answers instead.
  if (!layout) return Renderer::MeasureText(text, maxWidth);
  // Back from pixels to the caller's units: 150 pixels at scale 1.5 return 100.
  return {layout->width / scale, layout->height / scale};
}

bool SdlRenderer::HasFont(const std::string& font) { return impl_->text->HasFont(font); }

std::string SdlRenderer::MissingGlyphs(const std::string& text, const std::string& font) {
  return EncodeUtf8(impl_->text->MissingGlyphs(text, font, 32));
}

}  // namespace eng::sdl
