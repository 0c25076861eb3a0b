// The finish timeline of a cleared stage: end points burst, cells fly to the centre, then game finished.
#include "core/board.h"
#include "engine/tween/tw.h"
#include "engine/ui/image.h"

namespace {

constexpr float kBurstAt = 0.25f;
constexpr float kGatherAt = 1.05f;
// Comes before the motion is over: the cells' flight ends at 1.05 + 1.35 = 2.40 and the board's
// turn at 2.25, so onGameFinished runs while both are still easing out.
constexpr float kFinishedAt = 1.95f;

eng::Tween FadeImage(eng::Image* image, float alpha, float duration) {
  return eng::tw::Fade(
      image, [image] { return image->color; }, [image](eng::Color c) { image->color = c; }, alpha, duration);
}

eng::Tween ColorImage(eng::Image* image, eng::Color end, float duration) {
  return eng::tw::To(
      image, [image] { return image->color; }, [image](eng::Color c) { image->color = c; }, end, duration);
}

}  // namespace

// Only schedules the steps and returns; the order on screen comes from the insert times, not from
// the order of the calls here.
void Board::StartFinish() {
  eng::Sequence seq = eng::tw::NewSequence();
  std::vector<Cell*> ends;
  for (const auto& line : stage_.lines)
    for (int32_t end : {line.front(), line.back()}) ends.push_back(cells[static_cast<size_t>(end)]);

  for (Cell* c : ends) {
    if (!c->pointFlag) continue;
    seq.Insert(kBurstAt, FadeImage(c->pointFlag, 0.f, 0.5f));
    seq.Insert(kBurstAt, eng::tw::Scale(c->pointFlag->object(), 6.f, 0.7f));
    // Visibility is tested now, while the timeline is built, not when the fade begins.
    if (c->symbol && c->symbol->object()->activeSelf()) seq.Insert(kBurstAt, FadeImage(c->symbol, 0.f, 0.3f));
  }
  // `ends` is copied into the callback because the local vector is gone by the time it runs.
  seq.InsertCallback(kBurstAt, [ends] {
    for (Cell* c : ends) c->StartFinishEffect();
  });

  // Turns every cell, end points included, into a plain road cell without fill before the flight;
  // the pivots fade later, from 1.55 to 1.75.
  seq.InsertCallback(kGatherAt, [this] {
    for (Cell* c : cells) {
      c->SetRoadFill(Cell::Road::None);
      c->SetCellType(Cell::Type::Road);
      c->StopPivotPulse();
    }
  });
  for (Cell* c : cells) {
    if (c->pivot) seq.Insert(kGatherAt + 0.5f, ColorImage(c->pivot, eng::Color(1.f, 1.f, 1.f, 0.f), 0.2f));
    // Local zero is the board's centre, since CellCenter lays the grid out around the origin.
    seq.Insert(kGatherAt, eng::tw::MoveLocal(c->object(), glm::vec3(0.f), 1.35f).SetEase(eng::Ease::OutExpo));
  }
  seq.Insert(kGatherAt, eng::tw::Rotate(object(), -180.f, 1.2f).SetRelative().SetEase(eng::Ease::OutExpo));

  seq.InsertCallback(kFinishedAt, [this] {
    // The subscriber is looked up when the moment comes, so one set or removed after StartFinish
    // still counts.
    if (onGameFinished) onGameFinished();
  });
  seq.SetTarget(this);
  finishSequence_ = seq;
}
