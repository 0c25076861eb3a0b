// Keyboard play: the cursor, picking up and putting down, and keyed gestures matching pointer ones.
#include <fstream>
#include <sstream>

#include "board_fixture.h"
#include "core/board_keyboard.h"
#include "engine/engine.h"
#include "state/game_data.h"

namespace board_test {
namespace {

// 0  1  2  3  4
// 5  6  7  8  9
// 10 11 12 13 14
// 15 16 17 18 19
// 20 21 22 23 24
constexpr const char* kSnakeStage = "5::0,5,10,15,20,21,22;1,2,3,4,9,14,19,24,23;6,7,8,13,12,11,16,17,18";
// Draws the whole of pair 3's line, so that pair 1 has something to cut.
constexpr const char* kDrawSnake3 =
    "press 6; drag 7; drag 8; drag 13; drag 12; drag 11; drag 16; drag 17; drag 18; end; release";

// Arrow keys that take the cursor from one cell to another on an n x n board.
std::string Arrows(int from, int to, int n) {
  // Rows are covered before columns. On a 5 x 5 board, going from 0 to 6 gives one "key down" and
  // then one "key right"; equal cells give an empty string, which plays nothing.
  std::string out;
  for (int r = from / n; r < to / n; ++r) out += "key down\n";
  for (int r = from / n; r > to / n; --r) out += "key up\n";
  for (int c = from % n; c < to % n; ++c) out += "key right\n";
  for (int c = from % n; c > to % n; --c) out += "key left\n";
  return out;
}

class Keyboard : public BoardTest {
 protected:
  // Needs a board, so call it only after Make; the component is looked up afresh each time,
  // because a test may replace the board.
  BoardKeyboard& Keys() { return *board->object()->GetComponent<BoardKeyboard>(); }

  // Draws every line of the stage by keys alone, checking the cursor follows each path.
  void DrawAllByKeys() {
    const int n = board->boardSize();
    // The first key only makes the cursor appear and moves or picks up nothing, so it has to be
    // spent before the arrows count.
    Play("key space");  // shows the cursor
    ASSERT_TRUE(Keys().cursorShown());
    for (const auto& line : board->stageData().lines) {
      // The cursor still rests on the end of the previous line, so the route to the next one
      // starts there.
      Play(Arrows(Keys().cursorCell(), line.front(), n) + "key space");
      ASSERT_TRUE(Keys().carrying()) << "picked up at " << line.front();
      for (size_t i = 1; i < line.size(); ++i) {
        Play(Arrows(line[i - 1], line[i], n));
        // A refused step leaves the cursor behind. Stopping here keeps the remaining arrows,
        // worked out from the stage, from running from the wrong cell.
        ASSERT_EQ(Keys().cursorCell(), line[i]);
      }
      Play("key enter");
      ASSERT_FALSE(Keys().carrying());
    }
  }

