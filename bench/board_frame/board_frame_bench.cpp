// One whole frame (update, tweens, draw-list build, offscreen drawing at 540 x 960) of the
// stage scene with a 15 x 15 board mid-play: flows drawn, a drag in progress, a hint running.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/platform/sdl/sdl_renderer.h"
#include "engine/platform/sdl/sdl_system.h"
#include "mid_play.h"

namespace {

// With `readBack`, each frame is also read back, so the time includes the rasteriser's work
// (OpenGL drivers may finish a frame after the calls return).
void BoardFrame15(benchmark::State& state, bool readBack) {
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
  for (auto _ : state) {
    bench_board::Step();
    if (readBack) benchmark::DoNotOptimize(renderer->ReadPixels());
  }
  state.counters["draw_items"] = static_cast<double>(eng::UI::LastDrawList().items.size());
  eng::SetRenderer(nullptr);
  eng::World::Reset();
}
void BM_BoardFrame15(benchmark::State& state) { BoardFrame15(state, false); }
void BM_BoardFrame15ReadBack(benchmark::State& state) { BoardFrame15(state, true); }
BENCHMARK(BM_BoardFrame15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoardFrame15ReadBack)->Unit(benchmark::kMillisecond);

}  // namespace
