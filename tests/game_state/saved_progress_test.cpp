// Stored settings and per-stage progress over the preference store.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs/pref_store.h"
#include "state/data_controller.h"
#include "state/define.h"
#include "state/game_data.h"
#include "state/game_static.h"
#include "state/store_marker.h"

namespace {

// Fixture that points the process-wide preference store at a fresh database for each test.
// GameData, DataController and Static are singletons too, so tests write either through them or
// straight into the store, and then check the other side. What the store does not hold, such as
// Static's fields, a test has to put back itself.
class SavedProgress : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::World::Reset();
    dir = std::filesystem::temp_directory_path() /
          ("tether-progress-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run may have left under the same name.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    store().Open(dir / "prefs.db");
    // The store object outlives each test, so values could still be in it. Flushing puts the empty
    // state on disk as well.
    store().DeleteAll();
    store().Flush();
  }
  // The store is closed first, so DeleteAll merely empties its memory and the database is no
  // longer in use when its folder is removed.
  void TearDown() override {
    store().Close();
    store().DeleteAll();
    std::filesystem::remove_all(dir);
    eng::World::Reset();
  }
  static eng::PrefStore& store() { return eng::PrefStore::Instance(); }
  std::filesystem::path dir;
};

TEST_F(SavedProgress, EmptyStoreReadsDefaults) {
  auto* gd = GameData::Instance();
  EXPECT_EQ(gd->HintCount(), 10);
  EXPECT_TRUE(gd->IsBgmOn());
  EXPECT_TRUE(gd->IsSoundFxOn());
  auto& dc = DataController::Instance();
  for (int stage : {1, 450, 900}) {
    EXPECT_EQ(dc.GetStageStar(stage), 0);
    // No time is -1 and not 0, because a stored 0 counts as a time.
    EXPECT_EQ(dc.GetStageScore(stage), -1.f);
  }
  EXPECT_EQ(dc.GetLastClearedStage(), 0);
  EXPECT_EQ(store().GetInt(Define::kBLACK_TOP_SCORE, 0), 0);
  EXPECT_FALSE(Static::Instance().UserData().has_value());
}

// A missing key reads as on, as the defaults test shows, but a stored value other than 1 reads as
// off. Missing and 0 are therefore different states.
TEST_F(SavedProgress, SwitchesAreOnOnlyForExactlyOne) {
  const std::pair<int, bool> cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
  for (auto [stored, on] : cases) {
    store().SetInt("is_music_on", stored);
    store().SetInt("is_sound_on", stored);
    EXPECT_EQ(GameData::Instance()->IsBgmOn(), on) << stored;
    EXPECT_EQ(GameData::Instance()->IsSoundFxOn(), on) << stored;
  }
  GameData::Instance()->SetIsBgmOn(true);
  EXPECT_EQ(store().GetInt("is_music_on"), 1);
}

TEST_F(SavedProgress, HintCountAndLastClearedFlushAtOnce) {
  GameData::Instance()->SetHintCount(7);
  DataController::Instance().SetLastClearedStage(12);
  DataController::Instance().UpdateStageStar(3, 2);  // waits for the next flush
  store().Close();
  store().DeleteAll();  // forget the unflushed in-memory view
  // A second store object on the same file can know only what reached the disk, so the two values
  // it finds must have been flushed by their setters.
  eng::PrefStore reopened;
  ASSERT_TRUE(reopened.Open(dir / "prefs.db"));
  EXPECT_EQ(reopened.GetInt("hint", -1), 7);
  EXPECT_EQ(reopened.GetInt("last_cleared_stage", -1), 12);
}

