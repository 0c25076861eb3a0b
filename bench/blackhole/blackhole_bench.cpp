// One frame of the "Blackhole" scene while a 14 x 14 board collapses: 196 cells with their
// bodies (gravity scale 50, a kick at the world origin), nested under the board's scaled
// parent, plus everything else the scene runs in a frame. No renderer: the frame's own work.
// bench/physics has the bare bodies; this is the same collapse inside the real scene.
#include <benchmark/benchmark.h>

#include <string>

#include "app/game_setup.h"
#include "core/board.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics2d.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "modes/blackhole_scene.h"
#include "state/game_data.h"
#include "state/game_static.h"

namespace {

// A 14 x 14 board whose pairs are its rows.
std::string RowStage(int n) {
  std::string text = std::to_string(n) + "::";
  for (int r = 0; r < n; ++r) {
    if (r) text += ";";
    for (int c = 0; c < n; ++c) text += (c ? "," : "") + std::to_string(r * n + c);
  }
  return text;
}

void Frames(int n) {
  for (int i = 0; i < n; ++i) eng::World::Get().Step(1.0 / 60);
}

// The scene with a standing 14 x 14 board, its last move spent: the collapse begins this frame.
BlackholeScene* Collapsing() {
  eng::World::Reset();
  eng::UI::Install();
  eng::Tweens::Install();
  eng::Random::Seed(11);
  GameSetup(GameOptions{});
  eng::SceneManager::LoadSceneNow(BlackholeScene::kSceneName);
  Frames(80);
  BlackholeScene* scene = Static::Instance().blackScene.get();
  // Spend the budget the way a move does, then let the scene decide the end.
  while (scene->run().budget() > 0) scene->OnMoved();
  Frames(1);
  return scene;
}

// Whole frames (physics true: only the physics phase, the steps and the write-back of the cells).
void Run(benchmark::State& state, bool physicsOnly) {
  eng::Log::SetSink([](eng::LogLevel, std::string_view) {});
  eng::Audio::SetBackend(std::make_unique<eng::NullAudioBackend>());
  eng::Resources::ClearSearchRoots();
  eng::Resources::AddSearchRoot(TETHER_SOURCE_DIR "/assets");
  for (int n = 1; n <= 900; ++n) eng::Resources::RegisterText(StageResourceName(n), RowStage(14));
  BlackholeScene* scene = Collapsing();
  if (!scene || !scene->collapsed() || scene->board()->cells.size() != 196) {
    state.SkipWithError("the board did not collapse");
    return;
  }
  int frames = 0;
  for (auto _ : state) {
    if (physicsOnly)
      eng::Physics2D::StepFrame(1.f / 60.f);
    else
      eng::World::Get().Step(1.0 / 60);
    // Restart while every cell is still in flight, so each frame carries all 196 bodies.
    if (++frames == 20) {
      state.PauseTiming();
      scene = Collapsing();
      frames = 0;
      state.ResumeTiming();
    }
  }
  eng::World::Reset();
  eng::Audio::SetBackend(nullptr);
  eng::Log::SetSink(nullptr);
}

void BM_BlackholeCollapseFrame(benchmark::State& state) {
  Run(state, false);
  state.SetLabel("196 cells in flight, whole scene frame");
}
BENCHMARK(BM_BlackholeCollapseFrame)->Unit(benchmark::kMicrosecond);

void BM_BlackholeCollapsePhysics(benchmark::State& state) {
  Run(state, true);
  state.SetLabel("196 nested cells: fixed step and write-back");
}
BENCHMARK(BM_BlackholeCollapsePhysics)->Unit(benchmark::kMicrosecond);

}  // namespace
