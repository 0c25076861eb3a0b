// One square of the board: its road segments, pair and end-point state, and their visuals.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "model/board_model.h"
#include "engine/color.h"
#include "engine/object.h"
#include "engine/resources.h"
#include "engine/tween/tween.h"

namespace eng {
class Image;
}

class Cell : public eng::Component {
 public:
  // The model's cell kinds and segment flags (model/board_model.h), under the cell's own names.
  using Type = CellKind;
  using Road = CellRoad;

  // Pieces and palette, set by the cell template.
  eng::Image* roadTop = nullptr;
  eng::Image* roadBottom = nullptr;
  eng::Image* roadLeft = nullptr;
  eng::Image* roadRight = nullptr;
  eng::Image* roadCenter = nullptr;
  eng::Image* roadCorner = nullptr;  // artwork at 0 degrees joins Right and Bottom
  eng::Image* pointFlag = nullptr;
  eng::Image* pivot = nullptr;
  eng::Image* touchEffect = nullptr;
  eng::Image* hintEffect = nullptr;
  eng::Image* symbol = nullptr;  // the pair's shape on an end point, for players who can't tell colours apart
  std::vector<eng::Color> pairColors;  // pair p uses entry p - 1
  eng::Template pfStartEffect;
  eng::Template pfFinishEffect;

  int32_t index = 0;
  bool showingHint = false;
  eng::Sequence seqPointEffect;  // the running end-point pulse; inactive when none
  glm::vec3 originScale{1.f};

  Road _roadFill = Road::None;
  int32_t _pair = 0;
  Type _type = Type::Road;
  Road _roadFill_bak = Road::None;
  int32_t _pair_bak = 0;
  Type _type_bak = Type::Road;

  Road roadFill() const { return _roadFill; }
  void SetRoadFill(Road v);
  int32_t Pair() const { return _pair; }
  void SetPair(int32_t p);
  Type CellType() const { return _type; }
  void SetCellType(Type t);

  void DoBackup();
  void RestoreBackup();

  void PlayTouchEffect();
  void PlayTouchEffectLoop();
  void StopTouchEffectLoop();
  void StartFinishEffect();
  // Ends the pivot's pulse for good (the finish animation takes the pivot over).
  void StopPivotPulse();

  // The palette colour of a pair, or white when the pair has none.
  eng::Color PairColor(int32_t p) const;

  static constexpr int32_t kSymbolCount = 16;
  // Shows pair symbol `index` (0..kSymbolCount-1) while this cell is an end point; -1 hides it.
  void SetSymbol(int32_t index);
  int32_t SymbolIndex() const { return symbolIndex_; }

  void Start() override;

 private:
  eng::Routine PopIn();
  eng::Sequence burst_;         // the touch burst, kept and rewound for every touch
  glm::vec3 burstOrigin_{0.f};  // the originScale it was built for
  bool pivotStopped_ = false;
  bool drawnStale_ = true;  // the pieces have not been drawn from _roadFill yet
  int32_t symbolIndex_ = -1;
  void RedrawSymbol();
};
