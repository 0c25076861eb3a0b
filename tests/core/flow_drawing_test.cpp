// Flow drawing: extend, retract, presses on flows, neighbours, cut and restore, the lock, link tones.
#include "board_fixture.h"

namespace board_test {
namespace {

// 0  1  2  3  4
// 5  6  7  8  9      pair 1: 0 down the left edge to 22
// 10 11 12 13 14     pair 2: 1 along the top and down the right edge to 23
// 15 16 17 18 19     pair 3: 6 snaking through the middle to 18
// 20 21 22 23 24
constexpr const char* kSnakeStage = "5::0,5,10,15,20,21,22;1,2,3,4,9,14,19,24,23;6,7,8,13,12,11,16,17,18";
// The closing end commits the gesture, while release only lifts the finger. They are separate
// steps because end drops the restore stack and release leaves it in place.
constexpr const char* kDrawPair1 = "press 0; drag 5; drag 10; drag 15; drag 20; drag 21; drag 22; end; release";
constexpr const char* kDrawSnake3 =
    "press 6; drag 7; drag 8; drag 13; drag 12; drag 11; drag 16; drag 17; drag 18; end; release";
// Pair 1 bends over the top and back along row 2; pair 2 starts below it at 22.
constexpr const char* kHook = "5::0,1,2,3,4,9,14,13,12,11,10;22,23,24";
constexpr const char* kDrawHook =
    "press 0; drag 1; drag 2; drag 3; drag 4; drag 9; drag 14; drag 13; drag 12; drag 11; "
    "drag 10; end; release";

using R = Cell::Road;
using Ints = std::vector<int>;

class FlowDrawing : public BoardTest {
 protected:
  // Compares the segments in each cell with those CanonicalFill gives for the board. The expected
  // list is looked up by the cell's own index, not by its place in board->cells.
  void ExpectCanonical() {
    const auto want = CanonicalFill(*board);
    for (const Cell* c : board->cells)
      EXPECT_EQ(c->roadFill(), want[static_cast<size_t>(c->index)]) << "cell " << c->index;
  }
  R Fill(int i) const { return board->cells[static_cast<size_t>(i)]->roadFill(); }
  int PairAt(int i) const { return board->cells[static_cast<size_t>(i)]->Pair(); }
};

TEST_F(FlowDrawing, DragExtendsAndBackingUpRetractsWithSegmentsRedrawnAtOnce) {
  Make(kSnakeStage);
  Play("press 0; drag 5; drag 10; drag 11");
  EXPECT_EQ(Flow(1), (Ints{0, 5, 10, 11}));
  // On a board five wide a step of +5 goes down, so 0 to 5 gives 0 its Bottom and 5 its Top; the
  // step from 10 to 11 is +1 and gives Right and Left.
  EXPECT_EQ(Fill(0), R::Bottom);
  EXPECT_EQ(Fill(5), R::Top | R::Bottom);
  EXPECT_EQ(Fill(10), R::Top | R::Right);
  EXPECT_EQ(Fill(11), R::Left);
  EXPECT_EQ(PairAt(11), 1);
  Play("drag 10");
  EXPECT_EQ(Flow(1), (Ints{0, 5, 10}));
  EXPECT_EQ(Fill(10), R::Top);
  EXPECT_EQ(PairAt(11), 0);
  EXPECT_EQ(Fill(11), R::None);
  EXPECT_FALSE(board->didCut) << "retracting is not a cut";
}

TEST_F(FlowDrawing, APressOnAnEmptyCellStartsNothing) {
  Make(kSnakeStage);
  std::vector<bool> idle;
  board->onIdleStatusChanged = [&](bool v) { idle.push_back(v); };
  Play("press 12; drag 13; drag 14");
  EXPECT_EQ(board->activePair, 0);
  EXPECT_TRUE(board->activePairOrder.empty());
  for (int p = 1; p <= 3; ++p) EXPECT_TRUE(Flow(p).empty());
  // The press reports a single false even though it starts no flow, and the two drags after it
  // report nothing.
  EXPECT_EQ(idle, std::vector<bool>{false});
}

TEST_F(FlowDrawing, APressOnEitherEndOfALinkedFlowRestartsItThere) {
  Make(kSnakeStage);
  Play(kDrawPair1);
  Play("press 22");
  EXPECT_EQ(Flow(1), Ints{22});
  EXPECT_TRUE(board->didCut);
  for (int i : {5, 10, 15, 20, 21}) EXPECT_EQ(PairAt(i), 0) << i;
  EXPECT_EQ(PairAt(0), 1) << "end points keep their pair";
  // The flow drawn from 22 is now [22, 21]; pressing the other end throws all of it away and
  // begins again with [0].
  Play("drag 21; end; release; press 0");
  EXPECT_EQ(Flow(1), Ints{0});
  EXPECT_EQ(Fill(22), R::None);
  EXPECT_EQ(PairAt(21), 0);
}

TEST_F(FlowDrawing, ErasingAFlowOfEndPointsOnlyIsNoCut) {
  // Pair 1's end points are neighbours, so its linked flow holds no plain cell that the press
  // could lose.
  Make("3::0,1;2,5,4,3,6,7,8");
  Play("press 0; drag 1; end; release; press 1");
  EXPECT_EQ(Flow(1), Ints{1});
  EXPECT_FALSE(board->didCut);
}

TEST_F(FlowDrawing, APressInsideAFlowCutsItBackToThatCell) {
  Make(kSnakeStage);
  Play("press 0; drag 5; drag 10; drag 15; end; release; press 10");
  EXPECT_EQ(Flow(1), (Ints{0, 5, 10}));
  EXPECT_EQ(Fill(10), R::Top);
  EXPECT_EQ(PairAt(15), 0);
  EXPECT_TRUE(board->didCut);
  // The flag describes the latest press: the true left by the first cut must be back to false
  // here.
  Play("end; release; press 10");
  EXPECT_EQ(Flow(1), (Ints{0, 5, 10}));
  EXPECT_FALSE(board->didCut) << "pressing the head removes nothing";
}

struct StepCase {
  const char* script;
  int pair;
  Ints flow;
};

class DragSteps : public FlowDrawing, public ::testing::WithParamInterface<StepCase> {};

TEST_P(DragSteps, ExtendsOntoFreeNeighboursAndAFlickWalksTheCellsBetween) {
  Make(kSnakeStage);
  Play(GetParam().script);
  EXPECT_EQ(Flow(GetParam().pair), GetParam().flow) << GetParam().script;
  ExpectCanonical();
}

// A jump is walked one orthogonal neighbour at a time by the rules for ordinary drags. From head 4
// to 5 the walk passes 3 and 2, which retract the flow to [1, 2], then 7, which extends it, and
// ends at 6 since that belongs to pair 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, DragSteps,
    ::testing::Values(StepCase{"press 0; drag 5; drag 15", 1, {0, 5, 10, 15}},                // a flick two cells down
                      StepCase{"press 0; drag 5; drag 11", 1, {0, 5}},                        // diagonal: 6 first, an end point
                      StepCase{"press 0; drag 5; drag 15; drag 11; drag 10", 1, {0, 5, 10}},  // 16 then 11, back to 10
                      StepCase{"press 1; drag 2; drag 3; drag 4; drag 5", 2, {1, 2, 7}},     // back along row 0, down, to end point 6
                      StepCase{"press 0; drag 5; drag 6", 1, {0, 5}},                        // another pair's end point
                      StepCase{"press 0; drag 0; drag 5; drag 5", 1, {0, 5}},                // onto the head
                      StepCase{"press 0; drag board; drag none; drag 5", 1, {0, 5}},         // off the cells
                      StepCase{"drag 0; drag 5", 1, {}}));                                   // no gesture

TEST_F(FlowDrawing, DraggingIntoAnotherFlowCutsItAndBackingOutGivesItBackCellByCell) {
  Make(kSnakeStage);
  Play(kDrawSnake3);
  const Ints pair3 = Flow(3);
  const int startEffects = CountNamed(board->cells[18]->object(), "StartEffect");
  // Taking 11 removes it and everything after it from pair 3: 11, 16, 17 and 18, the four entries
  // on the restore list.
  Play("press 0; drag 5; drag 10; drag 11");
  EXPECT_EQ(Flow(3), (Ints{6, 7, 8, 13, 12}));
  EXPECT_EQ(Fill(12), R::Right) << "the cut flow's new head keeps one segment";
  for (int i : {16, 17}) EXPECT_EQ(PairAt(i), 0);
  EXPECT_EQ(PairAt(18), 3);
  EXPECT_EQ(Fill(18), R::None);
  EXPECT_EQ(PairAt(11), 1);
  EXPECT_EQ(board->restoreList.size(), 4u);
  ExpectCanonical();

  Play("drag 10");
  EXPECT_EQ(Flow(3), pair3);
  EXPECT_TRUE(board->restoreList.empty());
  EXPECT_EQ(CountNamed(board->cells[18]->object(), "StartEffect"), startEffects + 1) << "a restored end point";
  ExpectCanonical();
}

TEST_F(FlowDrawing, CrossingTheSameFlowTwiceAndBackingOutRestoresItsOrder) {
  Make(kHook);
  Play(kDrawHook);
  const Ints hook = Flow(1);
  // The first crossing, at 12, takes 12, 11 and 10; the second, at 2, takes 2, 3, 4, 9, 14 and 13.
  // The later cut has to be given back first, or 12 would have no 13 to follow.
  Play("press 22; drag 17; drag 12; drag 7; drag 2");
  EXPECT_EQ(Flow(1), (Ints{0, 1}));
  EXPECT_EQ(Flow(2), (Ints{22, 17, 12, 7, 2}));
  ExpectCanonical();
  Play("drag 7");
  EXPECT_EQ(Flow(1), (Ints{0, 1, 2, 3, 4, 9, 14, 13})) << "stops at 12, still under pair 2";
  ExpectCanonical();
  // The flick from 7 to 17 passes over 12 and retracts both cells, which frees the older cut and
  // completes the hook.
  Play("drag 17");
  EXPECT_EQ(Flow(1), hook);
  EXPECT_TRUE(board->restoreList.empty());
  ExpectCanonical();
}

TEST_F(FlowDrawing, ACutStillInForceAtTheDragEndIsForGood) {
  Make(kHook);
  Play(kDrawHook);
  Play("press 22; drag 17; drag 12; end; release");
  EXPECT_EQ(Flow(1), (Ints{0, 1, 2, 3, 4, 9, 14, 13}));
  EXPECT_TRUE(board->restoreList.empty());
  // Retracting pair 2 would uncover 12, but the end already emptied the stack, so 12 and 11 stay
  // empty and 10 keeps its pair as an end point.
  Play("press 22; drag 17; drag 22");
  EXPECT_EQ(Flow(1), (Ints{0, 1, 2, 3, 4, 9, 14, 13}));
  EXPECT_EQ(PairAt(11), 0);
  EXPECT_EQ(PairAt(12), 0);
  EXPECT_EQ(PairAt(10), 1);
  ExpectCanonical();
}

// The same cut as above but without an end: release leaves the stack alone, so the second press of
// 22 can still restore from it.
TEST_F(FlowDrawing, ANewPressBeforeTheDragEndKeepsTheRestoreStack) {
  Make(kHook);
  Play(kDrawHook);
  const Ints hook = Flow(1);
  // Pair 2 cuts the hook at 12; a second press of pair 2 erases its flow, uncovering 12, 11 and 10.
  Play("press 22; drag 17; drag 12; release; press 22; drag 17; drag 22");
  EXPECT_EQ(Flow(1), hook) << "the carried-over stack gives the cut cells back";
  EXPECT_TRUE(board->restoreList.empty());
  ExpectCanonical();
}

TEST_F(FlowDrawing, ALeftOverCutCellComesBackOnlyWhereItFitsItsFlow) {
  Make(kHook);
  Play(kDrawHook);
  // Pair 2 cuts the hook at 12, then pair 1 is started over from 0 before any drag end. When pair 2
  // lets go of 12, the hook's flow is just [0]: 12 cannot follow 0, so it stays empty.
  Play("press 22; drag 17; drag 12; press 0; press 22; drag 17; drag 22");
  EXPECT_EQ(Flow(1), Ints{0});
  EXPECT_EQ(PairAt(12), 0);
  EXPECT_EQ(Fill(12), R::None);
  EXPECT_EQ(Flow(2), Ints{22});
  ExpectCanonical();
  // Entries that could not rejoin their flow stay on the stack until the end drops them.
  Play("end");
  EXPECT_TRUE(board->restoreList.empty());
  EXPECT_EQ(PairAt(11), 0) << "the cut became permanent";
}

TEST_F(FlowDrawing, ACutThatMeetsACellStillOnTheStackTakesNothing) {
  Make(kHook);
  Play(kDrawHook);
  // 12 is on the stack (cut from the hook) and now in pair 2's flow; pair 1 then reaches for it.
  Play("press 22; drag 17; drag 12; press 13; drag 12");
  // 13 is the head of the shortened hook, so the press removes nothing. The step to 12 would
  // normally cut pair 2, but 12 is already waiting on the stack, so the step is refused and both
  // flows stay as they were.
  EXPECT_EQ(Flow(1), (Ints{0, 1, 2, 3, 4, 9, 14, 13}));
  EXPECT_EQ(Flow(2), (Ints{22, 17, 12}));
  EXPECT_EQ(PairAt(12), 2);
  ExpectCanonical();
}

TEST_F(FlowDrawing, ALinkedFlowIsLockedButCanBeRetracted) {
  Make(kSnakeStage);
  Play("press 0; drag 5; drag 10; drag 15; drag 20; drag 21; drag 22");
  // The head is at 22, so 17 is refused although it is free, and 23 is refused too.
  Play("drag 17; drag 23");
  EXPECT_EQ(Flow(1), (Ints{0, 5, 10, 15, 20, 21, 22})) << "no step past the partner end point";
  EXPECT_EQ(PairAt(17), 0);
  Play("drag 15");
  EXPECT_EQ(Flow(1), (Ints{0, 5, 10, 15}));
  EXPECT_EQ(PairAt(22), 1);
  EXPECT_EQ(Fill(22), R::None);
  // With 22 out of the flow the lock is off, and the same gesture may take another route.
  Play("drag 16");
  EXPECT_EQ(Flow(1), (Ints{0, 5, 10, 15, 16}));
  ExpectCanonical();
}

TEST_F(FlowDrawing, LinkToneClimbsWithLengthAndLinkedFlows) {
  Make(kSnakeStage);
  Play("press 0; drag 5; drag 10; drag 5");
  // The note number is the flow's length minus one, plus the number of linked flows: lengths 1, 2,
  // 3 and 2 with none linked give 0, 1, 2 and 1.
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"Glockenspiel_bip_0", "Glockenspiel_bip_1", "Glockenspiel_bip_2",
                                                    "Glockenspiel_bip_1"}));
  Play("drag 10; drag 15; drag 20; drag 21; drag 22; end; release");
  TakeSounds();
  Play("press 1; drag 2");  // one linked flow raises every tone by one
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"Glockenspiel_bip_1", "Glockenspiel_bip_2"}));
}

