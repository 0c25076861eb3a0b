// Board construction: stage checks, the grid of cells and its geometry, end points, destruction.
#include <string>

#include "core/board.h"
#include "core/cell_palette.h"
#include "engine/routine.h"
#include "engine/ui/image.h"
#include "shell/registry/prefab_pool.h"

namespace {

std::string StageName(const StageData& stage) {
  return stage.stage > 0 ? "stage " + std::to_string(stage.stage) : std::string("stage (unnumbered)");
}

[[noreturn]] void Fail(const StageData& stage, const std::string& fault) {
  throw BoardBuildError(StageName(stage) + ": " + fault);
}

}  // namespace

void Board::ValidateStage(const StageData& stage, size_t paletteSize) {
  const int64_t n = stage.boardSize;
  if (n < 1 || n > kMaxBoardSize)
    Fail(stage, "board size " + std::to_string(n) + " is outside 1 to " + std::to_string(kMaxBoardSize));
  if (stage.lines.size() > paletteSize)
    Fail(stage, std::to_string(stage.lines.size()) + " pairs, but the palette has only " + std::to_string(paletteSize) +
                    " colours");
  const int64_t cellCount = n * n;
  std::vector<int> endPointOf(static_cast<size_t>(cellCount), -1);
  for (size_t k = 0; k < stage.lines.size(); ++k) {
    const auto& line = stage.lines[k];
    const std::string which = "line " + std::to_string(k + 1);
    if (line.size() < 2) Fail(stage, which + " has " + std::to_string(line.size()) + " entries; it needs at least 2");
    for (size_t i = 0; i < line.size(); ++i)
      if (line[i] < 0 || line[i] >= cellCount)
        Fail(stage, which + " entry " + std::to_string(i + 1) + " is cell " + std::to_string(line[i]) +
                        ", outside the " + std::to_string(n) + " x " + std::to_string(n) + " board (0 to " +
                        std::to_string(cellCount - 1) + ")");
    if (line.front() == line.back())
      Fail(stage, which + " starts and ends on the same cell " + std::to_string(line.front()));
    // A cell shared by two pairs' end points would leave one pair unlinkable.
    for (int32_t end : {line.front(), line.back()}) {
      int& owner = endPointOf[static_cast<size_t>(end)];
      if (owner >= 0)
        Fail(stage, which + " and line " + std::to_string(owner + 1) + " share the end point " + std::to_string(end));
      owner = static_cast<int>(k);
    }
  }
}

glm::vec3 Board::CellCenter(int32_t index, int32_t n) {
  const float s = CellSize(n);
  const int32_t r = index / n, c = index % n;
  return {-kExtent * 0.5f + s * 0.5f + static_cast<float>(c) * s, kExtent * 0.5f - s * 0.5f - static_cast<float>(r) * s,
          0.f};
}

Cell* Board::CellAt(int32_t index) const {
  return index >= 0 && static_cast<size_t>(index) < cells.size() ? cells[static_cast<size_t>(index)] : nullptr;
}

void Board::Build(const StageData& stage) {
  if (!cells.empty()) throw BoardBuildError(StageName(stage) + ": the board has already been built");
  ValidateStage(stage, static_cast<size_t>(kCellPaletteSize));
  const eng::Template cellTemplate = PrefabPool::Instance()->PREFAB_GAME_CELL;
  if (!cellTemplate)
    Fail(stage,
         std::string("no cell template is registered at ") + PrefabPool::PrefabPath(&PrefabPool::PREFAB_GAME_CELL));

  stage_ = stage;
  pairList.assign(stage_.lines.size(), {});

  const glm::vec3 originalScale = transform().localScale;
  transform().localScale = glm::vec3(1.f);

  const int32_t n = stage_.boardSize;
  const float scale = CellSize(n) / kCellArtSize;
  cells.reserve(static_cast<size_t>(n) * static_cast<size_t>(n));
  for (int32_t index = 0; index < n * n; ++index) {
    eng::Object* o = eng::Instantiate(cellTemplate, object());
    Cell* cell = o ? o->GetComponent<Cell>() : nullptr;
    if (!cell) {
      // Leave nothing half-built behind.
      if (o) eng::Destroy(o);
      for (Cell* made : cells) eng::Destroy(made->object());
      cells.clear();
      pairList.clear();
      stage_ = StageData{};
      transform().localScale = originalScale;
      Fail(stage, "the cell template builds no Cell");
    }
    o->SetName("Cell " + std::to_string(index));
    o->transform().SetLocalPosition(CellCenter(index, n));
    o->transform().localScale = {scale, scale, 1.f};
    o->transform().localEulerAngles = glm::vec3(0.f);
    cell->index = index;
    cells.push_back(cell);
  }

  for (size_t k = 0; k < stage_.lines.size(); ++k) {
    for (int32_t end : {stage_.lines[k].front(), stage_.lines[k].back()}) {
      Cell* cell = cells[static_cast<size_t>(end)];
      cell->SetCellType(Cell::Type::Point);
      cell->SetPair(static_cast<int32_t>(k) + 1);
      if (cell->pointFlag) cell->pointFlag->transform().localEulerAngles.z = 45.f;
    }
  }

  StartRoutine(RestoreScaleAtEndOfFrame(originalScale));
}

eng::Routine Board::RestoreScaleAtEndOfFrame(glm::vec3 scale) {
  co_await eng::EndOfFrame();
  transform().localScale = scale;
}

void Board::Destroy() { eng::Destroy(object()); }
