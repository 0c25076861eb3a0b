// Board construction: geometry for N = 5 and N = 7, end points, initial state, refused stages.
#include <cmath>

#include "board_fixture.h"
#include "common/stage_text.h"
#include "core/cell_palette.h"
#include "engine/engine.h"
#include "engine/resources.h"
#include "engine/ui/canvas.h"
#include "modes/game_board_host.h"
#include "state/game_static.h"
#include "registry/prefab_pool.h"

namespace board_test {
namespace {

// Builds boards through the fixture or straight from the board template and checks what
// Board::Build leaves behind: cell positions and scales, pairs on the end points, empty gesture
// state and the board's own scale across a frame. Stages that must be refused go to Build or
// ValidateStage, whose returned text is searched for the fault; an empty text means success. The
// parameterised suites run one test body over a table of cases. BoardTest::SetUp gives each test a
// fresh world and canvas, so boards are left on the canvas without cleaning up.
struct GeometryCase {
  int n;
  float size;
  glm::vec2 first, last;
};

class BoardGeometry : public BoardTest, public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(BoardGeometry, CellsTileTheSquareInRowMajorOrder) {
  const GeometryCase g = GetParam();
  const int last = g.n * g.n - 1;
  // Names just the first two and last two cells: for n = 5 the text is "5::0,1;23,24", yet all 25
  // cells must be built. With frames at 0 no world step runs, so the values below are the ones
  // Build set.
  Make(std::to_string(g.n) + "::0,1;" + std::to_string(last - 1) + "," + std::to_string(last), 0, /*frames=*/0);
  ASSERT_EQ(board->cells.size(), static_cast<size_t>(g.n * g.n));
  EXPECT_NEAR(Board::CellSize(g.n), g.size, 1e-4);
  for (int i = 0; i <= last; ++i) {
    const Cell* c = board->cells[static_cast<size_t>(i)];
    EXPECT_EQ(c->index, i);
    EXPECT_EQ(c->object()->name(), "Cell " + std::to_string(i));
    EXPECT_EQ(c->object()->parent(), board->object());
    const glm::vec3 p = c->transform().localPosition();
    // The board is 540 wide around its own centre and y falls as rows go down. For n = 5, cell 7
    // is row 1, column 2: x = -270 + 54 + 216 = 0 and y = 270 - 54 - 108 = 108.
    EXPECT_NEAR(p.x, -270.f + g.size / 2 + (i % g.n) * g.size, 1e-3) << i;
    EXPECT_NEAR(p.y, 270.f - g.size / 2 - (i / g.n) * g.size, 1e-3) << i;
    // A cell is fitted by scale: 108 / 200 gives 0.54 for n = 5, and n = 7 gives about 0.386.
    EXPECT_NEAR(c->transform().localScale.x, g.size / 200.f, 1e-5);
    EXPECT_NEAR(c->transform().localScale.y, g.size / 200.f, 1e-5);
    EXPECT_FLOAT_EQ(c->transform().localEulerAngles.z, 0.f);
  }
  // Literal corner values check the formula above as well: for n = 7, -270 + 77.142857 / 2 is
  // about -231.42857.
  EXPECT_NEAR(board->cells.front()->transform().localPosition().x, g.first.x, 1e-3);
  EXPECT_NEAR(board->cells.front()->transform().localPosition().y, g.first.y, 1e-3);
  EXPECT_NEAR(board->cells.back()->transform().localPosition().x, g.last.x, 1e-3);
  EXPECT_NEAR(board->cells.back()->transform().localPosition().y, g.last.y, 1e-3);
}

// 540 divides evenly by 5 but not by 7, so the second case covers a fractional cell size.
INSTANTIATE_TEST_SUITE_P(
    Sizes, BoardGeometry,
    ::testing::Values(GeometryCase{5, 108.f, {-216.f, 216.f}, {216.f, -216.f}},
                      GeometryCase{7, 540.f / 7.f, {-231.428574f, 231.428574f}, {231.428574f, -231.428574f}}));

TEST_F(BoardTest, OnlyEndPointsCarryAPairAndEveryGestureListStartsEmpty) {
  // The inner cells 1, 11 and 12 belong to the stage's answer, but the board must start with them
  // as plain roads without a pair.
  Make("5::0,1,2;10,11,12,13");
  for (const Cell* c : board->cells) {
    const bool end = c->index == 0 || c->index == 2 || c->index == 10 || c->index == 13;
    EXPECT_EQ(c->CellType(), end ? Cell::Type::Point : Cell::Type::Road) << c->index;
    EXPECT_EQ(c->roadFill(), Cell::Road::None);
    if (end) {
      EXPECT_FLOAT_EQ(c->pointFlag->transform().localEulerAngles.z, 45.f);
    }
  }
  // Pairs count from 1 in stage order and 0 means none, so pair 2 has its flow in pairList[1].
  EXPECT_EQ(board->cells[0]->Pair(), 1);
  EXPECT_EQ(board->cells[2]->Pair(), 1);
  EXPECT_EQ(board->cells[10]->Pair(), 2);
  EXPECT_EQ(board->cells[13]->Pair(), 2);
  EXPECT_EQ(board->cells[1]->Pair(), 0);
  EXPECT_EQ(board->cells[11]->Pair(), 0);
  ASSERT_EQ(board->pairList.size(), 2u);
  EXPECT_TRUE(board->pairList[0].empty() && board->pairList[1].empty());
  EXPECT_EQ(board->activePair, 0);
  EXPECT_EQ(board->activePairList, nullptr);
  EXPECT_EQ(board->moveBeganCell, nullptr);
  EXPECT_TRUE(board->restoreList.empty() && board->effectCells.empty() && board->hintEffectList.empty() &&
              board->activePairOrder.empty() && board->warningObjs.empty());
  EXPECT_FALSE(board->continuousPair || board->didCut || board->isTutorial);
}

TEST_F(BoardTest, ScaleIsUnitDuringConstructionAndRestoredAtTheEndOfTheFrame) {
  Static::Instance().stageData = board_test::StageOf("3::0,1,2", "t");
  eng::Object* o = eng::CreateUIObject("Plain board", canvas);
  o->transform().localScale = glm::vec3(0.5f);
  Board* b = o->AddComponent<Board>();
  // Build sets the object's scale to 1 and the next world step puts 0.5 back, so the first check
  // has to come before Step().
  ASSERT_EQ(b->Build(Static::Instance().stageData, GameBoardHost::Shared()), "");
  EXPECT_FLOAT_EQ(o->transform().localScale.x, 1.f);
  Step();
  EXPECT_FLOAT_EQ(o->transform().localScale.x, 0.5f);
}

struct BadStage {
  const char* text;
  const char* fault;  // part of the message
};

class RefusedStage : public BoardTest, public ::testing::WithParamInterface<BadStage> {};

TEST_P(RefusedStage, FailsWithTheStageAndTheFaultBeforeAnythingIsBuilt) {
  // StageOf fails the test when the parser refuses a text, so each case must parse and be refused
  // by Build alone.
  StageData stage = board_test::StageOf(GetParam().text, "t");
  // 77 occurs in none of the case texts, so finding it in the message shows that the stage number
  // was reported.
  stage.stage = 77;
  // Make cannot be used here because it expects Build to return no fault.
  Board* b = eng::Instantiate(PrefabPool::Instance()->PREFAB_GAME_BOARD, canvas)->GetComponent<Board>();
  // The template may bring children of its own, so the count before Build is the one to compare
  // with.
  const size_t parts = b->object()->childCount();
  const std::string fault = b->Build(stage, GameBoardHost::Shared());
  EXPECT_NE(fault.find("stage 77"), std::string::npos) << fault;
  EXPECT_NE(fault.find(GetParam().fault), std::string::npos) << fault;
  EXPECT_TRUE(b->cells.empty());
  EXPECT_EQ(b->object()->childCount(), parts) << "no cell is made";
  EXPECT_FALSE(b->host()) << "a refused board takes no input";
  Step();
}

// Each text breaks one rule. On a 3 x 3 board the last cell is 8, so 9 is outside; "0;1,2" has a
// first line of one cell, and the message counts lines from 1; "0,1,2;2,5" uses cell 2 as an end
// twice.
INSTANTIATE_TEST_SUITE_P(Faults, RefusedStage,
                         ::testing::Values(BadStage{"3::0,1,9", "cell 9, outside the 3 x 3 board"},
                                           BadStage{"3::-1,0,1", "cell -1, outside"},
                                           BadStage{"3::0;1,2", "line 1 has 1 entries"},
                                           BadStage{"3::0,1,2,5,4,3,0", "starts and ends on the same cell 0"},
                                           BadStage{"3::0,1,2;2,5", "share the end point 2"},
                                           BadStage{"0::0,1", "board size 0"}, BadStage{"65::0,1", "board size 65"}));

TEST_F(BoardTest, MorePairsThanThePaletteIsRefused) {
  const size_t palette = static_cast<size_t>(kCellPaletteSize);
  const int n = static_cast<int>(palette) + 1;
  std::string text = std::to_string(n) + "::";
  // One two-cell pair per row gives one pair more than the palette has entries. With n = 4 the
  // text would be "4::0,1;4,5;8,9;12,13".
  for (int row = 0; row < n; ++row)
    text += std::to_string(row * n) + "," + std::to_string(row * n + 1) + (row + 1 < n ? ";" : "");
  StageData stage = board_test::StageOf(text, "t");
  stage.stage = 5;
  const std::string fault = Board::ValidateStage(stage, palette);
  EXPECT_NE(fault.find("stage 5: " + std::to_string(n) + " pairs, but the palette has only " + std::to_string(palette)),
            std::string::npos)
      << fault;
  // Without the last line there are exactly as many pairs as palette entries, which is accepted:
  // the limit is inclusive.
  stage.lines.pop_back();
  EXPECT_EQ(Board::ValidateStage(stage, palette), "");
}

TEST_F(BoardTest, AMissingCellTemplateIsAnErrorNotAnEmptyBoard) {
  // The template is registered again as empty and the pool's own reference is cleared too, so
  // neither can supply a cell.
  eng::Resources::RegisterTemplate(PrefabPool::PrefabPath(&PrefabPool::PREFAB_GAME_CELL), {});
  PrefabPool::Instance()->PREFAB_GAME_CELL = {};
  Board* b = eng::Instantiate(PrefabPool::Instance()->PREFAB_GAME_BOARD, canvas)->GetComponent<Board>();
  EXPECT_NE(b->Build(board_test::StageOf("3::0,1,2", "t"), GameBoardHost::Shared()).find("no cell template"),
            std::string::npos);
  EXPECT_TRUE(b->cells.empty());
}

TEST_F(BoardTest, DestroyTakesCellsAndChildrenAlong) {
  Make("3::0,1,2");
  // The reference turns false once its object is gone, so it can be tested after the destroy where
  // a plain pointer could not.
  eng::Ref<eng::Object> cell = board->cells[4]->object()->ref();
  board->Destroy();
  Step();
  EXPECT_FALSE(cell);
  EXPECT_EQ(canvas->childCount(), 0u);
}

}  // namespace
}  // namespace board_test
