// Soak of the view: seeded random gestures (undo and redo among them) on random solvable boards; after
// every event the cells and the board's lists must mirror its model, and the flow invariants hold on the
// cells themselves.
#include <chrono>
#include <cstdlib>
#include <random>
#include <sstream>

#include "board_fixture.h"
#include "state/game_data.h"
#include "common/random_stage.h"

namespace board_test {
namespace {

// This is the total over all boards. A board gives at most 300 events and fewer when it is
// cleared, so a full run needs at least 67 boards (66 * 300 = 19,800).
constexpr int kEvents = 20000;
constexpr int kEventsPerBoard = 300;
// Frames run after events 1, 13, 25 and so on, so most events follow each other with no frame
// between them, and the checks must hold without waiting for one.
constexpr int kEventsPerFrame = 12;

// Empty when the board is sound; otherwise what is wrong.
std::string CheckInvariants(const Board& board) {
  std::ostringstream bad;
  const int n = board.boardSize();
  const auto& stage = board.stageData();
  // For each cell this holds the number of the flow that contains it, with 0 for none; that is why
  // pairs are counted from 1. It is filled from the board's lists first and then compared with
  // what the cells say.
  std::vector<int> flowOf(board.cells.size(), 0);
  for (size_t k = 0; k < board.pairList.size(); ++k) {
    const int pair = static_cast<int>(k) + 1;
    const auto& flow = board.pairList[k];
    for (size_t i = 0; i < flow.size(); ++i) {
      const Cell* c = flow[i];
      // The entry is written as the flow is walked, so a cell met twice within one flow is
      // reported too, as being in flows 2 and 2 for example.
      if (flowOf[static_cast<size_t>(c->index)] != 0)
        bad << "cell " << c->index << " is in flows " << flowOf[static_cast<size_t>(c->index)] << " and " << pair
            << "; ";
      flowOf[static_cast<size_t>(c->index)] = pair;
      if (c->Pair() != pair) bad << "cell " << c->index << " in flow " << pair << " carries pair " << c->Pair() << "; ";
      // The test on i comes first because the first cell of a flow has no predecessor to compare
      // with.
      if (i > 0 && Board::SideFacing(flow[i - 1]->index, c->index, n) == Cell::Road::None)
        bad << "flow " << pair << " steps from " << flow[i - 1]->index << " to " << c->index << "; ";
    }
    if (!flow.empty()) {
      // A flow may begin at either end of its line, because a path can be drawn from both sides.
      const int first = flow.front()->index;
      if (first != stage.lines[k].front() && first != stage.lines[k].back())
        bad << "flow " << pair << " starts at " << first << ", not an end point; ";
      // The size test lets a flow of one end point through, since its front and back are the same
      // cell.
      if (flow.size() >= 2 && flow.back()->CellType() == Cell::Type::Point && flow.back() == flow.front())
        bad << "flow " << pair << " ends where it starts; ";
    }
  }
  // The end points are taken from the stage's lines and not from the cells, so a cell that lost or
  // changed its type or pair is noticed.
  std::vector<int> endOf(board.cells.size(), 0);
  for (size_t k = 0; k < stage.lines.size(); ++k)
    for (int32_t e : {stage.lines[k].front(), stage.lines[k].back()})
      endOf[static_cast<size_t>(e)] = static_cast<int>(k) + 1;
  const auto canonical = CanonicalFill(board);
  for (const Cell* c : board.cells) {
    const size_t i = static_cast<size_t>(c->index);
    if (endOf[i]) {
      if (c->CellType() != Cell::Type::Point || c->Pair() != endOf[i]) bad << "end point " << i << " lost its pair; ";
    } else if (c->CellType() != Cell::Type::Road) {
      bad << "cell " << i << " became an end point; ";
    } else if (c->Pair() > 0 && flowOf[i] != c->Pair()) {
      // The loop over the flows checked that their cells carry the right pair; this is the other
      // direction, a coloured road cell that no flow of its pair contains.
      bad << "road " << i << " carries pair " << c->Pair() << " outside its flow; ";
    } else if (c->Pair() < 0) {
      bad << "road " << i << " carries pair " << c->Pair() << "; ";
    }
    if (c->roadFill() != canonical[i])
      bad << "cell " << i << " draws " << int(c->roadFill()) << " instead of " << int(canonical[i]) << "; ";
  }
  return bad.str();
}

class Soak : public BoardTest {
 protected:
  // The order and number of random draws decide the whole game that follows, so adding or moving a
  // draw changes what a given seed plays.
  GestureEvent RandomEvent(std::mt19937_64& rng) {
    const int cells = static_cast<int>(board->cells.size());
    const int n = board->boardSize();
    // The result lies in 0 to bound - 1, so bound must be above zero.
    auto pick = [&](int bound) { return static_cast<int>(rng() % static_cast<unsigned>(bound)); };
    GestureEvent e;
    // Boards differ in how often a drag is ended: rare ends pile gestures on top of each other.
    const int roll = pick(100);
    // One event in 60 is a key, and one key in three holds shift and so redoes.
    if (pick(60) == 0) {
      // Undo and redo by their keys, undo the likelier, so histories grow and shrink.
      e.kind = GestureEvent::Kind::Key;
      e.key = eng::Key::Z;
      e.modifiers.ctrl = true;
      e.modifiers.shift = pick(3) == 0;
      return e;
    }
    // The roll splits into presses, drags, ends and releases. With endRate_ at 7, rolls 0 to 15
    // press, 16 to 85 drag, 86 to 92 end and 93 to 99 release. The test picks rates from 2 to 11,
    // so the drag share never vanishes.
    if (roll < 16) {
      e.kind = GestureEvent::Kind::Press;
      const int what = pick(10);
      // One press in ten misses the cells, five in ten aim at an end point of a random line, where
      // a flow can start, and four in ten take any cell.
      if (what == 0) {
        e.cell = pick(2) ? GestureEvent::kBoard : GestureEvent::kNothing;
      } else if (what < 6) {
        const auto& line =
            board->stageData().lines[static_cast<size_t>(pick(static_cast<int>(board->stageData().lines.size())))];
        e.cell = pick(2) ? line.front() : line.back();
      } else {
        e.cell = pick(cells);
      }
      last_ = e.cell >= 0 ? e.cell : last_;
    } else if (roll < 100 - 2 * endRate_) {
      e.kind = GestureEvent::Kind::Drag;
      const int what = pick(20);
      if (what == 0) {
        e.cell = GestureEvent::kBoard;
      } else if (what < 5) {
        e.cell = pick(cells);  // anywhere: mostly not a neighbour
      } else {
        // While a flow is being drawn, three of four such drags go on from its head, so that paths
        // grow long enough to meet, cut and link. The others go on from the last cell touched.
        int from = last_;
        if (board->activePairList && !board->activePairList->empty() && pick(4))
          from = board->activePairList->back()->index;
        const int r = from / n, c = from % n;
        const int dir = pick(4);
        // At an edge the target is the starting cell itself. On a board of 5, a step right from 4
        // stays at 4, where adding 1 blindly would wrap to 5 in the next row.
        const int to = dir == 0   ? (r > 0 ? from - n : from)
                       : dir == 1 ? (r + 1 < n ? from + n : from)
                       : dir == 2 ? (c > 0 ? from - 1 : from)
                                  : (c + 1 < n ? from + 1 : from);
        e.cell = to;
      }
      if (e.cell >= 0) last_ = e.cell;
    } else if (roll < 100 - endRate_) {
      e.kind = GestureEvent::Kind::End;
    } else {
      e.kind = GestureEvent::Kind::Release;
    }
    return e;
  }
  int last_ = 0;
  int endRate_ = 7;  // percent of events that end the drag, and as many releases
};

TEST_F(Soak, RandomGesturesKeepEveryFlowSound) {
  // The default seed is fixed, so a plain run repeats the same games; the environment variable
  // replaces it to try others or to repeat a reported failure.
  uint64_t seed = 2;
  if (const char* s = std::getenv("TETHER_SOAK_SEED")) seed = std::strtoull(s, nullptr, 10);
  std::mt19937_64 rng(seed);
  const auto started = std::chrono::steady_clock::now();
  int events = 0, boards = 0, finishes = 0;
  while (events < kEvents) {
    if (board) board->Destroy();
    // GameData is shared by the boards, and the loop below leaves a board when isGameFinish is
    // set, so both values are cleared before the next board starts.
    GameData::Instance()->isGameFinish = false;
    GameData::Instance()->flowCount = 0;
    // The sides asked for range from 5 to 15 and the pairs from 2 to 16.
    const int n = 5 + static_cast<int>(rng() % 11);
    const int pairs = 2 + static_cast<int>(rng() % 15);
    const StageData stage = RandomStage(n, pairs, rng);
    const std::string text = StageText(stage);
    Make(text);
    ++boards;
    // A cell remembered from a larger board may not exist on this one: 224 is the last cell at 15
    // x 15, but at 5 x 5 the last is 24.
    last_ = 0;
    endRate_ = 2 + static_cast<int>(rng() % 10);
    GestureScript script;
    for (int k = 0; k < kEventsPerBoard && events < kEvents; ++k, ++events) {
      // The event is recorded before it is dispatched, so the replay printed on failure includes
      // the one that broke the board.
      script.events.push_back(RandomEvent(rng));
      std::string bad = DispatchGesture(*board, script.events.back(), {});
      if (bad.empty()) bad = CheckMirror(*board);
      if (bad.empty()) bad = CheckInvariants(*board);
      // GameData takes over the count at a drag end and at undo or redo, while the model may
      // already differ in the middle of a drag, so the two are compared after those kinds only.
      const GestureEvent::Kind kind = script.events.back().kind;
      if (bad.empty() && GameData::Instance()->flowCount != board->model().flowCount() &&
          (kind == GestureEvent::Kind::End || kind == GestureEvent::Kind::Key))
        bad = "GameData's flow count is not the model's; ";
      if (!bad.empty()) {
        FAIL() << "seed " << seed << ", board " << boards << " (" << text << "), after event " << k + 1 << ": " << bad
               << "\nreplay:\n"
               << FormatGestureScript(script);
      }
      if (k % kEventsPerFrame == 0) Step();
      // Now and then a hint, so the hinted cells are compared too.
      if (k % 150 == 149) board->UseHint(glm::vec3(0.f));
      if (GameData::Instance()->isGameFinish) {
        ++finishes;
        break;
      }
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("soak: seed %llu, %d events on %d boards (%d cleared) in %.2f s\n", static_cast<unsigned long long>(seed),
              events, boards, finishes, seconds);
  RecordProperty("events", events);
  RecordProperty("boards", boards);
}

}  // namespace
}  // namespace board_test
