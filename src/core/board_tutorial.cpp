// The tutorial finger of stages 1 and 2: placed, moved or removed at the start and at each drag end.
#include "core/board.h"
#include "shell/registry/prefab_pool.h"

namespace {

bool Alive(const eng::Ref<eng::Object>& finger) { return finger && !finger->destroyPending(); }

}  // namespace

bool Board::LineDrawnExactly(const std::vector<int32_t>& line) {
  const int32_t p = cells[static_cast<size_t>(line.front())]->Pair();
  const std::vector<Cell*>* flow = FlowOf(p);
  if (!flow || flow->size() != line.size()) return false;
  for (int32_t i : line)
    if (cells[static_cast<size_t>(i)]->Pair() != p) return false;
  return true;
}

void Board::ShowTutorial() {
  isTutorial = true;
  const int32_t stage = stage_.stage;
  if (stage != 1 && stage != 2) return;

  auto dropFinger = [this] {
    if (Alive(tutorialFinger)) eng::Destroy(tutorialFinger.get());
    tutorialFinger.reset();
  };
  auto ensureFinger = [this](const eng::Template& tmpl) {
    if (Alive(tutorialFinger)) return;
    eng::Object* finger = eng::Instantiate(tmpl, object());
    tutorialFinger = finger ? finger->ref() : eng::Ref<eng::Object>();
  };

  if (stage == 1) {
    const std::vector<int32_t>* next = nullptr;
    for (const auto& line : stage_.lines)
      if (!LineDrawnExactly(line)) {
        next = &line;
        break;
      }
    if (!next) {
      dropFinger();
      return;
    }
    ensureFinger(PrefabPool::Instance()->PREFAB_TUTORIAL_1);
    if (tutorialFinger)
      tutorialFinger->transform().SetLocalPosition(
          cells[static_cast<size_t>(next->front())]->transform().localPosition());
    return;
  }

  // The finger stays where its template put it until every cell of line 1 carries that line's pair.
  bool covered = stage_.lines.size() >= 2;
  if (covered) {
    const auto& line = stage_.lines[1];
    const int32_t p = cells[static_cast<size_t>(line.front())]->Pair();
    for (int32_t i : line)
      if (cells[static_cast<size_t>(i)]->Pair() != p) covered = false;
  }
  if (covered)
    dropFinger();
  else
    ensureFinger(PrefabPool::Instance()->PREFAB_TUTORIAL_2);
}
