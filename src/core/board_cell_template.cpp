// The cell template: an empty 200-unit cell laid out as docs/art.md builds one; only its own object catches the
// pointer.
#include "core/board_template_parts.h"
#include "core/board_templates.h"
#include "core/cell.h"
#include "core/cell_palette.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"

namespace {

constexpr float kCell = 200.f;

// The art points up with its pivot on the cell centre; each side is the same piece turned.
// Its round cap reaches 35 units past the centre, so segments meeting in a cell join round
// (the centre piece is only a small dot at a fixed world size, too small to round a join).
// Right and bottom segments reach 30 units past the cell edge, under the next cell (drawn after
// this one) and its facing segment, so neighbours overlap and no scale leaves a seam (docs/art.md).
eng::Image* AddSegment(eng::Object* cell, const char* name, float degrees, bool pastTheEdge) {
  const float length = pastTheEdge ? 165.f : 135.f;
  eng::Image* image = board_parts::AddImage(
      cell, name, pastTheEdge ? "Sprites/road_segment_long" : "Sprites/road_segment_capped", {80.f, length});
  image->transform().pivot = {0.5f, 35.f / length};
  image->transform().SetLocalPosition(glm::vec3(0.f));
  image->transform().SetLocalRotationZ(degrees);
  image->object()->SetActive(false);
  return image;
}

eng::Image* AddHidden(eng::Object* cell, const char* name, const char* texture, float size) {
  eng::Image* image = board_parts::AddImage(cell, name, texture, {size, size});
  image->object()->SetActive(false);
  return image;
}

eng::Object* BuildCell(eng::Object* parent) {
  eng::Object* o = eng::CreateUIObject("Cell", parent);
  o->transform().sizeDelta = {kCell, kCell};
  auto* bg = o->AddComponent<eng::Image>();
  bg->texture = "Sprites/cell_bg";
  bg->raycastTarget = true;

  Cell* cell = o->AddComponent<Cell>();
  cell->pivot = board_parts::AddImage(o, "Pivot", "Sprites/pivot", {40.f, 40.f}, glm::vec2(0.f),
                                      eng::Color::FromRgba8(0x8A, 0x96, 0xB8, 153));
  cell->roadTop = AddSegment(o, "RoadTop", 0.f, false);
  cell->roadRight = AddSegment(o, "RoadRight", 270.f, true);
  cell->roadBottom = AddSegment(o, "RoadBottom", 180.f, true);
  cell->roadLeft = AddSegment(o, "RoadLeft", 90.f, false);
  // The centre dot keeps a fixed world size whatever the board size (its start routine sees
  // to that), so it is sized as a small marker of an empty cell.
  cell->roadCenter = board_parts::AddImage(o, "RoadCenter", "Sprites/road_center", {26.f, 26.f});
  cell->roadCorner = AddHidden(o, "RoadCorner", "Sprites/road_corner", 144.f);
  cell->pointFlag = AddHidden(o, "PointFlag", "Sprites/point", 180.f);
  cell->symbol = AddHidden(o, "Symbol", "Sprites/symbol_0", 108.f);
  cell->touchEffect = AddHidden(o, "TouchEffect", "Sprites/touch_effect", 100.f);
  cell->hintEffect = AddHidden(o, "HintEffect", "Sprites/particle_glow", kCell);
  cell->pairColors.assign(DefaultPairColors().begin(), DefaultPairColors().end());
  cell->pfStartEffect = board_parts::CellStartEffectTemplate();
  cell->pfFinishEffect = board_parts::CellFinishEffectTemplate();
  return o;
}

}  // namespace

void RegisterCellTemplate(const BoardTemplateSink& put) { put(BoardPrefab::GameCell, {"Cell", BuildCell}); }