// Follows one stage through three states. With no current key the old key's 12.5 is read, a
// current 0 wins over it, and a current -1 means no time and falls back to 12.5 again.
TEST_F(SavedProgress, BestTimeFallsBackToTheTwoDecimalKey) {
  auto& dc = DataController::Instance();
  store().SetFloat("stage_score_7.00", 12.5f);
  EXPECT_FLOAT_EQ(dc.GetStageScore(7), 12.5f) << "absent current key";
  store().SetFloat("stage_score_7", 0.f);
  EXPECT_FLOAT_EQ(dc.GetStageScore(7), 0.f) << "a stored 0 is a time; the old key is not read";
  store().SetFloat("stage_score_7", -1.f);
  EXPECT_FLOAT_EQ(dc.GetStageScore(7), 12.5f);
}

TEST_F(SavedProgress, BestTimeIgnoresNonPositiveTimes) {
  auto& dc = DataController::Instance();
  dc.UpdateStageScore(4, 0.f);
  dc.UpdateStageScore(4, -3.f);
  // The key must be absent, not merely hold a harmless value, or the fallback to the old key would
  // be affected.
  EXPECT_FALSE(store().HasKey("stage_score_4"));
  dc.UpdateStageScore(4, 31.25f);
  EXPECT_FLOAT_EQ(dc.GetStageScore(4), 31.25f);
}

TEST_F(SavedProgress, CleanStopsAtTheFirstGap) {
  auto& dc = DataController::Instance();
  // Stage 3 is left out. Cleaning goes up from stage 1 and ends at that gap, so the stars of 1 and
  // 2 go while those of 4 stay.
  for (int s : {1, 2, 4}) dc.UpdateStageStar(s, 3);
  dc.UpdateStageScore(1, 5.f);
  dc.SetLastClearedStage(4);
  dc.CleanStageDatas();
  EXPECT_FALSE(store().HasKey("stage_star_1"));
  EXPECT_FALSE(store().HasKey("stage_star_2"));
  EXPECT_EQ(dc.GetStageStar(4), 3);
  EXPECT_FALSE(store().HasKey("stage_score_1"));
  // The last cleared stage goes as a whole, even though it named stage 4, whose stars are kept.
  EXPECT_FALSE(store().HasKey("last_cleared_stage"));
}

TEST_F(SavedProgress, UserRecordRoundTripsAndSurvivesDamage) {
  auto& st = Static::Instance();
  st.Init();
  st.SetUserData(User{7, "SUP-1", "Ana", "pic"});
  // Init between the write and the read makes the record come from the store, not from what
  // SetUserData left in memory.
  st.Init();
  auto back = st.UserData();
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->supportId, "SUP-1");
  st.Init();
  // Two kinds of damage: text that is not JSON, and valid JSON whose userId has the wrong type.
  // Both must read as no record.
  store().SetString("UserData", "{not json");
  EXPECT_FALSE(st.UserData().has_value());
  st.Init();
  store().SetString("UserData", R"({"userId":"seven"})");
  EXPECT_FALSE(st.UserData().has_value());
  // Static outlives the test, so it is left in its initial state.
  st.Init();
}

// The record is read without exceptions; each stored shape gives what nlohmann's own throwing
// reader gives: the same record, or a refusal with the same words in the log.
TEST_F(SavedProgress, UserRecordReadsAsTheThrowingReaderWould) {
  auto& st = Static::Instance();
  std::vector<std::string> log;
  eng::Log::SetSink([&](eng::LogLevel, std::string_view line) { log.emplace_back(line); });
  // The shapes cover missing and extra fields, wrong types for each field, null, a boolean, a
  // fraction and a complete record.
  for (const char* text :
       {R"({})", R"({"userId":5,"extra":[1]})", R"({"userId":"seven"})", R"({"userId":null})", R"({"userId":true})",
        R"({"userId":2.7,"supportId":"S"})", R"({"supportId":5})", R"({"fb_name":[1]})", R"({"fbPicture":{}})",
        R"({"userId":-3,"supportId":"A","fb_name":"Ana","fbPicture":"p"})"}) {
    SCOPED_TRACE(text);
    std::optional<User> expected;
    std::string expectedLog;
    // The expected result is worked out here by the library itself, so the test holds no copied
    // messages that could differ between library versions.
    try {
      expected = nlohmann::json::parse(text).get<User>();
    } catch (const nlohmann::json::exception& e) {
      expectedLog = std::string("UserData: stored record has the wrong shape: ") + e.what();
    }
    st.Init();
    log.clear();
    store().SetString("UserData", text);
    EXPECT_EQ(st.UserData(), expected);
    // For an accepted record both sides are empty, so a needless log line fails the test too.
    EXPECT_EQ(log.empty() ? "" : log.back(), expectedLog);
  }
  // The sink refers to the local log, so it must go before the function returns.
  eng::Log::SetSink(nullptr);
  st.Init();
}

