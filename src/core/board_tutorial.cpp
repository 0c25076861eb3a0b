// The tutorial of stages 1 and 2: a hand that drags along the line to draw (the scene adds its line of text).
#include "core/board.h"
#include "engine/tween/tw.h"

namespace {

bool Alive(const eng::Ref<eng::Object>& o) { return o && !o->destroyPending(); }

// Seconds the hand spends on each step from cell to cell, and its rest at each end.
constexpr float kStepSeconds = 0.28f;
constexpr float kRestSeconds = 0.6f;

}  // namespace

void Board::ShowTutorial() {
  isTutorial = true;
  const int32_t stage = stage_.stage;
  if ((stage != 1 && stage != 2) || !host_) return;

  auto dropFinger = [this] {
    if (Alive(tutorialFinger)) eng::Destroy(tutorialFinger.get());
    tutorialFinger.reset();
  };

  // Stage 1 teaches the first line not drawn exactly; stage 2 the line its template points at (line 1),
  // until every cell of it carries that line's pair.
  const std::vector<int32_t>* line = nullptr;
  size_t index = 0;
  if (stage == 1) {
    for (size_t k = 0; k < stage_.lines.size(); ++k)
      if (!model().LineDrawnExactly(k)) {
        line = &stage_.lines[k];
        index = k;
        break;
      }
  } else if (stage_.lines.size() >= 2 && !model().LineCovered(1)) {
    line = &stage_.lines[1];
    index = 1;
  }
  if (!line || line->empty()) {
    dropFinger();
    return;
  }

  const bool sameLine = Alive(tutorialFinger) && tutorialLine_ == index;
  if (sameLine) return;
  if (Alive(tutorialFinger)) eng::Destroy(tutorialFinger.get());
  const BoardPrefab which = stage == 1 ? BoardPrefab::Tutorial1 : BoardPrefab::Tutorial2;
  eng::Object* finger = eng::Instantiate(host_->Prefab(which), object());
  tutorialFinger = finger ? finger->ref() : eng::Ref<eng::Object>();
  tutorialLine_ = index;
  if (!finger) return;

  // The hand drags from the line's first end point along its cells to the other, rests, and again.
  auto at = [this](int32_t cell) { return cells[static_cast<size_t>(cell)]->transform().localPosition(); };
  finger->transform().SetLocalPosition(at(line->front()));
  eng::Sequence path = eng::tw::NewSequence();
  path.AppendInterval(kRestSeconds);
  for (size_t i = 1; i < line->size(); ++i)
    path.Append(eng::tw::MoveLocal(finger, glm::vec2(at((*line)[i])), kStepSeconds).SetEase(eng::Ease::Linear));
  path.AppendInterval(kRestSeconds);
  const glm::vec3 start = at(line->front());
  path.AppendCallback([ref = finger->ref(), start] {
    if (eng::Object* f = ref.get()) f->transform().SetLocalPosition(start);
  });
  path.SetLoops(-1).SetTarget(finger);
}
