// Stage loaders: numbered and black-hole loads, and the score bands at their bounds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/random.h"
#include "engine/resources.h"
#include "model/stage_manifest.h"
#include "state/data_controller.h"

namespace {

// Feeds the loaders short made-up texts in place of files: the search roots are cleared, and all
// 900 stage names resolve to registered strings. Stage 7, for example, is the text "8::0,1".
class StageLoading : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Resources::ClearTexts();
    eng::Resources::ClearSearchRoots();
    // Stage n is a board of size n + 1, so a test can tell which stage was drawn.
    for (int n = 1; n <= 900; ++n) eng::Resources::RegisterText(StageResourceName(n), std::to_string(n + 1) + "::0,1");
  }
  // The text table is static, so the made-up stages would otherwise remain after the test.
  void TearDown() override { eng::Resources::ClearTexts(); }
};

TEST_F(StageLoading, NormalStageCarriesItsNumber) {
  const StageDataResult d = DataController::Instance().LoadNormalStage(7);
  ASSERT_TRUE(d) << d.error();
  EXPECT_EQ(d->stage, 7);
  // The stage number could be right while the wrong text was read. The size comes from the text
  // itself: "8::0,1" gives 8, and 8 - 1 is the stage asked for.
  EXPECT_EQ(d->boardSize - 1, 7);
}

TEST_F(StageLoading, MissingOrBrokenStageFailsNamingTheResource) {
  // Lines of cells follow the "::" and are separated by ";". The first line, 0,1, parses; the
  // second is the letter the message must quote.
  eng::Resources::RegisterText("Stage/stage_5", "5::0,1;x");
  // On a 3 x 3 board the first line takes cells 0, 1 and 2. The second runs 3, 4, 5, 8, 7, 6 and
  // then reaches 1, which is taken, so the error names both the cell and the line that holds it.
  eng::Resources::RegisterText("Stage/stage_6", "3::0,1,2;3,4,5,8,7,6,1");  // cut mid-line
  const std::pair<int, const char*> cases[] = {
      {5, "stage 'Stage/stage_5': line 2: 'x' is not an integer"},
      {6, "stage 'Stage/stage_6': line 2: cell 1 is already on line 1"},
      {901, "stage 'Stage/stage_901': resource not found"},
  };
  for (const auto& [stage, message] : cases) {
    const StageDataResult d = DataController::Instance().LoadNormalStage(stage);
    ASSERT_FALSE(d) << stage;
    EXPECT_EQ(d.error(), message);
  }
}

TEST(BlackHoleBands, BoundsAtTheEdges) {
  // Pairs of score and bound, taken on both sides of each threshold: 49 still gives 30, while 50
  // gives 60. A negative score shares the first band. The bound is exclusive, so the last one,
  // 901, lets all 900 stages be drawn.
  const std::pair<int32_t, int32_t> cases[] = {
      {-5, 30},   {0, 30},    {49, 30},   {50, 60},   {99, 60},    {100, 120},  {199, 120},  {200, 240},     {349, 240},
      {350, 360}, {699, 360}, {700, 540}, {999, 540}, {1000, 630}, {1999, 630}, {2000, 901}, {1000000, 901},
  };
  for (auto [score, bound] : cases) EXPECT_EQ(StageDataController::BlackStageBound(score), bound) << score;
}

TEST_F(StageLoading, BlackStageIsDrawnBelowTheBoundAndCarriesZero) {
  // A fixed seed makes the draws repeat from run to run, so the check on the highest stage cannot
  // fail by chance now and then.
  eng::Random::Seed(42);
  int highest = 0;
  for (int i = 0; i < 2000; ++i) {
    // A score of 49 has the bound 30, which leaves stages 1 to 29. Over 2000 draws each would come
    // up about 69 times if the draw is even.
    const StageDataResult loaded = DataController::Instance().LoadBlackStage(49);
    ASSERT_TRUE(loaded) << loaded.error();
    const StageData& d = *loaded;
    // A black-hole board carries 0 as its stage, so the stage it was drawn from shows only in the
    // board size.
    EXPECT_EQ(d.stage, 0);
    EXPECT_GE(d.boardSize - 1, 1);
    EXPECT_LE(d.boardSize - 1, 29);
    highest = std::max(highest, d.boardSize - 1);
  }
  EXPECT_EQ(highest, 29) << "the top of the band is reachable";
}

}  // namespace

