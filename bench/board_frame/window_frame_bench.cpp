// The 15 x 15 mid-play frame in a real window (540 x 960, no vsync), side by side with the floor:
// a bare SDL window of the same size whose frames only clear and present, through the same
// OpenGL ES renderer. Needs a display; under Xvfb with Mesa that is llvmpipe:
//   xvfb-run -a -s "-screen 0 1280x1200x24" build/bench/board_frame/bench_window_frame
// cpu_ms is the whole process's CPU time a frame (the rasteriser's threads included).
// TETHER_WINDOW_IN_PLACE=0 makes the board's window draw through a texture, as where the back
// buffer does not keep its pixels; at the end the kept picture is checked against a full redraw
// (most_diff, differing_px).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "engine/platform/sdl/sdl_renderer_impl.h"
#include "engine/platform/sdl/sdl_system.h"
#include "engine/platform/sdl/sdl_window.h"
#include "mid_play.h"

namespace {

constexpr int kWidth = 540, kHeight = 960;

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct CpuMeter {
  double start = ProcessCpuSeconds();
  void Report(benchmark::State& state) const {
    if (state.iterations() > 0)
      state.counters["cpu_ms"] = (ProcessCpuSeconds() - start) * 1e3 / static_cast<double>(state.iterations());
  }
};

void BM_WindowFloor(benchmark::State& state) {
  std::string error;
  if (!eng::sdl::StartVideo(&error)) {
    state.SkipWithError(("no display: " + error).c_str());
    return;
  }
  SDL_Window* window = SDL_CreateWindow("Tether floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth,
                                        kHeight, SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* r = window ? eng::sdl::CreateGlRenderer(window, false) : nullptr;
  if (!r) {
    state.SkipWithError(SDL_GetError());
    if (window) SDL_DestroyWindow(window);
    return;
  }
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(r, &w, &h);
  CpuMeter cpu;
  for (auto _ : state) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    SDL_SetRenderDrawColor(r, 5, 8, 15, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
  }
  cpu.Report(state);
  state.counters["pixels"] = static_cast<double>(w) * h;
  state.SetLabel(eng::sdl::RendererName(r));
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(window);
}

void BM_WindowBoardFrame15(benchmark::State& state) {
  eng::World::Reset();
  std::string error;
  if (!eng::sdl::StartVideo(&error)) {
    state.SkipWithError(("no display: " + error).c_str());
    return;
  }
  eng::sdl::SdlWindow::Config config;
  config.width = kWidth;
  config.height = kHeight;
  config.vsync = false;
  auto window = eng::sdl::SdlWindow::Open(config, &error);
  if (!window) {
    state.SkipWithError(error.c_str());
    return;
  }
  eng::SetRenderer(&window->renderer());
  if (!bench_board::BuildMidPlay15(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const long long before = window->framesPresented();
  auto& phases = window->renderer().impl().phases;
  phases = {};
  double stepSeconds = 0, presentSeconds = 0;
  long long markedFrames = 0, markedItems = 0;
  using clock = std::chrono::steady_clock;
  CpuMeter cpu;
  for (auto _ : state) {
    window->PumpEvents();
    const auto t0 = clock::now();
    bench_board::Step();
    const auto t1 = clock::now();
    markedFrames += eng::UI::LastDrawList().since != 0;
    for (uint8_t c : eng::UI::LastDrawList().changed) markedItems += c;
    window->ShowFrame();
    stepSeconds += std::chrono::duration<double>(t1 - t0).count();
    presentSeconds += std::chrono::duration<double>(clock::now() - t1).count();
  }
  cpu.Report(state);
  // Where the main thread's time goes, ms a frame: the step without drawing (updates, tweens,
  // the draw list's build), then the renderer's parts, then the present (waiting for llvmpipe).
  if (state.iterations() > 0) {
    const double per = 1e3 / static_cast<double>(state.iterations());
    state.counters["t_step"] = (stepSeconds - phases.total) * per;
    state.counters["t_compare"] = phases.compare * per;
    state.counters["t_mark"] = phases.mark * per;
    state.counters["t_join"] = phases.join * per;
    state.counters["t_draw"] = phases.draw * per;
    state.counters["t_flush"] = phases.flush * per;
    state.counters["t_present"] = presentSeconds * per;
    // Frames whose list came with its changes marked (the rest were compared item by item).
    state.counters["marked"] = static_cast<double>(markedFrames) / static_cast<double>(state.iterations());
    state.counters["changed_items"] = static_cast<double>(markedItems) / static_cast<double>(state.iterations());
  }
  // What the last frame drew: the items that reach a changed place, and the pixels redrawn.
  state.counters["drawn_items"] = static_cast<double>(window->renderer().impl().drawnItems);
  state.counters["redrawn_px"] = static_cast<double>(window->renderer().impl().redrawnPixels);
  // The picture the window kept, against the same list drawn whole: pieces cut to the redrawn
  // places may round a channel by one step where their texture coordinates were cut.
  auto& impl = window->renderer().impl();
  // TETHER_BENCH_SHOT=file.png keeps the window's last frame, to see what was measured.
  if (const char* shot = std::getenv("TETHER_BENCH_SHOT")) window->renderer().SaveScreenshot(shot);
  const std::vector<uint8_t> kept = window->renderer().ReadPixels();
  impl.skipUnchanged = false;
  window->renderer().Render(eng::UI::LastDrawList());
  const std::vector<uint8_t> whole = window->renderer().ReadPixels();
  impl.skipUnchanged = true;
  int differ = 0, most = 0;
  for (size_t i = 0; i + 3 < kept.size() && kept.size() == whole.size(); i += 4) {
    int d = 0;
    for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(kept[i + c] - whole[i + c]));
    differ += d > 0;
    most = std::max(most, d);
  }
  state.counters["most_diff"] = most;
  state.counters["differing_px"] = kept.size() == whole.size() ? differ : -1;
  state.counters["in_place"] = impl.inPlace;
  const glm::ivec2 size = window->renderer().size();
  state.counters["items"] = static_cast<double>(eng::UI::LastDrawList().items.size());
  state.counters["pixels"] = static_cast<double>(size.x) * size.y;
  // Every frame of this board changes (the pulses run), so every one is drawn and presented.
  if (state.iterations() > 0)
    state.counters["presented"] =
        static_cast<double>(window->framesPresented() - before) / static_cast<double>(state.iterations());
  state.SetLabel(eng::sdl::RendererName(window->renderer().impl().renderer));
  eng::SetRenderer(nullptr);
  eng::World::Reset();
}

BENCHMARK(BM_WindowFloor)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WindowBoardFrame15)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
