// The in-memory storage runs the same store as a file would: values survive a close and reopen on
// the same "disk" and nothing else, garbage in its place is set aside with the same checks and a
// fresh store follows, and a second claim on a folder is told another copy holds it.
#include "engine/ports/storage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/prefs/pref_store.h"

namespace {

const std::filesystem::path kStore = "/disk/data/prefs.sqlite";

class MemoryStore : public ::testing::Test {
 protected:
  void SetUp() override {
    storage = std::make_shared<eng::MemoryStorage>();
    eng::Storage::Install(storage);
    eng::Log::SetSink([this](eng::LogLevel level, std::string_view line) {
      if (level == eng::LogLevel::Error) errors.emplace_back(line);
    });
  }
  void TearDown() override {
    eng::Log::SetSink(nullptr);
    eng::Storage::Install(nullptr);
  }
  std::shared_ptr<eng::MemoryStorage> storage;
  std::vector<std::string> errors;
};

TEST_F(MemoryStore, ValuesSurviveAReopenOnTheSameDiskOnly) {
  {
    eng::PrefStore store;
    ASSERT_TRUE(store.Open(kStore));
    store.SetInt("last_cleared_stage", 12);
    store.SetString("language", "Thai");
    store.Close();
  }
  EXPECT_FALSE(std::filesystem::exists(kStore.parent_path()));
  eng::PrefStore again;
  ASSERT_TRUE(again.Open(kStore));
  EXPECT_EQ(again.GetInt("last_cleared_stage"), 12);
  EXPECT_EQ(again.GetString("language"), "Thai");
  again.Close();

  eng::Storage::Install(std::make_shared<eng::MemoryStorage>());  // another disk
  eng::PrefStore other;
  ASSERT_TRUE(other.Open(kStore));
  EXPECT_FALSE(other.HasKey("last_cleared_stage"));
  EXPECT_TRUE(errors.empty());
}

TEST_F(MemoryStore, GarbageIsSetAsideByTheSameChecksAndAFreshStoreFollows) {
  storage->Put(kStore, std::string(4096, 'x'));
  eng::PrefStore store;
  ASSERT_TRUE(store.Open(kStore));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("is not a readable store"), std::string::npos) << errors[0];
  store.SetInt("hint", 3);
  EXPECT_TRUE(store.Flush());
  store.Close();
  EXPECT_NE(storage->Bytes(kStore).find("hint"), std::string::npos);
}

TEST_F(MemoryStore, ASecondCopyOnTheFolderIsToldAndLeavesTheStoreAlone) {
  eng::PrefStore first;
  ASSERT_TRUE(first.Open(kStore));
  first.SetInt("hint", 5);
  ASSERT_TRUE(first.Flush());
  // Another copy (another tab): its own claim on the same folder.
  std::string why;
  EXPECT_EQ(storage->ClaimWriter(kStore, &why), eng::WriterClaim::kHeldByAnother);
  EXPECT_FALSE(why.empty());
  first.Close();
  EXPECT_EQ(storage->ClaimWriter(kStore, &why), eng::WriterClaim::kOwned);
  storage->ReleaseWriter(kStore);
}

}  // namespace
