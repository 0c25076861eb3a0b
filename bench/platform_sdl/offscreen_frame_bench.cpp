// One offscreen frame at 540 x 960 of a busy draw list: a 15 x 15 board, paths, particles,
// clipped rows and some forty texts; steady (cached text) and with texts changing every frame.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "engine/platform/sdl/sdl_renderer.h"
#include "engine/platform/sdl/sdl_renderer_impl.h"
#include "engine/platform/sdl/sdl_system.h"
#include "engine/resources.h"

namespace {

using eng::Color;

// Times SdlRenderer::Render on a synthetic scene whose contents are the same from run to run.
// Frame starts the SDL core, writes a texture under a temporary root, creates an offscreen
// renderer and renders once before measuring. Each iteration then builds a new list through
// BusyList and Quad with the timer paused, and renders it with the timer running. The two
// benchmarks share this path and differ only in whether the text strings depend on the frame
// number.
eng::DrawItem Quad(eng::Rect r, Color c, const std::string& texture = "") {
  eng::DrawMesh m;
  m.texture = texture;
  // v runs against y: the edge at y + height takes v = 0 and the edge at y takes v = 1.
  m.vertices = {{{r.x, r.y + r.height}, {0, 0}, c},
                {{r.x + r.width, r.y + r.height}, {1, 0}, c},
                {{r.x + r.width, r.y}, {1, 1}, c},
                {{r.x, r.y}, {0, 1}, c}};
  m.indices = {0, 1, 2, 0, 2, 3};
  return {m, std::nullopt};
}

// A small white PNG (stored, uncompressed) so textured quads have something to sample.
std::string WriteTexture(const std::filesystem::path& root) {
  std::filesystem::create_directories(root / "Bench");
  static const unsigned char kPng[] = {
      0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
      0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00,
      0x00, 0x00, 0x0b, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0x0f, 0x04, 0x00, 0x09, 0xfb, 0x03,
      0xfd, 0xfb, 0x5e, 0x6b, 0x2b, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
  std::ofstream(root / "Bench" / "white.png", std::ios::binary).write(reinterpret_cast<const char*>(kPng), sizeof kPng);
  return "Bench/white";
}

// Returns 1 background, 225 cells, 20 segments, 300 particles, 10 clipped rows and 40 texts: 596
// items. Positions come from loop indices alone, so frame affects nothing but the text, and that
// only when changingText is set.
eng::DrawList BusyList(const std::string& tex, int frame, bool changingText) {
  eng::DrawList list;
  list.items.push_back(Quad({-540, -960, 1080, 1920}, Color::FromRgba8(20, 26, 44)));
  const float cell = 64, x0 = -cell * 7.5f, y0 = -cell * 7.5f;
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 15; ++x)
      list.items.push_back(Quad({x0 + x * cell + 2, y0 + y * cell + 2, cell - 4, cell - 4},
                                Color(0.2f + 0.03f * x, 0.25f, 0.3f + 0.03f * y), tex));
  for (int p = 0; p < 20; ++p) {  // path segments: long thin quads
    float a = p * 0.7f;
    eng::DrawItem seg = Quad({x0 + (p % 15) * cell, y0 + (p * 3 % 15) * cell, cell * 4, 18}, Color(1, 0.4f, 0.2f));
    // Turns each vertex about the scene's origin, not the segment's own corner, so segments also
    // swing away from their cells. Both coordinates are computed before the assignment, so the
    // second still reads the old x.
    for (auto& v : std::get<eng::DrawMesh>(seg.what).vertices)
      v.pos = {v.pos.x * std::cos(a) - v.pos.y * std::sin(a), v.pos.x * std::sin(a) + v.pos.y * std::cos(a)};
    list.items.push_back(seg);
  }
  for (int i = 0; i < 300; ++i) {  // particles
    // 37 shares no factor with 1000, so the 300 particles get 300 different t values: i = 1 gives
    // 0.037 and x = -463.
    float t = static_cast<float>(i * 37 % 1000) / 1000.f;
    list.items.push_back(
        Quad({-500 + 1000 * t, -900 + 1800 * std::fmod(t * 7.f, 1.f), 14, 14}, Color(1, 1, 1, 0.5f), tex));
  }
  eng::Rect viewport{-500, 520, 1000, 380};
  for (int r = 0; r < 10; ++r) {
    // Against the viewport's y range of 520 to 900, rows 1 to 6 lie inside, row 7 (480 to 530) is
    // cut, and rows 0, 8 and 9 fall wholly outside.
    eng::DrawItem row = Quad({-480, 900.f - r * 60.f, 960, 50}, Color(0.3f, 0.6f, 0.9f));
    row.clip = viewport;
    list.items.push_back(row);
  }
  for (int i = 0; i < 40; ++i) {
    eng::DrawText t;
    t.text =
        changingText ? "Time " + std::to_string(frame) + "." + std::to_string(i) : "Stage " + std::to_string(i + 1);
    t.font = i % 2 ? "Quicksand-Bold" : "Quicksand-Light";
    t.fontSize = 36;
    t.rect = {-520.f + (i % 4) * 260.f, -940.f + (i / 4) * 48.f, 250, 44};
    list.items.push_back({t, std::nullopt});
  }
  return list;
}

void Frame(benchmark::State& state, bool changingText) {
  std::string error;
  if (!eng::sdl::StartCore(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  auto root = std::filesystem::temp_directory_path() / ("tether_frame_bench_" + std::to_string(getpid()));
  eng::Resources::AddSearchRoot(root);
  std::string tex = WriteTexture(root);
  auto renderer = eng::sdl::SdlRenderer::CreateOffscreen(540, 960, &error);
  if (!renderer) {
    state.SkipWithError(error.c_str());
    return;
  }
  if (!renderer->TextureSize(tex)) {
    state.SkipWithError("the bench texture did not load");
    return;
  }
  int frame = 0;
  renderer->Render(BusyList(tex, frame, changingText));  // warm: textures, fonts, first texts
  size_t items = 0;
  const auto& text = *renderer->impl().text;
  // Baselines taken after the warm-up render, so its text work is left out of the per-frame
  // counters.
  const long long renders = text.renders(), made = text.texturesMade();
  for (auto _ : state) {
    state.PauseTiming();
    // The pre-increment gives every frame a number not used before, so changing texts never repeat
    // an earlier frame's strings.
    eng::DrawList list = BusyList(tex, ++frame, changingText);
    items = list.items.size();
    state.ResumeTiming();
    renderer->Render(list);
  }
  state.counters["items"] = static_cast<double>(items);
  // FreeType renders and textures made a frame, and the text caches' textures.
  const double frames = static_cast<double>(std::max<int64_t>(1, static_cast<int64_t>(state.iterations())));
  state.counters["renders"] = static_cast<double>(text.renders() - renders) / frames;
  state.counters["textures"] = static_cast<double>(text.texturesMade() - made) / frames;
  // A total at the end of the run, not divided by frames. It has to be read before
  // renderer.reset(), because text refers into the renderer.
  state.counters["text_KiB"] = static_cast<double>(text.textureBytes()) / 1024;
  renderer.reset();
  std::filesystem::remove_all(root);
}

void BM_OffscreenBusyFrame(benchmark::State& state) { Frame(state, false); }
void BM_OffscreenBusyFrameChangingText(benchmark::State& state) { Frame(state, true); }
BENCHMARK(BM_OffscreenBusyFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OffscreenBusyFrameChangingText)->Unit(benchmark::kMillisecond);

}  // namespace
