// The result of a clear: stars, best time and last cleared stage, and that they reach the disk.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/engine.h"
#include "engine/prefs/pref_store.h"
#include "state/data_controller.h"
#include "modes/stage_result.h"

namespace {

using stage_result::RecordClear;

// Records stage clears through RecordClear and checks what the prefs store holds afterwards. Each
// test works in a folder of its own, and the fixture opens the process-wide store on a file there,
// so the data controller and direct key reads see the same values. The table tests reuse one stage
// number or one key, so each case first puts its starting state in place. The last test reads the
// file through a second store, which tells written values from ones held only in memory.
class StageResult : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::World::Reset();
    // The folder carries the test's name, so two tests running in separate processes do not share
    // a prefs file.
    dir = std::filesystem::temp_directory_path() /
          ("tether-result-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    store().Open(dir / "prefs.db");
    // The store outlives each test, so it is emptied and flushed before the test body writes
    // anything.
    store().DeleteAll();
    store().Flush();
  }
  void TearDown() override {
    store().Close();
    store().DeleteAll();
    std::filesystem::remove_all(dir);
    eng::World::Reset();
  }
  static eng::PrefStore& store() { return eng::PrefStore::Instance(); }
  static DataController& dc() { return DataController::Instance(); }
  std::filesystem::path dir;
};

TEST_F(StageResult, StarsComeFromTheMovesPerPairAndAreNeverLowered) {
  // Five pairs: five moves is a perfect clear, up to ten is two stars, more is one.
  struct Case {
    int moves, stored, earned, after;
  } cases[] = {{5, 0, 3, 3}, {6, 0, 2, 2}, {10, 0, 2, 2}, {11, 0, 1, 1}, {40, 0, 1, 1},
               {11, 3, 1, 3}, {7, 2, 2, 2}, {5, 1, 3, 3}, {11, 1, 1, 1}};
  for (const Case& c : cases) {
    dc().UpdateStageStar(4, c.stored);
    auto r = RecordClear(4, c.moves, 5, 10.f);
    EXPECT_EQ(r.stars, c.earned) << "moves " << c.moves << ": the popup shows what this clear earned";
    EXPECT_EQ(dc().GetStageStar(4), c.after) << "moves " << c.moves << ", stored " << c.stored;
  }
}

TEST_F(StageResult, BestTimeIsRoundedToEvenHundredthsAndNeverWorse) {
  struct Case {
    float stored, played, after;
  } cases[] = {
      {-1.f, 34.567f, 34.57f},  // first clear
      {34.57f, 40.f, 34.57f},   // slower: kept
      {34.57f, 30.f, 30.f},     // faster: replaced
      {-1.f, 2.125f, 2.12f},    // halfway: to the even hundredth
      {-1.f, 2.375f, 2.38f},
      {-1.f, 0.f, -1.f},        // no time is not a best time
      {-1.f, 0.004f, -1.f},     // rounds to 0
      {5.f, 5.f, 5.f},
  };
  for (const Case& c : cases) {
    store().DeleteAll();
    if (c.stored >= 0.f) dc().UpdateStageScore(12, c.stored);
    RecordClear(12, 2, 2, c.played);
    EXPECT_FLOAT_EQ(dc().GetStageScore(12), c.after) << "stored " << c.stored << ", played " << c.played;
  }
}

TEST_F(StageResult, ATimeUnderTheTwoDecimalKeyCountsAndABetterOneGoesUnderThePlainKey) {
  store().SetFloat("stage_score_12.00", 35.f);
  RecordClear(12, 2, 2, 36.f);
  EXPECT_FALSE(store().HasKey("stage_score_12")) << "slower than the old-form time: nothing stored";
  RecordClear(12, 2, 2, 34.567f);
  EXPECT_FLOAT_EQ(store().GetFloat("stage_score_12", -1.f), 34.57f);
  EXPECT_FLOAT_EQ(dc().GetStageScore(12), 34.57f);
}

TEST_F(StageResult, TheLastClearedStageOnlyRisesAndReachesTheLastStage) {
  struct Case {
    int before, cleared, after;
  } cases[] = {{10, 11, 11}, {10, 5, 10}, {10, 10, 10}, {10, 898, 898},
               {10, 899, 899}, {10, 900, 900}, {899, 900, 900}, {900, 900, 900}, {0, 1, 1}};
  for (const Case& c : cases) {
    dc().SetLastClearedStage(c.before);
    auto r = RecordClear(c.cleared, 3, 3, 3.f);
    EXPECT_EQ(dc().GetLastClearedStage(), c.after) << c.before << " then " << c.cleared;
    EXPECT_EQ(r.storedLastCleared, c.after != c.before);
  }
}

TEST_F(StageResult, WhateverIsRecordedIsOnDiskWhenItReturns) {
  dc().SetLastClearedStage(20);
  RecordClear(21, 6, 4, 12.346f);  // a first clear, two stars
  dc().UpdateStageStar(5, 1);
  store().Flush();
  RecordClear(5, 4, 4, 9.f);  // a better replay raises nothing but stars and time
  eng::PrefStore disk;      // a second reader sees only what was written to the file
  ASSERT_TRUE(disk.Open(dir / "prefs.db"));
  EXPECT_EQ(disk.GetInt("last_cleared_stage"), 21);
  EXPECT_EQ(disk.GetInt("stage_star_21"), 2);
  EXPECT_FLOAT_EQ(disk.GetFloat("stage_score_21", -1.f), 12.35f);
  EXPECT_EQ(disk.GetInt("stage_star_5"), 3);
  EXPECT_FLOAT_EQ(disk.GetFloat("stage_score_5", -1.f), 9.f);
  disk.Close();
}

}  // namespace
