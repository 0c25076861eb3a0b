// One engine frame of the stage map (input, updates, routines, tweens, late updates, draw-list
// build; no pixels drawn) while the strip is flung across the pages. "Relabel" frames each cross
// a page boundary, so one group of 30 buttons moves and reads its stages' progress from the store;
// "Glide" frames move the strip within a page.
#include <benchmark/benchmark.h>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/l10n/localization.h"
#include "engine/prefs/pref_store.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "engine/tween/tween.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui.h"
#include "map/stage_scene.h"
#include "state/data_controller.h"
#include "state/game_static.h"
#include "app/game_setup.h"

namespace {

StageScene* OpenMap() {
  eng::World::Reset();
  eng::UI::Install();
  eng::Tweens::Install();
  eng::Resources::ClearSearchRoots();
  eng::Resources::AddSearchRoot(TETHER_SOURCE_DIR "/assets");
  eng::Audio::SetBackend(std::make_unique<eng::NullAudioBackend>());
  eng::Screen::Set(1080, 1920, 160.f);
  auto& prefs = eng::PrefStore::Instance();
  prefs.DeleteAll();
  prefs.SetString("daily_bonus_time", "999999999999999999");
  for (int s = 1; s <= 600; ++s) DataController::Instance().UpdateStageStar(s, 1 + s % 3);
  DataController::Instance().SetLastClearedStage(600);
  GameSetup({});
  eng::SceneManager::LoadSceneNow("Stage");
  for (int i = 0; i < 60; ++i) eng::World::Get().Step(1.0 / 60);
  return Static::Instance().stageScene.get();
}

// Each relabel frame moves the view's middle on by one page (back and forth over pages 2..27), so
// exactly one group takes a new page; each glide frame moves it 20 units inside page 10.
void Run(benchmark::State& state, bool crossPages) {
  StageScene* scene = OpenMap();
  if (!scene) {
    state.SkipWithError("no stage map");
    return;
  }
  eng::ScrollRect* scroll = scene->stageScroll;
  const float w = scroll->transform().size().x;
  const float range = StageStrip::kWidth - w;
  int page = 2, step = 1, frames = 0;
  long relabels = 0;
  for (auto _ : state) {
    float centre;
    if (crossPages) {
      page += step;
      if (page == 27 || page == 2) step = -step;
      centre = StageStrip::kPageWidth * (static_cast<float>(page) + 0.5f);
    } else {
      centre = StageStrip::kPageWidth * 10.f + 200.f + static_cast<float>(frames % 60) * 20.f;
    }
    scroll->SetHorizontalNormalizedPosition((centre - w * 0.5f) / range);
    const int before = scene->buttonGroupIndex;
    eng::World::Get().Step(1.0 / 60);
    relabels += scene->buttonGroupIndex != before;
    ++frames;
  }
  state.counters["relabels_per_frame"] = static_cast<double>(relabels) / std::max(1, frames);
  state.counters["draw_items"] = static_cast<double>(eng::UI::LastDrawList().items.size());
  eng::World::Reset();
  eng::Audio::SetBackend(nullptr);
}

void BM_MapFrameRelabel(benchmark::State& state) { Run(state, true); }
void BM_MapFrameGlide(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_MapFrameRelabel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapFrameGlide)->Unit(benchmark::kMicrosecond);

}  // namespace
