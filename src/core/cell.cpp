// Cell state: the three properties, their visual updates, and the one-level backup.
#include "core/cell.h"

#include <string>

#include "engine/ui/image.h"

namespace {

void Show(eng::Image* image, bool shown) {
  if (image) image->object()->SetActive(shown);
}
bool Shown(const eng::Image* image) { return image && image->object()->activeSelf(); }
void Tint(eng::Image* image, const eng::Color& c) {
  if (image) image->color = c;
}

}  // namespace

eng::Color Cell::PairColor(int32_t p) const {
  if (p <= 0 || static_cast<size_t>(p) > pairColors.size()) return eng::Color::White();
  return pairColors[p - 1];
}

void Cell::SetRoadFill(Road v) {
  // The pieces only ever change here, so an unchanged value has nothing to redraw.
  if (v == _roadFill && !drawnStale_) return;
  drawnStale_ = false;
  _roadFill = v;
  Show(roadTop, Has(v, Road::Top));
  Show(roadBottom, Has(v, Road::Bottom));
  Show(roadLeft, Has(v, Road::Left));
  Show(roadRight, Has(v, Road::Right));
  if (!roadCorner) return;
  // The first matching pair of segments wins, so three segments turn like Top-Right.
  const bool top = Shown(roadTop), bottom = Shown(roadBottom), left = Shown(roadLeft), right = Shown(roadRight);
  float angle = 0.f;
  bool corner = true;
  if (top && right)
    angle = 90.f;
  else if (right && bottom)
    angle = 0.f;
  else if (bottom && left)
    angle = 270.f;
  else if (left && top)
    angle = 180.f;
  else
    corner = false;
  Show(roadCorner, corner);
  if (corner) roadCorner->transform().SetLocalRotationZ(angle);
}

void Cell::SetPair(int32_t p) {
  _pair = p;
  // Pair 0 and below draw white; PairColor also keeps an out-of-palette pair white.
  const eng::Color c = PairColor(p);
  for (eng::Image* piece : {roadTop, roadBottom, roadLeft, roadRight, pointFlag, roadCenter, roadCorner})
    Tint(piece, c);
  RedrawSymbol();
}

void Cell::SetSymbol(int32_t index) {
  symbolIndex_ = index >= 0 && index < kSymbolCount ? index : -1;
  RedrawSymbol();
}

void Cell::RedrawSymbol() {
  if (!symbol) return;
  const bool shown = symbolIndex_ >= 0 && _type == Type::Point;
  Show(symbol, shown);
  if (!shown) return;
  symbol->texture = "Sprites/symbol_" + std::to_string(symbolIndex_);
  // Dark on light pair colours, white on dark ones, so the shape stands out on every end point.
  const eng::Color c = PairColor(_pair);
  const float luma = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
  symbol->color = luma > 0.45f ? eng::Color{0.06f, 0.08f, 0.13f, 0.85f} : eng::Color{1.f, 1.f, 1.f, 0.95f};
}

void Cell::SetCellType(Type t) {
  _type = t;
  Show(pointFlag, t == Type::Point);
  RedrawSymbol();
  if (t == Type::Point && pfStartEffect) {
    if (eng::Object* fx = eng::Instantiate(pfStartEffect, object())) {
      fx->transform().SetLocalPosition({0.f, 0.f, 0.f});
      fx->transform().localEulerAngles = glm::vec3(0.f);
      fx->transform().localScale = glm::vec3(1.f);
    }
  }
}

void Cell::DoBackup() {
  _roadFill_bak = _roadFill;
  _pair_bak = _pair;
  _type_bak = _type;
}

void Cell::RestoreBackup() {
  SetRoadFill(_roadFill_bak);
  SetPair(_pair_bak);
  SetCellType(_type_bak);
}
