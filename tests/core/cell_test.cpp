// Cell: segments and corner choice, tint, end-point marker and start effect, backup, touch effects, start routine.
#include "board_fixture.h"
#include "core/cell_palette.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"

namespace board_test {
namespace {

using R = Cell::Road;

// Reads the object's own active flag, so a hidden parent does not make a piece count as hidden.
bool Shown(const eng::Image* image) { return image->object()->activeSelf(); }

// One fill with the four side segments it should show, whether the corner piece appears and its z
// angle in degrees. The angle is not compared when corner is false.
struct CornerCase {
  R fill;
  bool top, bottom, left, right;
  bool corner;
  float angle;
};

class CellCorner : public BoardTest, public ::testing::WithParamInterface<CornerCase> {};

// Cell 4 is the centre of the 3 x 3 board and lies outside the stage's only flow, so nothing but
// the test writes to it.
TEST_P(CellCorner, SegmentsFollowTheBitsAndTheFirstMatchingPairTurnsTheCorner) {
  Make("3::0,1,2");
  Cell* c = board->cells[4];
  const CornerCase k = GetParam();
  c->SetRoadFill(k.fill);
  EXPECT_EQ(c->roadFill(), k.fill);
  EXPECT_EQ(Shown(c->roadTop), k.top);
  EXPECT_EQ(Shown(c->roadBottom), k.bottom);
  EXPECT_EQ(Shown(c->roadLeft), k.left);
  EXPECT_EQ(Shown(c->roadRight), k.right);
  EXPECT_EQ(Shown(c->roadCorner), k.corner);
  if (k.corner) {
    EXPECT_FLOAT_EQ(c->roadCorner->transform().localEulerAngles.z, k.angle);
  }
}

// Opposite sides make a straight line and show no corner. With three bits two corners would fit,
// and the expected angle pins which one wins: Top, Right and Bottom give 90 (Top with Right)
// rather than 0, and Bottom, Left and Top give 270 (Bottom with Left) rather than 180.
INSTANTIATE_TEST_SUITE_P(Fills, CellCorner,
                         ::testing::Values(CornerCase{R::None, false, false, false, false, false, 0},
                                           CornerCase{R::Left, false, false, true, false, false, 0},
                                           CornerCase{R::Top | R::Bottom, true, true, false, false, false, 0},
                                           CornerCase{R::Left | R::Right, false, false, true, true, false, 0},
                                           CornerCase{R::Top | R::Right, true, false, false, true, true, 90},
                                           CornerCase{R::Right | R::Bottom, false, true, false, true, true, 0},
                                           CornerCase{R::Bottom | R::Left, false, true, true, false, true, 270},
                                           CornerCase{R::Left | R::Top, true, false, true, false, true, 180},
                                           CornerCase{R::Top | R::Right | R::Bottom, true, true, false, true, true, 90},
                                           CornerCase{R::Bottom | R::Left | R::Top, true, true, true, false, true,
                                                      270}));

TEST_F(BoardTest, PairTintsTheSevenPiecesAndNoPairIsOpaqueWhite) {
  Make("3::0,1,2");
  Cell* c = board->cells[4];
  const auto pieces = {c->roadTop,   c->roadBottom, c->roadLeft,  c->roadRight,
                       c->pointFlag, c->roadCenter, c->roadCorner};
  // Taken before the pair changes and compared at the end. No frame runs in between, so the
  // pivot's own fade cannot alter it.
  const eng::Color pivot = c->pivot->color;
  // Pair numbers count from 1 and the palette from 0, so pair 3 takes entry 2.
  c->SetPair(3);
  for (const eng::Image* piece : pieces) EXPECT_EQ(piece->color, DefaultPairColors()[2]);
  // Zero and negative numbers both mean no pair, and must not be used to index the palette.
  for (int p : {0, -4}) {
    c->SetPair(p);
    for (const eng::Image* piece : pieces) EXPECT_EQ(piece->color, eng::Color::White()) << p;
  }
  EXPECT_EQ(c->pivot->color, pivot) << "the pivot is not a pair piece";
}

// The effect belongs to the write, not to a change of type: setting Point twice leaves two
// StartEffect children. Going back to Road hides the marker but leaves those effects in place.
TEST_F(BoardTest, EveryWriteOfPointShowsTheMarkerAndAddsAStartEffect) {
  Make("3::0,1,2");
  Cell* c = board->cells[4];
  EXPECT_EQ(CountNamed(c->object(), "StartEffect"), 0);
  c->SetCellType(Cell::Type::Point);
  c->SetCellType(Cell::Type::Point);
  EXPECT_TRUE(Shown(c->pointFlag));
  EXPECT_EQ(CountNamed(c->object(), "StartEffect"), 2);
  c->SetCellType(Cell::Type::Road);
  EXPECT_FALSE(Shown(c->pointFlag));
  EXPECT_EQ(CountNamed(c->object(), "StartEffect"), 2);
}

TEST_F(BoardTest, RestoreBackupBringsBackAnEndPointWithANewStartEffect) {
  Make("3::0,1,2");
  Cell* end = board->cells[0];
  end->SetRoadFill(R::Right);
  end->DoBackup();
  // Counted after the backup and before the cell is altered. The write of Road adds no effect, so
  // the one extra found later comes from RestoreBackup writing Point again.
  const int effects = CountNamed(end->object(), "StartEffect");
  end->SetRoadFill(R::None);
  end->SetPair(0);
  end->SetCellType(Cell::Type::Road);
  end->RestoreBackup();
  EXPECT_EQ(end->roadFill(), R::Right);
  EXPECT_EQ(end->Pair(), 1);
  EXPECT_EQ(end->CellType(), Cell::Type::Point);
  EXPECT_TRUE(Shown(end->roadRight));
  EXPECT_EQ(end->roadRight->color, DefaultPairColors()[0]);
  EXPECT_EQ(CountNamed(end->object(), "StartEffect"), effects + 1);
  // There is a single backup slot. It holds pair 1 here, then pair 2 after the next DoBackup, so
  // the restore yields 2.
  end->DoBackup();
  end->SetPair(2);
  end->DoBackup();  // a second backup replaces the first
  end->RestoreBackup();
  EXPECT_EQ(end->Pair(), 2);
}

TEST_F(BoardTest, StartRoutineSizesTheCentreToHalfAWorldUnitAndPopsTheCellIn) {
  Make("5::0,1,2");
  Cell* c = board->cells[7];
  // The scale expected of a cell on this 5 x 5 board is 0.54. The centre piece must undo it to be
  // half a world unit wide: 0.5 / 0.54 is about 0.926, and 0.54 times that is 0.5 again, which the
  // lossyScale check confirms.
  const float s = 108.f / 200.f;
  EXPECT_NEAR(c->originScale.x, 0.5f / s, 1e-4);
  EXPECT_EQ(c->touchEffect->transform().localScale, c->originScale);
  EXPECT_FLOAT_EQ(c->roadCorner->transform().localScale.x, c->roadTop->transform().localScale.x);
  EXPECT_FLOAT_EQ(c->roadCorner->transform().localScale.z, 0.f);
  // Make has run just one frame, so the pop-in is still under way. Tests that need cells at full
  // size must step past it first.
  EXPECT_LT(c->transform().localScale.x, s) << "popping in from nothing";
  StepSeconds(0.6);
  EXPECT_NEAR(c->transform().localScale.x, s, 1e-4) << "the pop-in ends within 0.5 s at the cell's scale";
  EXPECT_NEAR(c->roadCenter->transform().lossyScale().x, 0.5f, 1e-4);
  StepSeconds(3.6);
  bool pulsing = false;
  // The waits are random, so it is enough that one pivot has begun to fade. The lower limit of 0.3
  // is checked on every cell.
  for (const Cell* cell : board->cells) pulsing |= cell->pivot->color.a < 0.999f;
  EXPECT_TRUE(pulsing) << "pivots fade towards 0.3 once their random wait is over";
  for (const Cell* cell : board->cells) EXPECT_GE(cell->pivot->color.a, 0.3f - 1e-4);
}

TEST_F(BoardTest, TouchBurstGrowsThenFadesAndHides) {
  Make("3::0,1,2");
  Cell* c = board->cells[4];
  c->SetPair(1);
  c->PlayTouchEffect();
  EXPECT_TRUE(Shown(c->touchEffect));
  EXPECT_FLOAT_EQ(c->touchEffect->color.a, 0.5f);
  EXPECT_EQ(c->touchEffect->color.r, DefaultPairColors()[0].r);
  StepSeconds(0.4);
  // After 0.4 s the growth is complete at 2.5 times the starting scale; the next 0.2 s lead into
  // the fade.
  EXPECT_NEAR(c->touchEffect->transform().localScale.x, 2.5f * c->originScale.x, 1e-3);
  StepSeconds(0.2);
  // A second burst in the fade of the first runs its whole length.
  c->PlayTouchEffect();
  EXPECT_FLOAT_EQ(c->touchEffect->color.a, 0.5f);
  EXPECT_EQ(c->touchEffect->transform().localScale, c->originScale);
  // This is 0.9 s after the first burst began. A burst is hidden within 0.75 s of its start, as
  // the last check shows, so the first one would have hidden the image by now if it had been left
  // running.
  StepSeconds(0.3);
  EXPECT_TRUE(Shown(c->touchEffect));
  StepSeconds(0.45);
  EXPECT_FALSE(Shown(c->touchEffect));
}

TEST_F(BoardTest, EndPointPulseRunsOnceAtATimeAndItsStopHidesIt) {
  Make("3::0,1,2");
  Cell* end = board->cells[0];
  end->PlayTouchEffectLoop();
  // Keeps a copy of the handle, because the second call puts a new sequence in seqPointEffect and
  // the test must see that the old one was ended.
  const eng::Sequence first = end->seqPointEffect;
  StepSeconds(0.2);
  end->PlayTouchEffectLoop();
  EXPECT_FALSE(first.IsActive());
  EXPECT_TRUE(end->seqPointEffect.IsActive());
  EXPECT_TRUE(Shown(end->touchEffect));
  StepSeconds(1.5);
  EXPECT_TRUE(Shown(end->touchEffect)) << "the pulse repeats";
  EXPECT_TRUE(end->seqPointEffect.IsActive());
  end->StopTouchEffectLoop();
  EXPECT_FALSE(Shown(end->touchEffect));
  EXPECT_FALSE(end->seqPointEffect.IsActive());
  end->StopTouchEffectLoop();  // nothing running: nothing happens
}

TEST_F(BoardTest, FinishEffectIsAChildAtTheCellCentre) {
  Make("3::0,1,2");
  Cell* c = board->cells[0];
  c->StartFinishEffect();
  eng::Object* fx = c->object()->FindChild("FinishEffect");
  ASSERT_NE(fx, nullptr);
  // Position and scale are local, so they hold even though the cell itself is still popping in at
  // this moment.
  EXPECT_EQ(fx->transform().localPosition(), glm::vec3(0.f));
  EXPECT_EQ(fx->transform().localScale, glm::vec3(1.f));
  StepSeconds(1.5);
  EXPECT_EQ(c->object()->FindChild("FinishEffect"), nullptr) << "the burst removes itself";
}

}  // namespace
}  // namespace board_test
