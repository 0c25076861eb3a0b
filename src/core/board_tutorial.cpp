// The tutorial finger of stages 1 and 2: placed, moved or removed at the start and at each drag end.
#include "core/board.h"

namespace {

bool Alive(const eng::Ref<eng::Object>& finger) { return finger && !finger->destroyPending(); }

}  // namespace

void Board::ShowTutorial() {
  isTutorial = true;
  const int32_t stage = stage_.stage;
  if ((stage != 1 && stage != 2) || !host_) return;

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
    for (size_t k = 0; k < stage_.lines.size(); ++k)
      if (!model().LineDrawnExactly(k)) {
        next = &stage_.lines[k];
        break;
      }
    if (!next) {
      dropFinger();
      return;
    }
    ensureFinger(host_->Prefab(BoardPrefab::Tutorial1));
    if (tutorialFinger)
      tutorialFinger->transform().SetLocalPosition(
          cells[static_cast<size_t>(next->front())]->transform().localPosition());
    return;
  }

  // The finger stays where its template put it until every cell of line 1 carries that line's pair.
  if (stage_.lines.size() >= 2 && model().LineCovered(1))
    dropFinger();
  else
    ensureFinger(host_->Prefab(BoardPrefab::Tutorial2));
}
