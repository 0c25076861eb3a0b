// Soak: a million seeded random events (undo and redo among them) on random solvable stages, every
// rule checked after every event.
// A failure prints the stage and the script that replays it (model_script.h; or a board's gesture script).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "common/random_stage.h"
#include "model/pair_palette.h"
#include "model_script.h"

namespace model_test {
namespace {

// The budget is shared by all boards: the outer and the inner loop both test it, so the last board
// may be cut short. A board takes at most 2500 events from it, so a full run plays at least 400
// boards.
constexpr int64_t kEvents = 1'000'000;
constexpr int kEventsPerBoard = 2500;

// Events the way a player makes them: presses mostly on end points, drags mostly one step from the
// head, now and then a run along a pair's solution (so stages get filled and cleared).
class Player {
 public:
  // Stage and generator are held by reference, so both must outlive the player. The rates are
  // drawn once per board from the same generator that makes the stages: endRate_ falls in 2 to 11,
  // and solveRate_ is 0 on about a quarter of the boards and 1 to 30 on the rest.
  Player(const StageData& stage, std::mt19937_64& rng) : stage_(stage), rng_(rng) {
    endRate_ = 2 + Pick(10);
    solveRate_ = Pick(4) == 0 ? 0 : 1 + Pick(30);
  }

  ModelEvent Next(const BoardModel& m) {
    ModelEvent e;
    if (!walk_.empty()) {
      e.kind = ModelEvent::Kind::Drag;
      e.cell = walk_.back();
      walk_.pop_back();
      // One call yields one event, so the End that closes a finished run has to wait for the next
      // call, after this last drag has been played.
      if (walk_.empty()) pendingEnd_ = true;
      return Track(e);
    }
    if (pendingEnd_) {
      pendingEnd_ = false;
      e.kind = ModelEvent::Kind::End;
      return e;
    }
    const int cells = m.cellCount(), n = m.boardSize();
    // Tested only once no run and no pending End are left, so an undo never breaks into a solution
    // run, but it can land in the middle of an ordinary gesture.
    if (Pick(60) == 0) {
      // Undo more often than redo, so histories both grow and shrink.
      e.kind = Pick(3) ? ModelEvent::Kind::Undo : ModelEvent::Kind::Redo;
      return e;
    }
    if (Pick(300) == 0) {
      e.kind = ModelEvent::Kind::Hint;
      // For a hint this field carries an index into the stage's lines and not a board cell. That
      // is why the event skips Track: last_ must stay a cell.
      e.cell = Pick(static_cast<int>(stage_.lines.size()));
      return e;
    }
    // One roll picks the kind from adjoining bands. With solveRate_ 10 and endRate_ 5, 0-9 starts
    // a solution run, 10-25 presses, 26-89 drags, 90-94 ends and 95-99 releases. At the highest
    // rates, 30 and 11, drags still keep 46-77.
    const int roll = Pick(100);
    if (roll < solveRate_) {
      const auto& line = stage_.lines[static_cast<size_t>(Pick(static_cast<int>(stage_.lines.size())))];
      const bool reverse = Pick(2);
      // Cells are taken from the back of walk_, so the line is pushed in the opposite order to the
      // one it is played in. Without reverse, line.front() goes in last and becomes the press
      // below.
      for (size_t i = 0; i < line.size(); ++i) walk_.push_back(reverse ? line[i] : line[line.size() - 1 - i]);
      e.kind = ModelEvent::Kind::Press;
      e.cell = walk_.back();
      walk_.pop_back();
      return Track(e);
    }
    if (roll < 16 + solveRate_) {
      e.kind = ModelEvent::Kind::Press;
      const int what = Pick(10);
      if (what == 0) {
        e.cell = -1;
      } else if (what < 6) {
        const auto& line = stage_.lines[static_cast<size_t>(Pick(static_cast<int>(stage_.lines.size())))];
        e.cell = Pick(2) ? line.front() : line.back();
      } else {
        e.cell = Pick(cells);
      }
      return Track(e);
    }
    if (roll < 100 - 2 * endRate_) {
      e.kind = ModelEvent::Kind::Drag;
      const int what = Pick(20);
      if (what == 0) {
        e.cell = -1;
      } else if (what < 4) {
        e.cell = Pick(cells);  // anywhere: mostly not a neighbour
      } else {
        // Three times in four the step starts from the head of the active flow, otherwise from the
        // last cell named, which also serves when no flow is active. A step over the edge stays
        // put: on a 5-wide board cell 9 is row 1, column 4, so right gives 9 again and down gives
        // 14.
        int from = last_;
        if (const auto* flow = m.activeFlow(); flow && !flow->empty() && Pick(4)) from = flow->back();
        const int r = from / n, c = from % n;
        const int dir = Pick(4);
        e.cell = dir == 0   ? (r > 0 ? from - n : from)
                 : dir == 1 ? (r + 1 < n ? from + n : from)
                 : dir == 2 ? (c > 0 ? from - 1 : from)
                            : (c + 1 < n ? from + 1 : from);
      }
      return Track(e);
    }
    e.kind = roll < 100 - endRate_ ? ModelEvent::Kind::End : ModelEvent::Kind::Release;
    return e;
  }