  // Everything a player can see of the board, and the state a gesture carries.
  struct Snapshot {
    std::vector<std::vector<int>> flows;
    std::vector<int> pairs, fills;
    // The model under the view: its flows, restore stack, gesture order and backups.
    std::vector<std::vector<int32_t>> modelFlows;
    std::vector<int32_t> modelRestore, modelOrder, modelBackups;
    // Only the length of the view's restore list is kept; the model's own list is compared entry
    // by entry.
    size_t restore = 0;
    int activePair = 0, flowCount = 0;
    bool didCut = false;
    // The defaulted comparison covers every member, so a field added to the snapshot is compared
    // without further work, provided Take fills it.
    bool operator==(const Snapshot&) const = default;
  };
  Snapshot Take() const {
    Snapshot s;
    // Pairs are numbered from 1, with 0 meaning no pair.
    for (size_t p = 1; p <= board->pairList.size(); ++p) s.flows.push_back(Flow(static_cast<int>(p)));
    for (const Cell* c : board->cells) {
      s.pairs.push_back(c->Pair());
      s.fills.push_back(static_cast<int>(c->roadFill()));
    }
    const BoardModel& m = board->model();
    s.modelFlows = m.flows();
    s.modelRestore = m.restoreList();
    s.modelOrder = m.activePairOrder();
    for (const CellState& c : m.cells()) {
      // Two entries go in for each cell, the backed-up pair and then the backed-up road, so
      // entries 2i and 2i + 1 belong to the i-th cell.
      s.modelBackups.push_back(c.pairBak);
      s.modelBackups.push_back(static_cast<int32_t>(c.roadFillBak));
    }
    s.restore = board->restoreList.size();
    s.activePair = board->activePair;
    s.flowCount = GameData::Instance()->flowCount;
    s.didCut = board->didCut;
    return s;
  }
};

// A file that cannot be opened gives an empty string instead of an error, so the caller has to
// check for that.
std::string PackStageText(int stage) {
  std::ifstream in(TETHER_SOURCE_DIR "/assets/Stage/stage_" + std::to_string(stage) + ".txt");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Uses WithParamInterface because Keyboard already derives from a test class; TestWithParam would
// bring in a second one.
class KeyboardClear : public Keyboard, public ::testing::WithParamInterface<int> {};

TEST_P(KeyboardClear, KeysAloneClearTheTutorialStage) {
  const std::string text = PackStageText(GetParam());
  ASSERT_FALSE(text.empty()) << "stage " << GetParam();
  Make(text, GetParam());
  board->ShowTutorial();  // as the play scene does on stages 1 and 2
  ASSERT_TRUE(board->isTutorial);
  EXPECT_FALSE(Keys().cursor->object()->activeSelf()) << "no cursor before a key";
  // A fatal check inside the helper only returns from the helper, so the checks below still run
  // after a failure there.
  DrawAllByKeys();
  EXPECT_TRUE(GameData::Instance()->isGameFinish);
  EXPECT_FALSE(board->tutorialFinger) << "the lesson ends with the stage";
  EXPECT_TRUE(errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Stages, KeyboardClear, ::testing::Values(1, 2));

// The two scripts are paired by index: after pointer step i and key step i the boards must be
// equal. A step added to one list needs its counterpart in the other.
TEST_F(Keyboard, CutAndRestoreMatchTheSameDragStepByStep) {
  // Pair 1 drawn down into pair 3's flow (a cut), back out (the restore), in again and let go.
  const std::vector<std::string> pointer = {"press 0", "drag 5", "drag 10", "drag 11", "drag 10",
                                            "drag 11", "drag 12", "end; release"};
  const std::vector<std::string> keys = {"key space", "key down", "key down", "key right", "key left",
                                         "key right", "key right", "key space"};
  // Snapshots hold numbers and no pointers into the board, so they remain usable after the first
  // board is destroyed.
  std::vector<Snapshot> byPointer;
  Make(kSnakeStage);
  Play(kDrawSnake3);
  for (const std::string& step : pointer) {
    Play(step);
    byPointer.push_back(Take());
  }
  board->Destroy();
  Step();
  Make(kSnakeStage);
  Play(kDrawSnake3);
  // This key has no pointer counterpart, so it is played before the compared steps begin.
  Play("key space");  // shows the cursor on pair 1's first end point
  ASSERT_EQ(Keys().cursorCell(), 0);
  for (size_t i = 0; i < keys.size(); ++i) {
    Play(keys[i]);
    EXPECT_TRUE(Take() == byPointer[i]) << "after " << keys[i] << " (step " << i << ")";
  }
  EXPECT_EQ(Flow(1), (std::vector<int>{0, 5, 10, 11, 12}));
  // Pair 3 ran 6, 7, 8, 13, 12, 11, 16, 17, 18. Pair 1 finally took 11 and 12, so everything from
  // 12 onwards is lost and 13 is the new head.
  EXPECT_EQ(Flow(3), (std::vector<int>{6, 7, 8, 13}));
}

TEST_F(Keyboard, CursorMovesFreelyStopsAtEdgesAndStaysOnTheHeadOfARefusedStep) {
  Make(kSnakeStage);
  // The return value tells whether the key was used. False leaves it to the scene; the same key
  // returns true further down, while a line is carried.
  EXPECT_FALSE(Keys().OnKey(eng::Key::Back)) << "nothing carried: back stays the scene's";
  Play("key left");
  EXPECT_EQ(Keys().cursorCell(), 0) << "the first key only shows the cursor";
  Play("key left; key up");
  EXPECT_EQ(Keys().cursorCell(), 0) << "edges hold";
  // Goes from 0 over 1 and 2 to cell 7, which lies on pair 3's line but has nothing drawn on it
  // yet.
  Play("key right; key right; key down; key space");
  EXPECT_FALSE(Keys().carrying()) << "an empty cell has nothing to pick up";
  Play("key up; key left; key left; key space; key down");
  ASSERT_TRUE(Keys().carrying());
  EXPECT_EQ(Flow(1), (std::vector<int>{0, 5}));
  // Cell 6 belongs to another pair, so neither the line nor the cursor may enter it; the cursor
  // stays on the line's head at 5.
  Play("key right");  // pair 3's end point: refused
  EXPECT_EQ(Keys().cursorCell(), 5);
  EXPECT_EQ(Flow(1), (std::vector<int>{0, 5}));
  EXPECT_TRUE(Keys().OnKey(eng::Key::Back)) << "back puts down";
  EXPECT_FALSE(Keys().carrying());
  EXPECT_EQ(board->activePair, 0) << "put down commits like a drag end";
  EXPECT_EQ(GameData::Instance()->flowCount, 0);
}

TEST_F(Keyboard, HintAndRestartGoToTheHostAndAPopupBlocksTheKeys) {
  Make(kSnakeStage);
  int hints = 0, restarts = 0;
  bool popup = false;
  Keys().onHint = [&] { ++hints; };
  Keys().onRestart = [&] { ++restarts; };
  // Asked through a callback, so the test can open and close the popup by changing one variable.
  Keys().blocked = [&] { return popup; };
  Play("key h; key r; key r");
  EXPECT_EQ(hints, 1);
  EXPECT_EQ(restarts, 2);
  popup = true;
  // Space would normally show the cursor, so a cursor that stays hidden proves that the key was
  // dropped and not just left without a hint.
  Play("key h; key space; key space");
  EXPECT_EQ(hints, 1);
  EXPECT_FALSE(Keys().cursorShown());
  popup = false;
  // Takes the other way in: the key is queued as input and picked up when the next frame runs.
  eng::Input::PushKeyDown(eng::Key::Space);
  Step();
  EXPECT_TRUE(Keys().cursorShown()) << "read from the frame's keys too";
  EXPECT_TRUE(Keys().cursor->object()->activeSelf());
  eng::Input::PushPointer({eng::PointerEvent::Type::Down, 0, glm::vec2(0.f)});
  Step();
  EXPECT_FALSE(Keys().cursor->object()->activeSelf()) << "the pointer hides the cursor";
}

TEST_F(Keyboard, CtrlZTakesBackThePathInHandAndTheKeysAfterIt) {
  Make(kSnakeStage);
  Play(kDrawSnake3);
  const std::vector<Cell*> snake = board->pairList[2];
  // Pick up pair 1 and cut through pair 3 at 11, then take it all back by Ctrl+Z.
  Play("key space; key space; key down; key down; key right");
  ASSERT_TRUE(Keys().carrying());
  ASSERT_FALSE(board->restoreList.empty());
  Play("key z ctrl");
  EXPECT_FALSE(Keys().carrying()) << "the path in hand went with the undo";
  EXPECT_EQ(board->activePair, 0);
  EXPECT_TRUE(board->pairList[0].empty() || board->pairList[0].size() == 1);
  EXPECT_EQ(board->pairList[2], snake) << "the cut path is back";
  EXPECT_EQ(CheckMirror(*board), "");
  // Undo again takes back pair 3 itself; redo draws it again; Z alone does nothing.
  Play("key z ctrl");
  EXPECT_TRUE(board->pairList[2].empty());
  Play("key z; key y ctrl");
  EXPECT_EQ(board->pairList[2], snake);
  EXPECT_EQ(board->session().moveCount(), 1) << "one move: pair 3's drawing; the cut gesture never committed";
  // The keys go on as before: a new pick-up works from where the cursor is.
  Play("key space");
  EXPECT_TRUE(Keys().carrying());
  EXPECT_EQ(CheckMirror(*board), "");
}

}  // namespace
}  // namespace board_test
