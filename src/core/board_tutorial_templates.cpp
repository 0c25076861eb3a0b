// The two tutorial fingers: a bobbing hand whose tip is the object's origin.
#include "core/board.h"
#include "core/board_template_parts.h"
#include "core/board_templates.h"
#include "engine/tween/tw.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"

namespace {

// The hand points up; its tip (docs/art.md) is the object's origin, so placing the object points at a cell.
constexpr glm::vec2 kTipPivot{0.4375f, 1.f - 0.086f};
constexpr float kBob = 18.f;

eng::Object* BuildFinger(eng::Object* parent, const char* name, glm::vec3 position) {
  eng::Object* o = eng::CreateUIObject(name, parent);
  o->transform().SetLocalPosition(position);
  eng::Image* hand = board_parts::AddImage(o, "Finger", "Sprites/finger", {128.f, 128.f}, {0.f, -kBob});
  hand->transform().pivot = kTipPivot;
  hand->color = hand->color.WithAlpha(0.8f);  // the dots it passes over stay visible through it
  hand->transform().SetLocalPosition({0.f, -kBob, 0.f});
  eng::tw::MoveLocal(hand->object(), glm::vec2(0.f), 0.6f)
      .SetEase(eng::Ease::InOutSine)
      .SetLoops(-1, eng::LoopType::Yoyo);
  return o;
}

}  // namespace

void RegisterTutorialTemplates(const BoardTemplateSink& put) {
  put(BoardPrefab::Tutorial1,
      {"Tutorial1", [](eng::Object* parent) { return BuildFinger(parent, "Tutorial1", glm::vec3(0.f)); }});
  put(BoardPrefab::Tutorial2, {"Tutorial2", [](eng::Object* parent) {
                                      return BuildFinger(parent, "Tutorial2",
                                                         Board::CellCenter(kTutorial2CellIndex, kTutorial2BoardSize));
                                    }});
}
