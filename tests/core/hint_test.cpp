// Hints: which pair is chosen, the trail and spark timing, and that a hint changes no play state.
#include <algorithm>

#include "board_fixture.h"
#include "engine/random.h"
#include "engine/time.h"
#include "engine/ui/particle_system.h"
#include "state/game_data.h"

namespace board_test {
namespace {

// 0  1  2  3  4
// 5  6  7  8  9     pair 1: 0-1-2-3-4-9-14 (7 cells); pair 2: 5-6-7-8; pair 3: 10-11-12-13;
// 10 11 12 13 14    pair 4: 15-16-17-18-19-24-23-22-21-20
constexpr const char* kRows = "5::0,1,2,3,4,9,14;5,6,7,8;10,11,12,13;15,16,17,18,19,24,23,22,21,20";

class Hints : public BoardTest {
 protected:
  // Collects the trail objects still alive. A hint whose object is gone is skipped, and the
  // pointers are borrowed, so don't hold them over a frame that may destroy one.
  std::vector<eng::Object*> Trails() const {
    std::vector<eng::Object*> out;
    for (const auto& h : board->hintEffectList)
      if (h._effectObject) out.push_back(h._effectObject.get());
    return out;
  }
  // Skips objects already marked for destruction, which can still be among the roots until they
  // are removed, so a finished effect counts as gone.
  eng::Object* Root(std::string_view name) const {
    for (const auto& r : eng::World::Get().roots())
      if (r->name() == name && !r->destroyPending()) return r.get();
    return nullptr;
  }
};

TEST_F(Hints, EachHintShowsAPairNotYetHintedUntilNoneIsLeft) {
  Make(kRows);
  std::vector<int> shown;
  while (board->UseHint(glm::vec3(0.f, -800.f, 0.f))) shown.push_back(board->hintEffectList.back()._pair);
  // The order of choice depends on the random generator, so only the set of pairs is compared.
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(Trails().size(), 4u);
  // The four lines have 7 + 4 + 4 + 10 = 25 cells, the whole board.
  for (const Cell* c : board->cells) EXPECT_TRUE(c->showingHint) << "every cell is on a hinted line";
}

TEST_F(Hints, APairDrawnOnItsSolutionIsNeverChosen) {
  // The choice is random, so one seed could pass by luck; pairs 2, 3 and 4 are drawn exactly and
  // pair 1 must be chosen under all eight.
  for (uint64_t seed = 1; seed <= 8; ++seed) {
    if (board) board->Destroy();
    eng::Random::Seed(seed);
    Make(kRows);
    Play("press 5; drag 6; drag 7; drag 8; end; release; press 10; drag 11; drag 12; drag 13; end; release");
    Play("press 15; drag 16; drag 17; drag 18; drag 19; drag 24; drag 23; drag 22; drag 21; drag 20; end; release");
    ASSERT_TRUE(board->UseHint(glm::vec3(0.f)));
    EXPECT_EQ(board->hintEffectList.back()._pair, 1) << "seed " << seed;
    EXPECT_FALSE(board->UseHint(glm::vec3(0.f))) << "the rest are drawn exactly";
  }
}

TEST_F(Hints, AHintChangesNoCellNorCounter) {
  Make(kRows);
  Play("press 0; drag 1; drag 2; end; release; press 5; drag 6; drag 7; drag 8; end; release");
  struct Snap {
    Cell::Road fill;
    int pair;
    Cell::Type type;
  };
  std::vector<Snap> before;
  for (const Cell* c : board->cells) before.push_back({c->roadFill(), c->Pair(), c->CellType()});
  GameData* game = GameData::Instance();
  const int flows = game->flowCount, moves = game->moveCount;
  int notified = 0;
  board->onMoveCountChanged = board->onFlowCountChanged = [&] { ++notified; };
  ASSERT_TRUE(board->UseHint(glm::vec3(300.f, -900.f, 0.f)));
  ASSERT_TRUE(board->UseHint(glm::vec3(300.f, -900.f, 0.f)));
  // Lets frames run after the hints, so that a change made later by their animation is caught too.
  StepSeconds(3.0);
  for (const Cell* c : board->cells) {
    const Snap& s = before[static_cast<size_t>(c->index)];
    EXPECT_EQ(c->roadFill(), s.fill);
    EXPECT_EQ(c->Pair(), s.pair);
    EXPECT_EQ(c->CellType(), s.type);
  }
  EXPECT_EQ(game->flowCount, flows);
  EXPECT_EQ(game->moveCount, moves);
  EXPECT_EQ(notified, 0);
  EXPECT_EQ(board->activePair, 0);
}

TEST_F(Hints, ASevenCellTrailPassesIn2_1SecondsWithParticlesLiving4_2) {
  Make("5::0,1,2,3,4,9,14;20,21");
  // Pair 2 drawn exactly leaves pair 1 the only choice.
  Play("press 20; drag 21; end; release");
  Step();
  // Starting from the first cell's own position leaves the spark no distance to fly.
  ASSERT_TRUE(board->UseHint(board->cells[0]->transform().position()));
  eng::Object* trail = Trails().at(0);
  auto* ps = trail->GetComponent<eng::ParticleSystem>();
  // Seven cells in 2.1 s come to 0.3 s a cell, and a particle lives as long as two passes, 4.2 s.
  EXPECT_FLOAT_EQ(ps->startLifetime.min, 4.2f);
  EXPECT_FLOAT_EQ(ps->startLifetime.max, 4.2f);
  EXPECT_EQ(ps->startColor, board->cells[14]->roadTop->color);
  EXPECT_EQ(trail->parent(), board->object());
  const glm::vec3 first = board->cells[0]->transform().position();
  const glm::vec3 last = board->cells[14]->transform().position();
  EXPECT_NEAR(glm::distance(trail->transform().position(), first), 0.f, 1e-3);

  const double start = eng::Time::timeExact();
  double nearEnd = -1, backAt = -1;
  while (eng::Time::timeExact() - start < 2.5) {
    Step();
    const double t = eng::Time::timeExact() - start;
    const glm::vec3 p = trail->transform().position();
    if (nearEnd < 0 && glm::distance(p, last) < 1.f) nearEnd = t;
    // The trail also begins at the first cell, so a return counts only after the far end was seen.
    if (nearEnd > 0 && backAt < 0 && glm::distance(p, first) < 20.f) backAt = t;
  }
  EXPECT_GT(nearEnd, 1.5);
  // Positions are sampled once a frame, so the restart may be seen up to a frame late.
  EXPECT_NEAR(backAt, 2.1, kFrame + 1e-6) << "each pass restarts at the first cell";
  EXPECT_TRUE(ps->isPlaying());
}

TEST_F(Hints, ASparkFromAThousandUnitsAwayFliesFor1_5Seconds) {
  Make("5::0,1,2,3,4,9,14;20,21");
  const glm::vec3 first = board->cells[0]->transform().position();
  // 600 and 800 are the short sides of a right triangle whose long side is 1000, the distance in
  // the test's name.
  const glm::vec3 button = first + glm::vec3(600.f, -800.f, 0.f);
  Play("press 20; drag 21; end; release");
  ASSERT_TRUE(board->UseHint(button));
  eng::Object* spark = Root("HintStart");
  ASSERT_NE(spark, nullptr);
  EXPECT_EQ(spark->transform().position(), button);
  const double start = eng::Time::timeExact();
  double landed = -1, gone = -1;
  // The reference turns false once the spark is destroyed, which the raw pointer cannot tell.
  eng::Ref<eng::Object> sparkRef = spark->ref();
  while (eng::Time::timeExact() - start < 2.2) {
    Step();
    const double t = eng::Time::timeExact() - start;
    if (landed < 0 && Root("HintTwincle")) {
      landed = t;
      EXPECT_NEAR(glm::distance(Root("HintTwincle")->transform().position(), first), 0.f, 1e-3);
    }
    if (gone < 0 && !sparkRef) gone = t;
  }
  EXPECT_NEAR(landed, 1.5, kFrame + 1e-6);
  EXPECT_NEAR(gone, 1.7, 2 * kFrame + 1e-6) << "the spark lingers 0.2 s and removes itself";
  StepSeconds(1.5);
  EXPECT_EQ(Root("HintTwincle"), nullptr) << "the sparkle ends by itself";
}

// 0  1  2  3
// 4  5  6  7      pair 1: the top row; pair 2: the second row; pair 3: the bottom half
// 8  9  10 11
// 12 13 14 15
constexpr const char* kFour = "4::0,1,2,3;4,5,6,7;8,9,10,11,15,14,13,12";
constexpr const char* kDrawPair3 =
    "press 8; drag 9; drag 10; drag 11; drag 15; drag 14; drag 13; drag 12; end; release";
// Links pair 1 through 5 and 6, cells of pair 2's solution, so drawing it also cuts pair 2 when
// that is drawn.
constexpr const char* kPair1AroundRow1 = "press 0; drag 1; drag 5; drag 6; drag 2; drag 3; end; release";

TEST_F(Hints, LinkingAlongTheSolutionRetiresTheTrailAnotherRouteKeepsIt) {
  Make(kFour);
  Play(kDrawPair3);
  Play("press 4; drag 5; drag 6; drag 7; end; release");
  ASSERT_TRUE(board->UseHint(glm::vec3(0.f)));  // only pair 1 qualifies
  ASSERT_EQ(board->hintEffectList.size(), 1u);
  eng::Ref<eng::Object> trail = board->hintEffectList[0]._effectObject;

  Play(kPair1AroundRow1);
  EXPECT_EQ(Flow(1), (std::vector<int>{0, 1, 5, 6, 2, 3}));
  EXPECT_EQ(board->hintEffectList.size(), 1u) << "linked, but not on its solution";
  EXPECT_TRUE(trail);

  Play("press 0; drag 1; drag 2; drag 3; end; release");
  EXPECT_TRUE(board->hintEffectList.empty());
  // The list is emptied at once, but the trail object is checked only after a frame, when its
  // destruction has been carried out.
  Step();
  EXPECT_FALSE(trail);

  // The detour cut pair 2 back to 4, and its end made that permanent. Without this redrawing pair
  // 2 would still qualify and the next hint would succeed, proving nothing about pair 1.
  Play("press 4; drag 5; drag 6; drag 7; end; release");
  EXPECT_FALSE(board->UseHint(glm::vec3(0.f))) << "pair 1 was hinted once; the others are drawn exactly";
}

TEST_F(Hints, ALinkedPairOnAnotherRouteCanBeHinted) {
  Make(kFour);
  Play(kDrawPair3);
  Play(kPair1AroundRow1);
  ASSERT_EQ(GameData::Instance()->flowCount, 2);
  // Pair 2 is undrawn and qualifies as well, so the loop takes hints until none is left and pair 1
  // may come first or second.
  bool hintedPair1 = false;
  while (board->UseHint(glm::vec3(0.f))) hintedPair1 |= board->hintEffectList.back()._pair == 1;
  EXPECT_TRUE(hintedPair1);
}

}  // namespace
}  // namespace board_test
