// Cost of one drag step (extend/retract, cut/restore, a flick) and one drag end on the model alone, and
// of an undo and a redo in a play session: the same 15 x 15 board with 14 pairs mid-play as bench_board,
// so the two show what the view adds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/paired_timing.h"
#include "model/board_model.h"
#include "model/pair_palette.h"
#include "model/play_session.h"

namespace {

constexpr int kN = 15;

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

void DrawRow(BoardModel& m, int row, int cells) {
  m.Press(row * kN);
  for (int c = 1; c < cells; ++c) m.DragTo(row * kN + c);
  m.EndDrag();
}

struct MidPlay {
  BoardModel model;
  MidPlay() {
    const StageDataResult stage = ParseStageText(StageText(), "bench");
    if (!stage || !model.Reset(*stage, kPairPaletteSize).empty()) std::abort();
    for (int r = 0; r < 6; ++r) DrawRow(model, r, kN);  // linked
    for (int r = 6; r < 12; ++r) DrawRow(model, r, 8);  // half drawn
    DrawRow(model, 12, kN);                             // linked, in the way of pair 14
    model.Press(195);
    for (int c = 196; c <= 203; ++c) model.DragTo(c);
  }
};

using bench_timing::TimedPairs;

void BM_ModelExtendRetract(benchmark::State& state) {
  MidPlay play;
  TimedPairs(state, "extend_ns", "retract_ns", [&](int i) { benchmark::DoNotOptimize(&play.model.DragTo(i % 2 ? 203 : 204)); });
}
BENCHMARK(BM_ModelExtendRetract)->UseManualTime();

void BM_ModelCutRestore(benchmark::State& state) {
  MidPlay play;
  TimedPairs(state, "cut_ns", "restore_ns", [&](int i) { benchmark::DoNotOptimize(&play.model.DragTo(i % 2 ? 203 : 188)); });
}
BENCHMARK(BM_ModelCutRestore)->UseManualTime();

// One event from the head across six free cells (walked one step at a time), then straight back.
void BM_ModelFlick(benchmark::State& state) {
  MidPlay play;
  TimedPairs(state, "flick_ns", "retract_ns", [&](int i) { benchmark::DoNotOptimize(&play.model.DragTo(i % 2 ? 203 : 209)); });
}
BENCHMARK(BM_ModelFlick)->UseManualTime();

// The last gesture drew pair 14 along row 13 and cut pair 13's linked row back by seven cells: undo
// puts both back, redo draws it again.
void BM_SessionUndoRedo(benchmark::State& state) {
  PlaySession session;
  const StageDataResult stage = ParseStageText(StageText(), "bench");
  if (!stage || !session.Start(*stage, kPairPaletteSize).empty()) std::abort();
  auto draw = [&](int row, int cells) {
    session.Press(row * kN);
    for (int c = 1; c < cells; ++c) session.MoveTo(row * kN + c);
    session.Release();
  };
  for (int r = 0; r < 6; ++r) draw(r, kN);
  for (int r = 6; r < 12; ++r) draw(r, 8);
  draw(12, kN);
  session.Press(195);
  for (int c = 196; c <= 203; ++c) session.MoveTo(c);
  session.MoveTo(188);
  session.Release();
  TimedPairs(state, "undo_ns", "redo_ns", [&](int i) { benchmark::DoNotOptimize(&(i % 2 ? session.Redo() : session.Undo())); });
}
BENCHMARK(BM_SessionUndoRedo)->UseManualTime();

void BM_ModelEnd(benchmark::State& state) {
  MidPlay play;
  play.model.EndDrag();
  std::vector<double> samples;
  samples.reserve(1 << 16);
  int calls = 0;
  for (auto _ : state) {
    const int from = calls % 2 ? 204 : 203;
    play.model.Press(from);
    play.model.DragTo(from == 203 ? 204 : 203);
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(&play.model.EndDrag());
    const auto t1 = std::chrono::steady_clock::now();
    const double s = std::chrono::duration<double>(t1 - t0).count();
    state.SetIterationTime(s);
    if (samples.size() < samples.capacity()) samples.push_back(s);
    ++calls;
  }
  state.counters["median_ns"] = bench_timing::MedianNs(samples);
}
BENCHMARK(BM_ModelEnd)->UseManualTime();

}  // namespace