namespace {

// Every stage of the pack passes the loaders' checks.
TEST(StagePack, EveryStageLoads) {
  // Registered texts use the same names as the pack files, so they are cleared before the assets
  // folder becomes the search root.
  eng::Resources::ClearTexts();
  eng::Resources::ClearSearchRoots();
  eng::Resources::AddSearchRoot(std::filesystem::path(TETHER_SOURCE_DIR) / "assets");
  for (int n = 1; n <= 900; ++n) {
    const StageDataResult d = DataController::Instance().LoadNormalStage(n);
    // Reports and goes on, so that one run lists every bad stage. The continue is needed because a
    // failed result has no stage to read.
    if (!d) {
      ADD_FAILURE() << d.error();
      continue;
    }
    EXPECT_EQ(d->stage, n);
  }
  eng::Resources::ClearSearchRoots();
}

// The checked-in manifest lists every pack file exactly as it is.
TEST(StagePack, TheManifestMatchesEveryFile) {
  const std::filesystem::path folder = std::filesystem::path(TETHER_SOURCE_DIR) / "assets" / "Stage";
  std::vector<std::pair<std::string, std::string>> files;
  for (int n = 1; n <= 900; ++n) {
    const std::string name = "stage_" + std::to_string(n) + ".txt";
    // Binary mode keeps line breaks as they are on disk, which a byte-for-byte manifest depends
    // on. A file that cannot be opened reads as an empty string.
    std::ifstream in(folder / name, std::ios::binary);
    files.emplace_back(name, std::string(std::istreambuf_iterator<char>(in), {}));
  }
  std::ifstream in(folder / kStageManifestName, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), FormatStageManifest(files))
      << "rebuild it with stagegen generate, or fix the file it names";
}

// A pack file that differs from the manifest is refused, never played as another board.
TEST(StagePack, AFileThatDiffersFromTheManifestIsRefused) {
  // The process id keeps test processes that run at the same time out of each other's folder.
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("tether-pack-" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "Stage");
  const std::filesystem::path real = std::filesystem::path(TETHER_SOURCE_DIR) / "assets" / "Stage";
  std::ifstream in(real / "stage_7.txt", std::ios::binary);
  const std::string good(std::istreambuf_iterator<char>(in), {});
  std::string altered = good;
  // Swaps the characters on either side of the first ";", so "0,1;2,3" would become "0,2;1,3". The
  // length and the separators stay the same; only the content differs.
  std::swap(altered[altered.find(';') - 1], altered[altered.find(';') + 1]);
  struct Case {
    const char* name;
    std::string text;
    bool manifest = true;
    const char* why;
  };
  const Case cases[] = {
      {"cut mid-line", good.substr(0, good.size() * 2 / 3), true, "damaged or altered"},
      {"empty", "", true, "damaged or altered"},
      {"two cells swapped", altered, true, "damaged or altered"},
      {"a final line break lost", good.substr(0, good.size() - 1), true, "damaged or altered"},
      {"no manifest beside it", good, false, "the pack has no SHA256SUMS"},
  };
  eng::Resources::ClearTexts();
  eng::Resources::ClearSearchRoots();
  eng::Resources::AddSearchRoot(root);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removed on every round, because copy_file without options fails when the target exists, and
    // because the last case needs the manifest to be absent.
    std::filesystem::remove(root / "Stage" / kStageManifestName);
    if (c.manifest) std::filesystem::copy_file(real / kStageManifestName, root / "Stage" / kStageManifestName);
    // The stream is a temporary, destroyed at the end of this statement. The text is therefore
    // flushed and the file closed before the loader opens it.
    std::ofstream(root / "Stage" / "stage_7.txt", std::ios::binary | std::ios::trunc) << c.text;
    const StageDataResult d = DataController::Instance().LoadNormalStage(7);
    ASSERT_FALSE(d);
    // With a start position of 0, rfind can match only at the very beginning, so this is a prefix
    // test.
    EXPECT_EQ(d.error().rfind("stage 'Stage/stage_7': ", 0), 0u) << d.error();
    EXPECT_NE(d.error().find(c.why), std::string::npos) << d.error();
  }
  // The file as the pack has it loads.
  std::filesystem::copy_file(real / kStageManifestName, root / "Stage" / kStageManifestName,
                             std::filesystem::copy_options::overwrite_existing);
  // With the manifest back and the bytes restored, the same folder must load. This shows that the
  // refusals above came from the changes and not from the way the folder was set up.
  std::ofstream(root / "Stage" / "stage_7.txt", std::ios::binary | std::ios::trunc) << good;
  EXPECT_TRUE(DataController::Instance().LoadNormalStage(7));
  eng::Resources::ClearSearchRoots();
  std::filesystem::remove_all(root);
}

}  // namespace
