// One game step of the 15 x 15 mid-play board without any drawing: updates, routines, tweens
// and the draw-list build, the main thread's own share of a frame.
//   BM_BoardStep15       no renderer at all (texture sizes unknown, as in the headless tests)
//   BM_BoardStep15Sized  a renderer that answers texture and text queries from the offscreen
//                        renderer but draws nothing, so images size themselves as in play
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/platform/sdl/sdl_renderer.h"
#include "engine/platform/sdl/sdl_system.h"
#include "mid_play.h"

namespace {

class QueryOnlyRenderer : public eng::Renderer {
 public:
  explicit QueryOnlyRenderer(eng::Renderer& inner) : inner_(inner) {}
  void Render(const eng::DrawList&) override {}
  std::optional<glm::ivec2> TextureSize(const std::string& texture) override { return inner_.TextureSize(texture); }
  bool HasFont(const std::string& font) override { return inner_.HasFont(font); }
  glm::vec2 MeasureText(const eng::DrawText& text, float maxWidth) override {
    return inner_.MeasureText(text, maxWidth);
  }

 private:
  eng::Renderer& inner_;
};

void Run(benchmark::State& state) {
  for (auto _ : state) bench_board::Step();
  state.counters["draw_items"] = static_cast<double>(eng::UI::LastDrawList().items.size());
  state.counters["components"] = static_cast<double>(eng::World::Get().componentCount());
  size_t objects = 0, active = 0;
  auto count = [&](auto&& self, eng::Object* o) -> void {
    ++objects;
    if (o->activeInHierarchy()) ++active;
    for (auto& c : o->children()) self(self, c.get());
  };
  for (auto& r : eng::World::Get().roots()) count(count, r.get());
  state.counters["objects"] = static_cast<double>(objects);
  state.counters["active_objects"] = static_cast<double>(active);
}

void BM_BoardStep15(benchmark::State& state) {
  eng::World::Reset();
  eng::SetRenderer(nullptr);
  std::string error;
  if (!bench_board::BuildMidPlay15(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  Run(state);
  eng::World::Reset();
}
BENCHMARK(BM_BoardStep15)->Unit(benchmark::kMicrosecond);

void BM_BoardStep15Sized(benchmark::State& state) {
  eng::World::Reset();
  std::string error;
  if (!eng::sdl::StartCore(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  auto offscreen = eng::sdl::SdlRenderer::CreateOffscreen(540, 960, &error);
  if (!offscreen) {
    state.SkipWithError(error.c_str());
    return;
  }
  QueryOnlyRenderer renderer(*offscreen);
  eng::SetRenderer(&renderer);
  if (!bench_board::BuildMidPlay15(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  Run(state);
  eng::SetRenderer(nullptr);
  eng::World::Reset();
}
BENCHMARK(BM_BoardStep15Sized)->Unit(benchmark::kMicrosecond);

}  // namespace
