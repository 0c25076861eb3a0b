// One whole frame (update, tweens, draw-list build, offscreen drawing at 540 x 960) of the
// stage scene with a 15 x 15 board mid-play: flows drawn, a drag in progress, a hint running.
#include <benchmark/benchmark.h>

#include <string>

#include "core/board.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/platform/sdl/sdl_renderer.h"
#include "engine/platform/sdl/sdl_system.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "modes/state/data_controller.h"
#include "modes/state/game_static.h"
#include "modes/game_controller.h"
#include "app/game_setup.h"

namespace {

// Bands of two rows, snaking, cut into 14 lines.
std::string Stage15() {
  const int n = 15;
  std::vector<int> order;
  for (int b = 0; b < n; b += 2)
    for (int i = 0; i < n; ++i) {
      int c = (b / 2) % 2 == 0 ? i : n - 1 - i;
      if (b + 1 < n) {
        bool down = c % 2 == 0;
        order.push_back((down ? b : b + 1) * n + c);
        order.push_back((down ? b + 1 : b) * n + c);
      } else {
        order.push_back(b * n + c);
      }
    }
  std::string text = "15::";
  const int k = 14;
  size_t at = 0;
  for (int p = 0; p < k; ++p) {
    size_t len = order.size() / k + (p < static_cast<int>(order.size() % k) ? 1 : 0);
    for (size_t i = 0; i < len; ++i) text += std::to_string(order[at + i]) + (i + 1 < len ? "," : "");
    at += len;
    if (p + 1 < k) text += ";";
  }
  return text;
}

// With `readBack`, each frame is also read back, so the time includes the rasteriser's work
// (OpenGL drivers may finish a frame after the calls return).
void BoardFrame15(benchmark::State& state, bool readBack) {
  eng::World::Reset();
  std::string error;
  if (!eng::sdl::StartCore(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  eng::Resources::ClearSearchRoots();
  eng::Resources::AddSearchRoot(TETHER_BINARY_DIR "/assets");
  const std::string text = Stage15();
  eng::Resources::RegisterText("Stage/stage_300", text);
  auto renderer = eng::sdl::SdlRenderer::CreateOffscreen(540, 960, &error);
  if (!renderer) {
    state.SkipWithError(error.c_str());
    return;
  }
  eng::SetRenderer(renderer.get());
  eng::UI::Install();
  eng::Tweens::Install();
  eng::Random::Seed(1);
  Static::Instance().stageData = DataController::Instance().LoadNormalStage(300);
  GameSetup({300, std::nullopt});
  eng::SceneManager::LoadSceneNow("Game");
  auto step = [] { eng::World::Get().Step(1.0 / 60); };
  for (int i = 0; i < 90; ++i) step();
  GameController* scene = eng::World::Get().FindComponent<GameController>();
  Board* board = scene ? scene->board.get() : nullptr;
  if (!board) {
    state.SkipWithError("no board");
    return;
  }
  auto at = [&](int cell) { return eng::Screen::WorldToScreen(glm::vec2(board->cells[cell]->transform().position())); };
  const auto& lines = Static::Instance().stageData.lines;
  for (size_t l = 0; l + 5 < lines.size(); ++l) {  // most pairs linked
    eng::Input::PushPointer({eng::PointerEvent::Type::Down, 0, at(lines[l][0])});
    step();
    for (size_t i = 1; i < lines[l].size(); ++i) {
      eng::Input::PushPointer({eng::PointerEvent::Type::Move, 0, at(lines[l][i])});
      step();
    }
    eng::Input::PushPointer({eng::PointerEvent::Type::Up, 0, at(lines[l].back())});
    step();
  }
  board->UseHint(glm::vec3(-140, -760, 0));
  const auto& open = lines[lines.size() - 3];  // a drag in progress: pulses and finger circle run
  eng::Input::PushPointer({eng::PointerEvent::Type::Down, 0, at(open[0])});
  step();
  for (size_t i = 1; i < open.size() / 2; ++i) {
    eng::Input::PushPointer({eng::PointerEvent::Type::Move, 0, at(open[i])});
    step();
  }
  for (auto _ : state) {
    step();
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
