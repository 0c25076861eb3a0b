// One frame (update, tweens, draw-list build, offscreen drawing at 540 x 960) of the
// stage scene with a 15 x 15 board mid-play: flows drawn, a drag in progress, a hint running.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/platform/sdl/sdl_renderer.h"
#include "engine/platform/sdl/sdl_renderer_impl.h"
#include "engine/platform/sdl/sdl_system.h"
#include "mid_play.h"

namespace {

// With `readBack`, each frame is also read back, so the time includes the rasteriser's work
// (OpenGL drivers may finish a frame after the calls return, or never draw one nobody reads).
// A frame is drawn as the game draws it, only where it changed; with `whole`, every item.
// With `stepping` false, the board's first frame is read back again and again: what a read back
// alone costs.
void BoardFrame15(benchmark::State& state, bool readBack, bool whole = false, bool stepping = true) {
  eng::World::Reset();
  std::string error;
  if (!eng::sdl::StartCore(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  auto renderer = eng::sdl::SdlRenderer::CreateOffscreen(540, 960, &error);
  if (!renderer) {
    state.SkipWithError(error.c_str());
    return;
  }
  eng::SetRenderer(renderer.get());
  if (!bench_board::BuildMidPlay15(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  if (whole) renderer->impl().skipUnchanged = false;
  bool first = true;
  for (auto _ : state) {
    if (stepping || first) bench_board::Step();
    first = false;
    if (readBack) benchmark::DoNotOptimize(renderer->ReadPixels());
  }
  state.counters["draw_items"] = static_cast<double>(eng::UI::LastDrawList().items.size());
  state.counters["drawn_items"] = static_cast<double>(renderer->impl().drawnItems);
  state.counters["redrawn_px"] = static_cast<double>(renderer->impl().redrawnPixels);
  eng::SetRenderer(nullptr);
  eng::World::Reset();
}
void BM_BoardFrame15(benchmark::State& state) { BoardFrame15(state, false); }
void BM_BoardFrame15ReadBack(benchmark::State& state) { BoardFrame15(state, true); }
void BM_BoardFrame15WholeReadBack(benchmark::State& state) { BoardFrame15(state, true, true); }
void BM_ReadBackAlone(benchmark::State& state) { BoardFrame15(state, true, false, false); }
BENCHMARK(BM_BoardFrame15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoardFrame15ReadBack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoardFrame15WholeReadBack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBackAlone)->Unit(benchmark::kMillisecond);

}  // namespace