TEST_F(FlowDrawing, LinkToneStopsAtTheTopNote) {
  std::string line, script = "press 0";
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 7; ++c) {
      // Odd rows run right to left so that consecutive cells are neighbours: row 0 ends at 6 and
      // row 1 starts at 7 + 6 = 13.
      const int i = r * 7 + (r % 2 ? 6 - c : c);
      line += (line.empty() ? "" : ",") + std::to_string(i);
      if (i != 0) script += "; drag " + std::to_string(i);
    }
  Make("7::" + line);
  Play(script);
  const auto heard = TakeSounds();
  // One tone for the press and one for each of the 48 drags. Without the limit, heard[43] would be
  // note 43 and the last one note 48.
  ASSERT_EQ(heard.size(), 49u);
  EXPECT_EQ(heard[42], "Glockenspiel_bip_42");
  EXPECT_EQ(heard[43], "Glockenspiel_bip_42");
  EXPECT_EQ(heard.back(), "Glockenspiel_bip_42");
}

TEST_F(FlowDrawing, PressPulsesBothEndPointsUntilRelease) {
  Make(kSnakeStage);
  Play("press 5");  // empty
  EXPECT_TRUE(board->effectCells.empty());
  Play("press 0; drag 5");
  ASSERT_EQ(board->effectCells.size(), 2u);
  EXPECT_TRUE(board->cells[0]->seqPointEffect.IsActive());
  EXPECT_TRUE(board->cells[22]->seqPointEffect.IsActive());
  EXPECT_TRUE(board->fingerCircle->object()->activeSelf());
  Play("release");
  EXPECT_TRUE(board->effectCells.empty());
  EXPECT_FALSE(board->cells[0]->seqPointEffect.IsActive());
  EXPECT_FALSE(board->cells[22]->touchEffect->object()->activeSelf());
  EXPECT_FALSE(board->fingerCircle->object()->activeSelf());
  EXPECT_EQ(board->activePair, 1) << "release alone does not end the gesture";
}

}  // namespace
}  // namespace board_test
