// The two tutorial fingers: a bobbing hand whose tip is the object's origin.
#include "core/board.h"
#include "core/board_template_parts.h"
#include "core/board_templates.h"
#include "engine/tween/tw.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "shell/prefab_pool.h"

namespace {

// The hand art points up-left; its tip sits at the top-left of the picture.
constexpr glm::vec2 kHandOffset{40.f, -60.f};

eng::Object* BuildFinger(eng::Object* parent, const char* name, glm::vec3 position) {
  eng::Object* o = eng::CreateUIObject(name, parent);
  o->transform().SetLocalPosition(position);
  eng::Image* hand = board_parts::AddImage(o, "Finger", "Sprites/finger", {110.f, 140.f}, kHandOffset);
  eng::tw::MoveLocal(hand->object(), kHandOffset + glm::vec2(-14.f, 14.f), 0.6f)
      .SetEase(eng::Ease::InOutSine)
      .SetLoops(-1, eng::LoopType::Yoyo);
  return o;
}

}  // namespace

void RegisterTutorialTemplates() {
  eng::Resources::RegisterTemplate(PrefabPool::PrefabPath(&PrefabPool::PREFAB_TUTORIAL_1),
                                   {"Tutorial1", [](eng::Object* parent) {
                                     return BuildFinger(parent, "Tutorial1", glm::vec3(0.f));
                                   }});
  eng::Resources::RegisterTemplate(
      PrefabPool::PrefabPath(&PrefabPool::PREFAB_TUTORIAL_2), {"Tutorial2", [](eng::Object* parent) {
        return BuildFinger(parent, "Tutorial2", Board::CellCenter(kTutorial2CellIndex, kTutorial2BoardSize));
      }});
}
