// The cell template: an empty 200-unit cell whose own object alone catches the pointer.
#include "core/board_palette.h"
#include "core/board_template_parts.h"
#include "core/board_templates.h"
#include "core/cell.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "shell/prefab_pool.h"

namespace {

constexpr float kCell = 200.f;
constexpr float kRoadWidth = 64.f;

// A segment from the centre to the middle of one edge: the art runs upwards, turned to its edge.
eng::Image* AddSegment(eng::Object* cell, const char* name, float degrees) {
  eng::Image* image =
      board_parts::AddImage(cell, name, "Sprites/road_segment", {kRoadWidth, kCell * 0.5f}, glm::vec2(0.f));
  image->transform().pivot = {0.5f, 0.f};
  image->transform().SetLocalPosition(glm::vec3(0.f));
  image->transform().localEulerAngles.z = degrees;
  image->object()->SetActive(false);
  return image;
}

eng::Object* BuildCell(eng::Object* parent) {
  using board_parts::AddImage;
  eng::Object* o = eng::CreateUIObject("Cell", parent);
  o->transform().sizeDelta = {kCell, kCell};
  auto* bg = o->AddComponent<eng::Image>();
  bg->texture = "Sprites/cell_bg";
  bg->raycastTarget = true;

  Cell* cell = o->AddComponent<Cell>();
  cell->pivot = AddImage(o, "Pivot", "Sprites/pivot", {28.f, 28.f});
  cell->touchEffect = AddImage(o, "TouchEffect", "Sprites/touch_effect", {100.f, 100.f});
  cell->touchEffect->object()->SetActive(false);
  cell->roadTop = AddSegment(o, "RoadTop", 0.f);
  cell->roadBottom = AddSegment(o, "RoadBottom", 180.f);
  cell->roadLeft = AddSegment(o, "RoadLeft", 90.f);
  cell->roadRight = AddSegment(o, "RoadRight", 270.f);
  cell->roadCenter = AddImage(o, "RoadCenter", "Sprites/road_center", {kRoadWidth, kRoadWidth});
  cell->roadCorner = AddImage(o, "RoadCorner", "Sprites/road_corner", {kRoadWidth, kRoadWidth});
  cell->roadCorner->object()->SetActive(false);
  cell->pointFlag = AddImage(o, "PointFlag", "Sprites/point", {120.f, 120.f});
  cell->pointFlag->object()->SetActive(false);
  cell->hintEffect = AddImage(o, "HintEffect", "Sprites/particle_glow", {kCell, kCell});
  cell->hintEffect->object()->SetActive(false);
  cell->pairColors = BoardPairColors();
  cell->pfStartEffect = board_parts::CellStartEffectTemplate();
  cell->pfFinishEffect = board_parts::CellFinishEffectTemplate();
  return o;
}

}  // namespace

void RegisterCellTemplate() {
  eng::Resources::RegisterTemplate(PrefabPool::PrefabPath(&PrefabPool::PREFAB_GAME_CELL), {"Cell", BuildCell});
}
