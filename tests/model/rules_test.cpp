// The rules of the board on the model alone (no world): drawing, cutting and restoring flows, the move
// test, the recount, completion, the hint choice and the stage checks.
#include <gtest/gtest.h>

#include "model/pair_palette.h"
#include "model_script.h"

namespace model_test {
namespace {

// 0  1  2  3  4
// 5  6  7  8  9      pair 1: 0 down the left edge to 22
// 10 11 12 13 14     pair 2: 1 along the top and down the right edge to 23
// 15 16 17 18 19     pair 3: 6 snaking through the middle to 18
// 20 21 22 23 24
constexpr const char* kSnakes = "5::0,5,10,15,20,21,22;1,2,3,4,9,14,19,24,23;6,7,8,13,12,11,16,17,18";
// Follows the solution from 0 to 22, seven cells, and closes the gesture so that the recount runs.
constexpr const char* kDrawPair1 = "press 0; drag 5; drag 10; drag 15; drag 20; drag 21; drag 22; end";
constexpr const char* kDrawPair2 = "press 1; drag 2; drag 3; drag 4; drag 9; drag 14; drag 19; drag 24; drag 23; end";
// Ends on 18. With the other two pairs already drawn, this fills the last empty cells of the
// board.
constexpr const char* kDrawPair3 =
    "press 6; drag 7; drag 8; drag 13; drag 12; drag 11; drag 16; drag 17; drag 18; end";
// Pair 1 linked along another route than its solution: 15 16 21 instead of 15 20 21.
constexpr const char* kAround = "press 0; drag 5; drag 10; drag 15; drag 16; drag 21; drag 22; end";
// Pair 1 bends over the top and back along row 2; pair 2 starts below it at 22.
constexpr const char* kHook = "5::0,1,2,3,4,9,14,13,12,11,10;22,23,24";
// Passes row 2 from right to left, so column 2 is crossed twice, at 2 and at 12. The cut tests
// below rely on that.
constexpr const char* kDrawHook =
    "press 0; drag 1; drag 2; drag 3; drag 4; drag 9; drag 14; drag 13; drag 12; drag 11; drag 10; end";

using R = CellRoad;
using Ints = std::vector<int32_t>;

// Takes the pair number, which starts at 1, while flows() is indexed from 0. Returns a copy, so a
// flow saved before a cut can be compared afterwards.
Ints Flow(const BoardModel& m, int pair) { return m.flows()[static_cast<size_t>(pair) - 1]; }

// Comparing with an empty string makes a failure print every broken rule by name.
void ExpectSound(const BoardModel& m) {
  const std::string bad = CheckInvariants(m);
  EXPECT_EQ(bad, "");
}

TEST(Rules, ExtendingAndRetractingRedrawTheSegmentsAtOnce) {
  BoardModel m = MakeModel(kSnakes);
  Play(m, "press 0; drag 5; drag 10; drag 11");
  EXPECT_EQ(Flow(m, 1), (Ints{0, 5, 10, 11}));
  EXPECT_EQ(m.cell(0).roadFill, R::Bottom);
  EXPECT_EQ(m.cell(5).roadFill, R::Top | R::Bottom);
  // 10 is a corner here: entered from 5 above and left towards 11 on the right.
  EXPECT_EQ(m.cell(10).roadFill, R::Top | R::Right);
  EXPECT_EQ(m.cell(11).roadFill, R::Left);
  EXPECT_EQ(m.cell(11).pair, 1);
  // Going back onto an earlier cell of the flow makes it the head again and drops what followed,
  // here 11.
  const BoardChange back = Play(m, "drag 10");
  EXPECT_EQ(Flow(m, 1), (Ints{0, 5, 10}));
  EXPECT_EQ(m.cell(10).roadFill, R::Top);
  EXPECT_EQ(m.cell(11).pair, 0);
  EXPECT_EQ(m.cell(11).roadFill, R::None);
  EXPECT_FALSE(m.didCut()) << "retracting is not a cut";
  // The change names exactly the two cells redrawn, once each.
  EXPECT_EQ(back.cells, (Ints{11, 10}));
  EXPECT_EQ(back.touchBurst, 10);
  // Three cells remain and no pair is linked, so the tone is 2, one less than the length.
  EXPECT_EQ(back.linkTone, 2);
}

TEST(Rules, APressOnAnEmptyCellOrOffTheBoardStartsNothing) {
  BoardModel m = MakeModel(kSnakes);
  // 12 is an empty road cell and 99 lies beyond the 25 cells. The change compared is that of the
  // last event, so the drags after a refused press must be refused too.
  for (const char* script : {"press 12; drag 13; drag 14", "press board; drag 0", "press 99; drag 0"}) {
    const BoardChange c = Play(m, script);
    EXPECT_FALSE(c.accepted) << script;
    EXPECT_EQ(m.activePair(), 0);
    EXPECT_TRUE(m.activePairOrder().empty());
    for (int p = 1; p <= 3; ++p) EXPECT_TRUE(Flow(m, p).empty());
  }
  EXPECT_FALSE(Play(m, "end").accepted) << "a drag end without a gesture is ignored";
}

TEST(Rules, PressesOnAFlowEraseOrShortenIt) {
  BoardModel m = MakeModel(kSnakes);
  Play(m, kDrawPair1);
  // 22 is the far end of the linked flow. Pressing it erases the whole drawing and starts a new
  // flow there, rather than keeping the seven cells.
  const BoardChange press = Play(m, "press 22");
  EXPECT_EQ(Flow(m, 1), Ints{22});
  EXPECT_TRUE(m.didCut());
  EXPECT_EQ(press.pressedPair, 1);
  EXPECT_EQ(press.touchBurst, -1) << "no burst on an end point";
  for (int i : {5, 10, 15, 20, 21}) EXPECT_EQ(m.cell(i).pair, 0) << i;
  EXPECT_EQ(m.cell(0).pair, 1) << "end points keep their pair";

  // Pair 1 has neighbouring end points and no road between them, so restarting at 1 removes
  // nothing but the end point 0.
  BoardModel ends = MakeModel("3::0,1;2,5,4,3,6,7,8");
  Play(ends, "press 0; drag 1; end; press 1");
  EXPECT_EQ(Flow(ends, 1), Ints{1});
  EXPECT_FALSE(ends.didCut()) << "erasing end points only is no cut";

  BoardModel mid = MakeModel(kSnakes);
  // 10 lies inside 0,5,10,15. The flow is kept up to the pressed cell and 15 is freed, which
  // counts as a cut.
  Play(mid, "press 0; drag 5; drag 10; drag 15; end; press 10");
  EXPECT_EQ(Flow(mid, 1), (Ints{0, 5, 10}));
  EXPECT_EQ(mid.cell(10).roadFill, R::Top);
  EXPECT_EQ(mid.cell(15).pair, 0);
  EXPECT_TRUE(mid.didCut());
  // The end clears the cut flag left by the previous press. 10 is now the last cell, so this press
  // has nothing to remove and the flag stays down.
  Play(mid, "end; press 10");
  EXPECT_EQ(Flow(mid, 1), (Ints{0, 5, 10}));
  EXPECT_FALSE(mid.didCut()) << "pressing the head removes nothing";
  ExpectSound(mid);
}

// The script to play, the pair to look at (from 1) and the flow it should have afterwards, in
// drawing order.
struct StepCase {
  const char* script;
  int pair;
  Ints flow;
};

class DragSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(DragSteps, ExtendsOntoFreeNeighboursAndAFlickWalksTheCellsBetween) {
  BoardModel m = MakeModel(kSnakes);
  Play(m, GetParam().script);
  EXPECT_EQ(Flow(m, GetParam().pair), GetParam().flow) << GetParam().script;
  ExpectSound(m);
}

// In the third case the flow grows to 0,5,10,15,16,11 before the drag to 10 shortens it to 0,5,10.
// In the fourth, 3 and 4 are given back, 7 is taken below 2, and the walk stops before 6, an end
// point of pair 3. 25 is the first index past the last cell, 24.
INSTANTIATE_TEST_SUITE_P(
    Cases, DragSteps,
    ::testing::Values(StepCase{"press 0; drag 5; drag 15", 1, {0, 5, 10, 15}},                // a flick two cells down
                      StepCase{"press 0; drag 5; drag 11", 1, {0, 5}},                        // diagonal: 6 first, an end point
                      StepCase{"press 0; drag 5; drag 15; drag 11; drag 10", 1, {0, 5, 10}},  // 16 then 11, back to 10
                      StepCase{"press 1; drag 2; drag 3; drag 4; drag 5", 2, {1, 2, 7}},     // back along row 0, down, to end point 6
                      StepCase{"press 0; drag 5; drag 6", 1, {0, 5}},                        // another pair's end point
                      StepCase{"press 0; drag 0; drag 5; drag 5", 1, {0, 5}},                // onto the head
                      StepCase{"press 0; drag board; drag -3; drag 25; drag 5", 1, {0, 5}},  // off the cells
                      StepCase{"drag 0; drag 5", 1, {}}));                                   // no gesture

TEST(Rules, DraggingIntoAnotherFlowCutsItAndBackingOutGivesItBackCellByCell) {
  BoardModel m = MakeModel(kSnakes);
  Play(m, kDrawPair3);
  const Ints pair3 = Flow(m, 3);
  Play(m, "press 0; drag 5; drag 10");
  // Pair 3 runs 6,7,8,13,12,11,16,17,18. Entering at 11 takes that cell and drops everything after
  // it, so the flow ends at 12.
  const BoardChange cut = Play(m, "drag 11");
  EXPECT_EQ(Flow(m, 3), (Ints{6, 7, 8, 13, 12}));
  EXPECT_EQ(m.cell(12).roadFill, R::Right) << "the cut flow's new head keeps one segment";
  for (int i : {16, 17}) EXPECT_EQ(m.cell(i).pair, 0);
  // An end point stays with its pair when its flow is cut away, but loses its segment.
  EXPECT_EQ(m.cell(18).pair, 3);
  EXPECT_EQ(m.cell(18).roadFill, R::None);
  EXPECT_EQ(m.cell(11).pair, 1);
  // Stacked from the tail inwards, so taking from the back gives 11,16,17,18, the order in which
  // the flow must grow again.
  EXPECT_EQ(m.restoreList(), (Ints{18, 17, 16, 11}));
  EXPECT_EQ(m.cell(11).pairBak, 3);
  // What 11 drew before it was taken: 12 lies to its right and 16 below. The backup is needed
  // because the cell now shows pair 1.
  EXPECT_EQ(m.cell(11).roadFillBak, R::Right | R::Bottom);
  EXPECT_TRUE(cut.restored.empty());
  ExpectSound(m);

  // Stepping back frees 11. It fits after 12 again, and the three cells behind it can then follow
  // in turn.
  const BoardChange back = Play(m, "drag 10");
  EXPECT_EQ(Flow(m, 3), pair3);
  EXPECT_TRUE(m.restoreList().empty());
  EXPECT_EQ(back.restored, (Ints{11, 16, 17, 18})) << "in the order they come back, end point last";
  ExpectSound(m);
}

TEST(Rules, CrossingTheSameFlowTwiceAndBackingOutRestoresItsOrder) {
  BoardModel m = MakeModel(kHook);
  Play(m, kDrawHook);
  const Ints hook = Flow(m, 1);
  // Two cuts in one gesture: at 12 the hook loses 12,11,10, and at 2 it loses 2,3,4,9,14,13,
  // leaving 0,1.
  Play(m, "press 22; drag 17; drag 12; drag 7; drag 2");
  EXPECT_EQ(Flow(m, 1), (Ints{0, 1}));
  EXPECT_EQ(Flow(m, 2), (Ints{22, 17, 12, 7, 2}));
  ExpectSound(m);
  // Leaving 2 undoes the later cut first. The cells return up to 13 and then wait, because 12 is
  // still held by the other pair.
  Play(m, "drag 7");
  EXPECT_EQ(Flow(m, 1), (Ints{0, 1, 2, 3, 4, 9, 14, 13})) << "stops at 12, still under pair 2";
  ExpectSound(m);
  // Shortening to 17 frees 12 as well, so the last three cells follow and the hook is whole again.
  Play(m, "drag 17");
  EXPECT_EQ(Flow(m, 1), hook);
  EXPECT_TRUE(m.restoreList().empty());
  ExpectSound(m);
}

TEST(Rules, TheRestoreStackAcrossGestures) {
  // A cut still in force at the drag end is for good.
  BoardModel m = MakeModel(kHook);
  Play(m, kDrawHook);
  // The first end empties the stack, so the second gesture frees 12 without bringing anything
  // back. 10 keeps its pair because it is an end point.
  Play(m, "press 22; drag 17; drag 12; end; press 22; drag 17; drag 22");
  EXPECT_EQ(Flow(m, 1), (Ints{0, 1, 2, 3, 4, 9, 14, 13}));
  EXPECT_EQ(m.cell(11).pair, 0);
  EXPECT_EQ(m.cell(12).pair, 0);
  EXPECT_EQ(m.cell(10).pair, 1);
  ExpectSound(m);

  // A new press before the drag end keeps the stack, and it gives the cut cells back.
  BoardModel again = MakeModel(kHook);
  Play(again, kDrawHook);
  const Ints hook = Flow(again, 1);
  // "release" does nothing on the model, so the gesture is still open when 22 is pressed again and
  // the stack is still there.
  Play(again, "press 22; drag 17; drag 12; release; press 22; drag 17; drag 22");
  EXPECT_EQ(Flow(again, 1), hook);
  EXPECT_TRUE(again.restoreList().empty());

  // A left-over cell comes back only where it fits its flow: after pair 1 restarts from 0, 12 cannot
  // follow 0, so it stays empty and the drag end makes the cut permanent.
  BoardModel left = MakeModel(kHook);
  Play(left, kDrawHook);
  // Pressing 0 shortens pair 1 to its start while 12 is still on the stack. When pair 2 later
  // frees 12, the flow ends at 0, which is not its neighbour.
  Play(left, "press 22; drag 17; drag 12; press 0; press 22; drag 17; drag 22");
  EXPECT_EQ(Flow(left, 1), Ints{0});
  EXPECT_EQ(left.cell(12).pair, 0);
  EXPECT_EQ(Flow(left, 2), Ints{22});
  ExpectSound(left);
  Play(left, "end");
  EXPECT_TRUE(left.restoreList().empty());

  // A cut that meets a cell still on the stack takes nothing.
  BoardModel meet = MakeModel(kHook);
  Play(meet, kDrawHook);
  // Pair 2 holds 12 with the old owner's claim still stacked. Pair 1 is then picked up at 13 and
  // tries to take 12 back; neither flow changes.
  Play(meet, "press 22; drag 17; drag 12; press 13; drag 12");
  EXPECT_EQ(Flow(meet, 1), (Ints{0, 1, 2, 3, 4, 9, 14, 13}));
  EXPECT_EQ(Flow(meet, 2), (Ints{22, 17, 12}));
  ExpectSound(meet);
}

TEST(Rules, ALinkedFlowIsLockedButCanBeRetracted) {
  BoardModel m = MakeModel(kSnakes);
  // The flow is linked at 22, so the drags to 17 above it and 23 beside it must both be refused.
  Play(m, "press 0; drag 5; drag 10; drag 15; drag 20; drag 21; drag 22; drag 17; drag 23");
  EXPECT_EQ(Flow(m, 1), (Ints{0, 5, 10, 15, 20, 21, 22})) << "no step past the partner end point";
  EXPECT_EQ(m.cell(17).pair, 0);
  // A drag to an earlier cell is still allowed. It drops 20,21,22, which unlinks the pair and lets
  // the flow grow another way through 16.
  Play(m, "drag 15");
  EXPECT_EQ(Flow(m, 1), (Ints{0, 5, 10, 15}));
  EXPECT_EQ(m.cell(22).pair, 1);
  EXPECT_EQ(m.cell(22).roadFill, R::None);
  Play(m, "drag 16");
  EXPECT_EQ(Flow(m, 1), (Ints{0, 5, 10, 15, 16}));
  ExpectSound(m);
}

TEST(Rules, LinkToneClimbsWithLengthAndLinkedFlowsAndStopsAtTheTop) {
  BoardModel m = MakeModel(kSnakes);
  Ints tones;
  // The tone is the flow's length less one: 0, 1, 2, then 1 after stepping back. 6 is an end point
  // of pair 3, so that step is refused and gives -1.
  for (const ModelEvent& e : ParseScript("press 0; drag 5; drag 10; drag 5; drag 6"))
    tones.push_back(Apply(m, e).linkTone);
  EXPECT_EQ(tones, (Ints{0, 1, 2, 1, -1})) << "a refused step plays nothing";
  // The refused step left the gesture open with 5 as the head, so the drawing carries on from
  // there and links pair 1.
  Play(m, "drag 10; drag 15; drag 20; drag 21; drag 22; end");
  EXPECT_EQ(Play(m, "press 1").linkTone, 1) << "one linked flow raises every tone by one";

  std::string line, script;
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 7; ++c) {
      // Odd rows run backwards, so 6 is followed by 13 and not 7. Every step then goes to a
      // neighbour, and one pair covers all 49 cells.
      const int i = r * 7 + (r % 2 ? 6 - c : c);
      line += (line.empty() ? "" : ",") + std::to_string(i);
      script += (script.empty() ? "press " : "; drag ") + std::to_string(i);
    }
  BoardModel big = MakeModel("7::" + line);
  tones.clear();
  for (const ModelEvent& e : ParseScript(script)) tones.push_back(Apply(big, e).linkTone);
  ASSERT_EQ(tones.size(), 49u);
  EXPECT_EQ(tones[41], 41);
  EXPECT_EQ(tones[42], 42);
  // The index equals the length less one, so without the limit the last tone would be 48. It stays
  // at 42.
  EXPECT_EQ(tones[48], 42);
}

struct MoveCase {
  const char* name;
  const char* script;
  int moves;
  int flows;
};

class MoveTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveTest, CountsTheGesturesThatAreMoves) {
  BoardModel m = MakeModel(kSnakes);
  int moves = 0;
  for (const ModelEvent& e : ParseScript(GetParam().script)) {
    const BoardChange& c = Apply(m, e);
    // An end without a gesture is not accepted and must not add to the total, so its change is
    // passed over.
    if (e.kind == ModelEvent::Kind::End && c.accepted) moves += c.moveCounted;
  }
  EXPECT_EQ(moves, GetParam().moves);
  EXPECT_EQ(m.flowCount(), GetParam().flows);
}

