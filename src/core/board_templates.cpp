// Registration of the board's templates, the shared image builder and the warning marker.
#include "core/board_templates.h"

#include "core/board_template_parts.h"
#include "engine/resources.h"
#include "engine/tween/tw.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"

namespace board_parts {

// Builds the board's simple image objects and passes its templates to a caller's sink. AddImage
// makes a sized, placed and tinted child that ignores raycasts, and the warning template uses it
// for its marker. RegisterBoardTemplates runs the separate registration functions in turn, handing
// each the same sink.
eng::Image* AddImage(eng::Object* parent, std::string name, std::string texture, glm::vec2 size, glm::vec2 position,
                     eng::Color color) {
  eng::Object* o = eng::CreateUIObject(std::move(name), parent);
  o->transform().sizeDelta = size;
  o->transform().SetLocalPosition({position, 0.f});
  auto* image = o->AddComponent<eng::Image>();
  image->texture = std::move(texture);
  image->color = color;
  image->raycastTarget = false;
  return image;
}

}  // namespace board_parts

namespace {

void RegisterWarningTemplate(const BoardTemplateSink& put) {
  put(BoardPrefab::GameWarning,
      {"Warning", [](eng::Object* parent) {
         // Presses go through the marker to the empty cell beneath it.
         eng::Object* o = eng::CreateUIObject("Warning", parent);
         eng::Image* marker = board_parts::AddImage(o, "Marker", "Sprites/warning", {72.f, 72.f});
         // Yoyo with endless loops grows the marker to 1.15 in half a second and shrinks it back
         // in the next, so a full pulse takes one second. Only the child is scaled, not the root.
         eng::tw::Scale(marker->object(), 1.15f, 0.5f).SetEase(eng::Ease::InOutSine).SetLoops(-1, eng::LoopType::Yoyo);
         return o;
       }});
}

}  // namespace

void RegisterBoardTemplates(const BoardTemplateSink& put) {
  RegisterCellTemplate(put);
  RegisterBoardTemplate(put);
  RegisterWarningTemplate(put);
  RegisterBoardEffectTemplates(put);
  RegisterTutorialTemplates(put);
}
