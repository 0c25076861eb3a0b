// The storage port's small files behave alike on the desktop's files and in memory: a whole
// replace, appends, the tail and size, a rename over an older file, removal, and a file past its
// limit set aside under a ".corrupt-" name with a line naming it, never read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/data_file.h"
#include "engine/platform/desktop/file_storage.h"
#include "engine/ports/storage.h"

namespace {

namespace fs = std::filesystem;

struct Kind {
  const char* name;
  std::shared_ptr<eng::Storage> (*make)();
};

class DataFiles : public ::testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    storage = GetParam().make();
    dir = fs::temp_directory_path() / ("tether-data-files-" + std::to_string(::getpid()));
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  int AsideCount(const fs::path& file) {
    int n = 0;
    if (auto* memory = dynamic_cast<eng::MemoryStorage*>(storage.get())) {
      for (const auto& name : memory->FileNames()) n += name.starts_with(file.string() + ".corrupt-");
      return n;
    }
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(file.parent_path(), ec))
      n += e.path().filename().string().starts_with(file.filename().string() + ".corrupt-");
    return n;
  }
  std::shared_ptr<eng::Storage> storage;
  fs::path dir;
};

TEST_P(DataFiles, WriteReadAppendRenameAndRemove) {
  const fs::path file = dir / "sub" / "schedule.json";
  EXPECT_FALSE(storage->ReadFile(file, 100, "T").bytes);
  EXPECT_FALSE(storage->FileSize(file));
  std::vector<std::string> notes;
  EXPECT_EQ(storage->ReplaceFile(file, "first", "T", &notes), "");  // its folder made on the way
  EXPECT_EQ(storage->ReplaceFile(file, "second", "T", &notes), "");
  EXPECT_TRUE(notes.empty());
  EXPECT_EQ(storage->ReadFile(file, 100, "T").bytes, "second");
  EXPECT_EQ(storage->AppendFile(file, "+more", "T", &notes), "");
  EXPECT_EQ(storage->FileSize(file), 11u);
  EXPECT_EQ(storage->ReadFileTail(file, 4), "more");
  EXPECT_EQ(storage->ReadFileTail(file, 400), "second+more");

  const fs::path older = dir / "sub" / "schedule.json.1";
  ASSERT_EQ(storage->ReplaceFile(older, "old", "T", &notes), "");
  EXPECT_EQ(storage->RenameFile(file, older), "");
  EXPECT_EQ(storage->ReadFile(older, 100, "T").bytes, "second+more");
  EXPECT_FALSE(storage->FileSize(file));
  EXPECT_NE(storage->RenameFile(file, older), "");  // nothing to rename: said, the other kept
  EXPECT_EQ(storage->ReadFile(older, 100, "T").bytes, "second+more");
  EXPECT_TRUE(storage->RemoveFile(older));
  EXPECT_TRUE(storage->RemoveFile(older));  // none left either way
  EXPECT_FALSE(storage->ReadFile(older, 100, "T").bytes);
}

TEST_P(DataFiles, AFilePastItsLimitIsSetAsideWithALineAndNotRead) {
  const fs::path file = dir / "cache.json";
  ASSERT_EQ(storage->ReplaceFile(file, std::string(64, 'x'), "T", nullptr), "");
  eng::DataFileRead read = storage->ReadFile(file, 10, "Remote config: cache file");
  EXPECT_FALSE(read.bytes);
  EXPECT_TRUE(read.note.starts_with("Remote config: cache file '" + file.string() + "' is damaged (larger than 10 bytes)"))
      << read.note;
  EXPECT_NE(read.note.find("moved it to"), std::string::npos);
  EXPECT_EQ(AsideCount(file), 1);
  EXPECT_FALSE(storage->FileSize(file));
  // Two set aside within one second keep both.
  ASSERT_EQ(storage->ReplaceFile(file, "{", "T", nullptr), "");
  EXPECT_NE(storage->SetFileAside(file, "T", "not JSON").find("moved it to"), std::string::npos);
  EXPECT_EQ(AsideCount(file), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Storages, DataFiles,
    ::testing::Values(Kind{"memory", [] { return std::shared_ptr<eng::Storage>(std::make_shared<eng::MemoryStorage>()); }},
                      Kind{"files", [] { return std::shared_ptr<eng::Storage>(std::make_shared<eng::desktop::FileStorage>()); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