// A gesture that continues the pair of the last move adds nothing, but one that first shortens
// that pair by its press counts again. So pressing the linked end 22 makes a second move without
// leaving the cell and also unlinks the pair, hence 2 moves and 0 flows. With another pair drawn
// in between, each of the three gestures counts.
INSTANTIATE_TEST_SUITE_P(
    Table, MoveTest,
    ::testing::Values(
        MoveCase{"OneDrawnPair", "press 0; drag 5; drag 10; end", 1, 0},
        MoveCase{"SamePairContinuedIsOneMove", "press 0; drag 5; drag 10; end; press 10; drag 15; drag 20; end", 1, 0},
        MoveCase{"AnotherPairInBetweenMakesThree",
                 "press 0; drag 5; drag 10; end; press 1; drag 2; end; press 10; drag 15; end", 3, 0},
        MoveCase{"PressLinkedEndPointWithoutLeavingIt",
                 "press 0; drag 5; drag 10; drag 15; drag 20; drag 21; drag 22; end; press 22; drag 22; end", 2, 0},
        MoveCase{"OutAndBackToThePressedCellIsNoMove", "press 0; drag 5; drag 10; drag 5; drag 0; end", 0, 0},
        MoveCase{"SamePairShortenedByThePressIsAMove", "press 0; drag 5; drag 10; end; press 5; drag 6; end", 2, 0},
        MoveCase{"APressAloneCommitsNothing", "press 0; drag 5; release", 0, 0},
        MoveCase{"DragEndWithoutAGestureIsIgnored", "end; press 12; end", 0, 0},
        MoveCase{"LinkingCountsTheFlow", "press 0; drag 5; drag 10; drag 15; drag 20; drag 21; drag 22; end", 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Rules, TheDragEndRecountsResetsAndNamesOnlyItsOwnLinkedPair) {
  BoardModel m = MakeModel(kSnakes);
  const BoardChange first = Play(m, kDrawPair1);
  EXPECT_EQ(first.flowCount, 1);
  EXPECT_EQ(first.pairsLinked, Ints{1});
  // This gesture links nothing. The count must still be 1 from the earlier flow, while the list of
  // newly linked pairs is empty.
  const BoardChange second = Play(m, "press 6; drag 7; end");
  EXPECT_TRUE(second.accepted);
  EXPECT_EQ(second.flowCount, 1) << "recounted even when unchanged";
  EXPECT_TRUE(second.pairsLinked.empty()) << "flows linked before are not announced again";
  // The drag end puts all gesture state back. The next press and RecountFromScratch both depend on
  // the active pair being 0 between gestures.
  EXPECT_EQ(m.activePair(), 0);
  EXPECT_FALSE(m.activeFlow());
  EXPECT_EQ(m.moveBeganCell(), -1);
  EXPECT_FALSE(m.continuousPair());
  EXPECT_FALSE(m.didCut());
}

TEST(Rules, AllLinkedWithAnEmptyCellNamesItAndPlayGoesOn) {
  // Pair 3 takes a short cut (12 straight down to 17), leaving 11 and 16 empty.
  BoardModel m = MakeModel(kSnakes);
  Play(m, kDrawPair1);
  Play(m, kDrawPair2);
  const BoardChange c = Play(m, "press 6; drag 7; drag 8; drag 13; drag 12; drag 17; drag 18; end");
  EXPECT_EQ(c.flowCount, 3);
  EXPECT_EQ(c.emptyCells, (Ints{11, 16}));
  EXPECT_FALSE(c.stageCleared);
  EXPECT_FALSE(m.finished());
  // 12 lies on pair 3's flow, so this press would be refused only if the board had been closed.
  EXPECT_TRUE(Play(m, "press 12").accepted) << "play goes on";
}

TEST(Rules, AFullBoardIsClearedAndThenIgnoresInput) {
  BoardModel m = MakeModel(kSnakes);
  Play(m, kDrawPair1);
  Play(m, kDrawPair2);
  const BoardChange c = Play(m, kDrawPair3);
  EXPECT_TRUE(c.stageCleared);
  EXPECT_TRUE(c.emptyCells.empty());
  EXPECT_TRUE(m.finished());
  const auto before = m.flows();
  // 0 and 6 are end points, which otherwise accept a press. The refusals therefore come from the
  // finished board and not from the choice of cell.
  for (const char* script : {"press 0", "press 6; drag 7", "end"}) EXPECT_FALSE(Play(m, script).accepted) << script;
  EXPECT_EQ(m.flows(), before);
  ExpectSound(m);
}

TEST(Rules, HintsChooseEachUnhintedPairOnceAndNeverOneOnItsSolution) {
  BoardModel m = MakeModel(kSnakes);
  // Line indices from 0 in order of preference; index 2 is pair 3. ChooseHint returns the index it
  // picked, or -1 when none is left.
  const std::vector<size_t> order{2, 0, 1};
  EXPECT_EQ(m.ChooseHint(order), 2);
  EXPECT_EQ(m.ChooseHint(order), 0) << "a hinted pair is skipped";
  for (int32_t i : {6, 7, 8, 13, 12, 11, 16, 17, 18}) EXPECT_TRUE(m.cell(i).showingHint) << i;
  EXPECT_FALSE(m.cell(1).showingHint);
  Play(m, kDrawPair2);  // on its solution
  EXPECT_EQ(m.ChooseHint(order), -1);
  ExpectSound(m);

  // A hint changes no flow or cell state; a pair linked on another route can be hinted.
  BoardModel other = MakeModel(kSnakes);
  Play(other, kAround);
  const auto cells = other.cells();
  // Pair 1 is linked, but through 16 instead of 20, so it is not on its solution and can still be
  // chosen.
  EXPECT_EQ(other.ChooseHint({0, 1, 2}), 0);
  for (int32_t i = 0; i < other.cellCount(); ++i) {
    EXPECT_EQ(other.cell(i).pair, cells[static_cast<size_t>(i)].pair);
    EXPECT_EQ(other.cell(i).roadFill, cells[static_cast<size_t>(i)].roadFill);
  }
}

TEST(Rules, AHintedPairLinkedOnItsSolutionIsReportedAndOnAnotherRouteNot) {
  BoardModel m = MakeModel(kSnakes);
  m.ChooseHint({0});
  EXPECT_TRUE(Play(m, kAround).hintsOnSolution.empty());
  // The press on 0 erases the detour first, and the redraw through 20 then matches the hinted
  // line.
  EXPECT_EQ(Play(m, kDrawPair1).hintsOnSolution, Ints{1});
  // The list is not limited to the pair just drawn: the gesture belongs to pair 3, yet pair 1 is
  // named because it is hinted and still on its solution.
  EXPECT_EQ(Play(m, kDrawPair3).hintsOnSolution, Ints{1}) << "pair 3 was never hinted";
}

struct RefusedCase {
  const char* text;
  const char* fault;
};

class Refused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(Refused, TheStageIsRefusedWithItsFaultAndTheModelStaysEmpty) {
  StageDataResult parsed = ParseStageText(GetParam().text, "test");
  // The text has to parse, so that the refusal tested below comes from Reset and not from the
  // parser.
  ASSERT_TRUE(parsed) << parsed.error();
  StageData stage = std::move(parsed).value();
  // Set by hand so that the fault can be checked for naming the stage it belongs to.
  stage.stage = 7;
  BoardModel m;
  const std::string fault = m.Reset(stage, kPairPaletteSize);
  EXPECT_NE(fault.find("stage 7: "), std::string::npos) << fault;
  EXPECT_NE(fault.find(GetParam().fault), std::string::npos) << fault;
  // A refused stage must leave no half-built board behind, and a press on cell 0 must be turned
  // down as well.
  EXPECT_EQ(m.cellCount(), 0);
  EXPECT_FALSE(m.Press(0).accepted);
}

// Entries are counted from 1 in the faults, cells from 0: in "3::0,9" the second entry is 9, while
// a board of three by three ends at cell 8.
INSTANTIATE_TEST_SUITE_P(Cases, Refused,
                         ::testing::Values(RefusedCase{"0::0,1", "board size 0"}, RefusedCase{"65::0,1", "board size 65"},
                                           RefusedCase{"3::0", "line 1 has 1 entries"},
                                           RefusedCase{"3::0,9", "entry 2 is cell 9"},
                                           RefusedCase{"3::0,-1", "entry 2 is cell -1"},
                                           RefusedCase{"3::4,5,4", "starts and ends on the same cell"},
                                           RefusedCase{"3::0,1;1,2", "share the end point 1"}));

TEST(Rules, MorePairsThanColoursIsRefused) {
  // The six end points are distinct and on the board, so the palette of 2 given to Reset is the
  // one limit this stage breaks.
  const StageDataResult stage = ParseStageText("3::0,1;2,3;4,5", "test");
  ASSERT_TRUE(stage) << stage.error();
  BoardModel m;
  EXPECT_NE(m.Reset(*stage, 2).find("3 pairs, but the palette has only 2 colours"), std::string::npos);
}

}  // namespace
}  // namespace model_test