 private:
  // Gives 0 to bound - 1; bound must be above zero. The plain remainder of the generator's output
  // gives the same sequence with every standard library, which a std distribution would not
  // promise, so a seed replays the same run.
  int Pick(int bound) { return static_cast<int>(rng_() % static_cast<uint64_t>(bound)); }
  ModelEvent Track(const ModelEvent& e) {
    // A negative cell is not remembered, because last_ is later split into a row and a column.
    if (e.cell >= 0) last_ = e.cell;
    return e;
  }

  const StageData& stage_;
  std::mt19937_64& rng_;
  std::vector<int32_t> walk_;  // the rest of a solution run, last cell first
  bool pendingEnd_ = false;
  int last_ = 0;
  int endRate_ = 7;    // percent of events that end the drag, and as many releases
  int solveRate_ = 0;  // percent of events that start a run along a solution
};

// Every cell whose state differs from `before` must be named in the change, so a view that redraws
// only those cells stays true.
std::string CheckChange(const std::vector<CellState>& before, const BoardModel& m, const BoardChange& c,
                        std::vector<uint8_t>& listed) {
  // The caller lends this buffer so its storage is reused from event to event. Duplicates are
  // rejected first, then changed cells that were left out. A listed cell that did not change
  // passes: naming too many is allowed, naming too few is not.
  listed.assign(before.size(), 0);
  for (int32_t i : c.cells) {
    if (listed[static_cast<size_t>(i)]) return "cell " + std::to_string(i) + " is listed twice; ";
    listed[static_cast<size_t>(i)] = 1;
  }
  for (size_t i = 0; i < before.size(); ++i) {
    const CellState& a = before[i];
    const CellState& b = m.cells()[i];
    const bool differs = a.roadFill != b.roadFill || a.pair != b.pair || a.type != b.type ||
                         a.roadFillBak != b.roadFillBak || a.pairBak != b.pairBak || a.typeBak != b.typeBak;
    if (differs && !listed[i]) return "cell " + std::to_string(i) + " changed but is not listed; ";
  }
  if (c.linkTone >= BoardModel::kLinkSoundMax) return "link tone " + std::to_string(c.linkTone) + "; ";
  return {};
}

TEST(Soak, AMillionRandomEventsKeepEveryRule) {
  uint64_t seed = 2;
  // The seed fixes the stages and the events alike, so the number printed with a failure is enough
  // to repeat the whole run.
  if (const char* s = std::getenv("TETHER_SOAK_SEED")) seed = std::strtoull(s, nullptr, 10);
  std::mt19937_64 rng(seed);
  const auto started = std::chrono::steady_clock::now();
  int64_t events = 0, moves = 0, commits = 0;
  int boards = 0, cleared = 0, warned = 0, onHint = 0, restored = 0;
  double generating = 0;
  std::vector<CellState> before;
  std::vector<uint8_t> listed;
  Recount expected;
  while (events < kEvents) {
    const int n = 5 + static_cast<int>(rng() % 11);
    // The remainder runs from 0 to kPairPaletteSize - 2, so a stage asks for 2 pairs up to the
    // full palette.
    const int pairs = 2 + static_cast<int>(rng() % (kPairPaletteSize - 1));
    const auto t0 = std::chrono::steady_clock::now();
    const StageData stage = board_test::RandomStage(n, pairs, rng);
    generating += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    PlaySession session;
    ASSERT_EQ(session.Start(stage, kPairPaletteSize), "");
    const BoardModel& m = session.model();
    ++boards;
    Player player(stage, rng);
    std::vector<ModelEvent> script;
    for (int k = 0; k < kEventsPerBoard && events < kEvents; ++k, ++events) {
      script.push_back(player.Next(m));
      before = m.cells();
      const bool ends = script.back().kind == ModelEvent::Kind::End;
      const bool restores = script.back().kind == ModelEvent::Kind::Undo || script.back().kind == ModelEvent::Kind::Redo;
      // Taken before the event is applied, so the count starts from the board as the last drag
      // left it and owes nothing to what the End itself works out.
      if (ends) expected = RecountFromScratch(m);
      const BoardChange& c = Apply(session, script.back());
      std::string bad = CheckChange(before, m, c, listed);
      if (bad.empty()) bad = CheckInvariants(m);
      // Each check runs only while bad is empty, so the message names the first rule broken and
      // not its after-effects.
      if (bad.empty() && ends && c.accepted &&
          (c.flowCount != expected.flowCount || c.pairsLinked != expected.pairsLinked ||
           c.hintsOnSolution != expected.hintsOnSolution))
        bad = "the recount differs from one over every flow; ";
      if (bad.empty() && restores && c.accepted) {
        ++restored;
        // Here the recount comes after the event, because an undo or redo replaces the flows being
        // counted.
        if (c.flowCount != RecountFromScratch(m).flowCount) bad = "the count after an undo or redo is wrong; ";
        if (m.activePair() != 0) bad += "a gesture outlived an undo or redo; ";
      }
      if (!bad.empty()) {
        // The script holds this board's events from its start up to the failing one, so it replays
        // on a fresh session without the boards before it.
        FAIL() << "seed " << seed << ", board " << boards << " (" << board_test::StageText(stage) << "), event "
               << k + 1 << ": " << bad << "\nreplay:\n"
               << FormatScript(script);
      }
      if (script.back().kind == ModelEvent::Kind::End && c.accepted) ++commits, moves += c.moveCounted;
      if (!c.emptyCells.empty()) ++warned;
      if (!c.hintsOnSolution.empty()) ++onHint;
      if (m.finished()) {
        ++cleared;
        break;
      }
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("model soak: seed %llu, %lld events on %d boards (%d cleared, %d warned of empty cells, %d drag ends "
              "with a hinted pair on its solution), %lld commits, %lld moves, %d undos and redos, in %.2f s (%.2f s making "
              "stages)\n",
              static_cast<unsigned long long>(seed), static_cast<long long>(events), boards, cleared, warned, onHint,
              static_cast<long long>(commits), static_cast<long long>(moves), restored, seconds, generating);
  // These keep the run from passing without having met the rare situations. They depend on the
  // odds in Player, so a change there can fail them while the model is still right.
  EXPECT_GT(cleared, 0) << "the soak never reached a cleared stage";
  EXPECT_GT(warned, 0) << "the soak never reached an all-linked board with an empty cell";
  EXPECT_GT(onHint, 0) << "the soak never linked a hinted pair along its solution";
  EXPECT_GT(restored, 0) << "the soak never undid or redid a gesture";
}

}  // namespace
}  // namespace model_test