TEST_F(SavedProgress, InitKeepsBlackHoleStateAndCount) {
  auto& st = Static::Instance();
  // A made-up address that is compared but not dereferenced, so no scene has to be built.
  auto* fakeBlack = reinterpret_cast<BlackholeScene*>(0x1000);
  auto life = std::make_shared<eng::LifeToken>();
  st.blackScene = eng::Ref<BlackholeScene>(fakeBlack, life);
  st.playCount = 3;
  st.stageData.stage = 9;
  st.Init();
  EXPECT_EQ(st.blackScene.get(), fakeBlack);
  EXPECT_EQ(st.playCount, 3);
  EXPECT_EQ(st.stageData.stage, 0);
  EXPECT_EQ(st.gameScene, nullptr);
  // A controller that went without clearing its field reads empty, never dangles.
  life->alive = false;
  EXPECT_EQ(st.blackScene, nullptr);
  // Init keeps these two fields, as just shown, so they are cleared by hand for later tests.
  st.blackScene = nullptr;
  st.playCount = 0;
}

TEST(ShuffleList, EdgesAndPermutation) {
  EXPECT_TRUE(Static::ShuffleList(std::vector<int>{}).empty());
  EXPECT_EQ(Static::ShuffleList(std::vector<int>{5}), std::vector<int>{5});
  std::vector<int> input{1, 2, 3, 4, 5, 6};
  auto out = Static::ShuffleList(input);
  EXPECT_EQ(input, (std::vector<int>{1, 2, 3, 4, 5, 6})) << "input untouched";
  // The order is random, so both sides are compared sorted. This shows that nothing was lost,
  // added or doubled.
  std::sort(out.begin(), out.end());
  EXPECT_EQ(out, input);
}

}  // namespace

namespace {

// The clean-up of stores older than the build marker: what each kind of store keeps.
TEST_F(SavedProgress, StoreMarkerCleansOnlyStoresWithoutThisBuildsKeys) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, int>> before;
    bool kept;  // the "old_key" value survives
  };
  // One of stage_star_12, hint or global_build beside old_key is enough to spare the store. With
  // old_key alone, the store is wiped and then marked.
  const Case cases[] = {
      {"new store", {}, false},
      {"only keys of an older build", {{"old_key", 4}}, false},
      {"a stage launch's clear", {{"old_key", 4}, {"stage_star_12", 3}}, true},
      {"a stage launch's hints", {{"old_key", 4}, {"hint", 7}}, true},
      {"already marked", {{"old_key", 4}, {"global_build", 1}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store().DeleteAll();
    for (const auto& [key, value] : c.before) store().SetInt(key, value);
    PrepareStoreMarker(store());
    EXPECT_EQ(store().GetInt("global_build"), 1);
    EXPECT_EQ(store().HasKey("old_key"), c.kept);
    // A spared store must keep all its earlier values unchanged, not just old_key.
    if (c.kept) {
      for (const auto& [key, value] : c.before) {
        EXPECT_EQ(store().GetInt(key), value) << key;
      }
    }
    // On disk at once: a kill right after the first launch's open keeps the marker.
    store().Close();
    ASSERT_TRUE(store().Open(dir / "prefs.db"));
    EXPECT_EQ(store().GetInt("global_build"), 1);
  }
}

}  // namespace
