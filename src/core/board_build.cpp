// Board construction: stage checks, the grid of cells and its geometry, end points, destruction.
#include <string>

#include "core/board.h"
#include "core/cell_palette.h"
#include "engine/routine.h"
#include "engine/ui/image.h"

namespace {

// Builds the board's grid from a stage. Build turns down a second build, a faulty stage or a
// missing template before it changes anything, then starts the play session, makes the cells and
// sets up the end points from the model's state. Failures come back as text, and an empty string
// means success.
std::string StageName(const StageData& stage) {
  return stage.stage > 0 ? "stage " + std::to_string(stage.stage) : std::string("stage (unnumbered)");
}

std::string Fault(const StageData& stage, const std::string& fault) { return StageName(stage) + ": " + fault; }

}  // namespace

std::string Board::ValidateStage(const StageData& stage, size_t paletteSize) {
  return BoardModel::Validate(stage, paletteSize);
}

// Cells run row by row from the top left, with y pointing up. For n = 5 a cell is 108 wide, so
// index 7 (row 1, column 2) is centred at (0, 108).
glm::vec3 Board::CellCenter(int32_t index, int32_t n) {
  const float s = CellSize(n);
  const int32_t r = index / n, c = index % n;
  return {-kExtent * 0.5f + s * 0.5f + static_cast<float>(c) * s, kExtent * 0.5f - s * 0.5f - static_cast<float>(r) * s,
          0.f};
}

std::string Board::Build(const StageData& stage, BoardHost& host) {
  if (!cells.empty()) return Fault(stage, "the board has already been built");
  if (std::string fault = ValidateStage(stage, static_cast<size_t>(kCellPaletteSize)); !fault.empty()) return fault;
  const eng::Template cellTemplate = host.Prefab(BoardPrefab::GameCell);
  if (!cellTemplate) return Fault(stage, "no cell template is registered");

  host_ = &host;
  stage_ = stage;
  // Must come before the end points are set up below, because they read their type and pair from
  // the session's model.
  session_.Start(stage_, static_cast<size_t>(kCellPaletteSize));
  pairList.assign(stage_.lines.size(), {});
  pairStamp_.assign(stage_.lines.size(), 0u);

  const glm::vec3 originalScale = transform().localScale;
  transform().localScale = glm::vec3(1.f);

  const int32_t n = stage_.boardSize;
  const float scale = CellSize(n) / kCellArtSize;
  cells.reserve(static_cast<size_t>(n) * static_cast<size_t>(n));
  for (int32_t index = 0; index < n * n; ++index) {
    eng::Object* o = eng::Instantiate(cellTemplate, object());
    Cell* cell = o ? o->GetComponent<Cell>() : nullptr;
    // The undo covers the cells made so far and the host pointer: with `cells` empty Build can be
    // tried again, and with no host input stays ignored.
    if (!cell) {
      // Leave nothing half-built behind.
      if (o) eng::Destroy(o);
      for (Cell* made : cells) eng::Destroy(made->object());
      cells.clear();
      pairList.clear();
      stage_ = StageData{};
      session_ = PlaySession();
      host_ = nullptr;
      transform().localScale = originalScale;
      return Fault(stage, "the cell template builds no Cell");
    }
    o->SetName("Cell " + std::to_string(index));
    o->transform().SetLocalPosition(CellCenter(index, n));
    o->transform().localScale = {scale, scale, 1.f};
    o->transform().localEulerAngles = glm::vec3(0.f);
    cell->index = index;
    cells.push_back(cell);
  }

  // End points as the model starts them: type first, so each shows its marker and start effect.
  for (size_t k = 0; k < stage_.lines.size(); ++k) {
    for (int32_t end : {stage_.lines[k].front(), stage_.lines[k].back()}) {
      Cell* cell = cells[static_cast<size_t>(end)];
      const CellState& s = model().cell(end);
      cell->SetCellType(s.type);
      cell->SetPair(s.pair);
      if (cell->pointFlag) cell->pointFlag->transform().SetLocalRotationZ(45.f);
    }
  }
  // A choice made before Build found no cells to act on, so it is applied again now.
  SetShowSymbols(showSymbols_);

  StartRoutine(RestoreScaleAtEndOfFrame(originalScale));
  return {};
}

void Board::SetShowSymbols(bool on) {
  showSymbols_ = on;
  for (Cell* cell : cells) {
    if (cell->CellType() == Cell::Type::Point)
      cell->SetSymbol(on && cell->Pair() > 0 ? (cell->Pair() - 1) % Cell::kSymbolCount : -1);
  }
}

// `scale` is taken by value because the routine resumes after Build has returned and its local is
// gone.
eng::Routine Board::RestoreScaleAtEndOfFrame(glm::vec3 scale) {
  co_await eng::EndOfFrame();
  transform().localScale = scale;
}

void Board::Destroy() { eng::Destroy(object()); }
