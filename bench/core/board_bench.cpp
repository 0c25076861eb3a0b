// Cost of one drag step (extend/retract, cut/restore) and one drag end on a 15 x 15 board with 14 pairs mid-play.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/paired_timing.h"
#include "core/board.h"
#include "modes/game_board_host.h"
#include "core/gesture_script.h"
#include "engine/engine.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui.h"
#include "state/game_data.h"
#include "state/game_static.h"
#include "registry/prefab_pool.h"
#include "shell/sfx_manager.h"

namespace {

constexpr int kN = 15;
// Frames run between timed calls so tweens, sound routines and destroys do not pile up.
constexpr int kCallsPerFrame = 32;

// Pairs 1-13 run along rows 0-12; pair 14 snakes through rows 13 and 14.
std::string StageText() {
  std::string text = std::to_string(kN) + "::";
  for (int r = 0; r < 13; ++r) {
    for (int c = 0; c < kN; ++c) text += std::to_string(r * kN + c) + (c + 1 < kN ? "," : ";");
  }
  for (int c = 0; c < kN; ++c) text += std::to_string(13 * kN + c) + ",";
  for (int c = kN - 1; c >= 0; --c) text += std::to_string(14 * kN + c) + (c > 0 ? "," : "");
  return text;
}

std::string DrawRow(int row, int cells) {
  std::string s = "press " + std::to_string(row * kN);
  for (int c = 1; c < cells; ++c) s += "; drag " + std::to_string(row * kN + c);
  return s + "; end; release; ";
}

struct MidPlay {
  Board* board = nullptr;

  MidPlay() {
    eng::World::Reset();
    eng::UI::Install();
    eng::Tweens::Install();
    RegisterGameBoardTemplates();
    PrefabPool::RegisterTemplate();
    SFXManager::RegisterTemplate();
    GameData::Instance()->isGameFinish = false;
    GameData::Instance()->flowCount = 0;
    StageDataResult stage = ParseStageText(StageText(), "bench");
    if (!stage) std::abort();
    Static::Instance().stageData = std::move(stage).value();
    eng::Object* canvas = eng::CreateCanvas("Canvas");
    board = eng::Instantiate(PrefabPool::Instance()->PREFAB_GAME_BOARD, canvas)->GetComponent<Board>();
    board->Build(Static::Instance().stageData, GameBoardHost::Shared());
    std::string script;
    for (int r = 0; r < 6; ++r) script += DrawRow(r, kN);  // linked
    for (int r = 6; r < 12; ++r) script += DrawRow(r, 8);  // half drawn
    script += DrawRow(12, kN);                             // linked, in the way of pair 14
    script += "press 195; drag 196; drag 197; drag 198; drag 199; drag 200; drag 201; drag 202; drag 203";
    const StepFn step = [](double dt) { eng::World::Get().Step(dt); };
    if (!ReplayGestureText(*board, script, step).empty()) std::abort();
    for (int i = 0; i < 120; ++i) step(1.0 / 60.0);  // past the pop-in
  }
  ~MidPlay() { eng::World::Reset(); }

  eng::PointerEventData At(int cell) { return *GesturePointer(*board, cell); }
};

// Calls alternate between two kinds; a frame runs every kCallsPerFrame calls, untimed.
template <class Call>
void Timed(benchmark::State& state, const char* first, const char* second, Call call) {
  bench_timing::TimedPairs(state, first, second, call, [](int calls) {
    if (calls % kCallsPerFrame == 0) eng::World::Get().Step(1.0 / 60.0);
  });
}

// Pair 14's head moves one cell on and back again: an extend, then a retract.
void BM_SwipeExtendRetract(benchmark::State& state) {
  MidPlay play;
  const eng::PointerEventData on = play.At(204), back = play.At(203);
  Timed(state, "extend_ns", "retract_ns", [&](int i) { play.board->OnSwipe(i % 2 ? back : on); });
}
BENCHMARK(BM_SwipeExtendRetract)->UseManualTime();

// Pair 14 steps into the middle of pair 13's linked row (cutting seven cells) and back (restoring them).
void BM_SwipeCutRestore(benchmark::State& state) {
  MidPlay play;
  const eng::PointerEventData into = play.At(188), back = play.At(203);
  Timed(state, "cut_ns", "restore_ns", [&](int i) { play.board->OnSwipe(i % 2 ? back : into); });
}
BENCHMARK(BM_SwipeCutRestore)->UseManualTime();

// One pointer event from pair 14's head across six free cells (walked one step at a time), then back.
void BM_SwipeFlick(benchmark::State& state) {
  MidPlay play;
  const eng::PointerEventData far = play.At(209), back = play.At(203);
  Timed(state, "flick_ns", "retract_ns", [&](int i) { play.board->OnSwipe(i % 2 ? back : far); });
}
BENCHMARK(BM_SwipeFlick)->UseManualTime();

// One drag end: move test, recount of 14 flows, reset. The press and step before it are not timed.
void BM_SwipeEnd(benchmark::State& state) {
  MidPlay play;
  play.board->OnSwipeEnd({});
  const eng::PointerEventData cells[2] = {play.At(203), play.At(204)};
  const eng::PointerEventData none;
  std::vector<double> samples;
  samples.reserve(1 << 16);
  int calls = 0;
  for (auto _ : state) {
    const int from = calls % 2;
    play.board->OnTouchStart(cells[from]);
    play.board->OnSwipe(cells[1 - from]);
    const auto t0 = std::chrono::steady_clock::now();
    play.board->OnSwipeEnd(none);
    const auto t1 = std::chrono::steady_clock::now();
    play.board->OnTouchEnd(none);
    const double s = std::chrono::duration<double>(t1 - t0).count();
    state.SetIterationTime(s);
    if (samples.size() < samples.capacity()) samples.push_back(s);
    if (++calls % kCallsPerFrame == 0) eng::World::Get().Step(1.0 / 60.0);
  }
  state.counters["median_ns"] = bench_timing::MedianNs(samples);
}
BENCHMARK(BM_SwipeEnd)->UseManualTime();

}  // namespace
