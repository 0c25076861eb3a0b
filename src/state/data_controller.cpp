// Per-stage progress keys and the stage loaders.
#include "state/data_controller.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <tuple>

#include "engine/prefs/pref_store.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "model/stage_manifest.h"

namespace {
std::string StarKey(int32_t stage) { return "stage_star_" + std::to_string(stage); }
std::string ScoreKey(int32_t stage) { return "stage_score_" + std::to_string(stage); }
// The older best-time key wrote the stage number with two decimals ("stage_score_7.00").
std::string LegacyScoreKey(int32_t stage) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d.00", stage);
  return std::string("stage_score_") + buf;
}
}  // namespace

namespace {

// Binary mode keeps line endings as they are on disk, so the manifest check sees the file's own
// bytes. An empty optional means the file could not be opened; an empty file gives an empty
// string.
std::optional<std::string> ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  return std::move(out).str();
}

// The manifest beside a pack folder, read once per folder.
Result<std::map<std::string, std::string>> ManifestOf(const std::filesystem::path& folder) {
  using R = Result<std::map<std::string, std::string>>;
  // Keyed by the file's time and size too, so a pack rewritten while the game runs is read again.
  const std::filesystem::path file = folder / kStageManifestName;
  // With an error code these calls report failure through their return values and do not throw, so
  // a missing manifest still yields a key and reaches the Fail below. Both are taken before the
  // text is read: if the file is replaced in between, the stored key is the older one and the next
  // call reads again.
  std::error_code ec;
  const long long stamp = std::filesystem::last_write_time(file, ec).time_since_epoch().count();
  const uintmax_t size = std::filesystem::file_size(file, ec);
  // One entry only, for the folder asked for last; switching between two folders reads the
  // manifest each time. Failures are cached as well, until the file's time or size changes.
  static std::tuple<std::filesystem::path, long long, uintmax_t> cachedKey;
  static std::optional<R> cached;
  const auto key = std::tuple(folder, stamp, size);
  if (cached && cachedKey == key) return *cached;
  auto text = ReadFile(file);
  cached = text ? ParseStageManifest(*text) : R::Fail(std::string("the pack has no ") + kStageManifestName);
  cachedKey = key;
  return *cached;
}

}  // namespace

// Returns the stage's raw text, or a failure that names the stage. A pack file is accepted only
// after its folder's manifest has loaded and CheckAgainstManifest has returned an empty string,
// which means no objection; a pack without a manifest therefore loads no stages.
Result<std::string> StageDataController::GetNormalStage(int32_t stage) {
  std::string name = StageResourceName(stage);
  auto fail = [&](const std::string& why) { return Result<std::string>::Fail("stage '" + name + "': " + why); };
  // Texts set in memory (tests, tools) are what they are; files of the pack must match its manifest.
  if (eng::Resources::HasRegisteredText(name)) return *eng::Resources::LoadText(name);
  auto file = eng::Resources::Locate(name, {".txt"});
  if (!file) return fail("resource not found");
  auto text = ReadFile(*file);
  if (!text) return fail("cannot be read");
  auto manifest = ManifestOf(file->parent_path());
  if (!manifest) return fail(manifest.error());
  if (std::string why = CheckAgainstManifest(*manifest, file->filename().string(), *text); !why.empty())
    return fail(why);
  return std::move(*text);
}

// The upper bound of the stage draw, which widens as the score grows: 49 gives 30, 50 gives 60,
// and 2000 or more gives 901. The tests must stay in ascending order, since each relies on the
// ones before it having failed.
int32_t StageDataController::BlackStageBound(int32_t score) {
  if (score < 50) return 30;
  if (score < 100) return 60;
  if (score < 200) return 120;
  if (score < 350) return 240;
  if (score < 700) return 360;
  if (score < 1000) return 540;
  if (score < 2000) return 630;
  return 901;
}

// Draws afresh on each call and returns only the text, so the caller cannot tell which stage came
// up. LoadBlackStage makes its own draw and does not go through here.
Result<std::string> StageDataController::GetBlackStage(int32_t currentScore) {
  return GetNormalStage(eng::Random::Range(1, BlackStageBound(currentScore)));
}

DataController& DataController::Instance() {
  static DataController controller;
  return controller;
}

DataController::DataController() {
  auto& store = eng::PrefStore::Instance();
  if (store.GetInt("init", 0) == 0) store.SetInt("init", 1);
}

int32_t DataController::GetStageStar(int32_t stage) const {
  return eng::PrefStore::Instance().GetInt(StarKey(stage), 0);
}

// Overwrites whatever is stored, even a higher star count; a caller that wants to keep the best
// must compare with GetStageStar first.
void DataController::UpdateStageStar(int32_t stage, int32_t star) {
  eng::PrefStore::Instance().SetInt(StarKey(stage), star);
}

float DataController::GetStageScore(int32_t stage) const {
  auto& store = eng::PrefStore::Instance();
  // The current key wins and the older one is read only when it is missing or negative. Updates go
  // to the current key alone, so a new time hides the old entry without deleting it. With neither
  // present the result is -1.
  float score = store.GetFloat(ScoreKey(stage), -1.f);
  if (score >= 0.f) return score;
  return store.GetFloat(LegacyScoreKey(stage), -1.f);
}

void DataController::UpdateStageScore(int32_t stage, float score) {
  // Zero and negative times are dropped, which keeps -1 free to mean that no time is stored.
  if (score > 0.f) eng::PrefStore::Instance().SetFloat(ScoreKey(stage), score);
}

int32_t DataController::GetLastClearedStage() const {
  return eng::PrefStore::Instance().GetInt("last_cleared_stage", 0);
}

void DataController::SetLastClearedStage(int32_t stage) {
  auto& store = eng::PrefStore::Instance();
  store.SetInt("last_cleared_stage", stage);
  // The star and score setters above do not flush; this one does.
  store.Flush();
}

void DataController::CleanStageDatas() {
  auto& store = eng::PrefStore::Instance();
  for (int32_t n = 1; store.HasKey(StarKey(n)); ++n) store.DeleteKey(StarKey(n));
  for (int32_t n = 1; store.HasKey(ScoreKey(n)); ++n) store.DeleteKey(ScoreKey(n));
  store.DeleteKey("last_cleared_stage");
}

namespace {

// `number` picks the text to load, while `recorded` is what the result carries as its stage: the
// same number for a normal stage, 0 for a black-hole one. Load and parse failures both come back
// as a failed result, and the stage is set only on success.
StageDataResult LoadStage(int32_t number, int32_t recorded) {
  Result<std::string> text = StageDataController::GetNormalStage(number);
  if (!text) return StageDataResult::Fail(text.error());
  StageDataResult data = ParsePlayableStage(*text, StageResourceName(number));
  if (data) data->stage = recorded;
  return data;
}

}  // namespace

StageDataResult DataController::LoadNormalStage(int32_t stage) { return LoadStage(stage, stage); }

StageDataResult DataController::LoadBlackStage(int32_t currentScore) {
  // Black-hole stages carry no number, whichever was drawn.
  return LoadStage(eng::Random::Range(1, StageDataController::BlackStageBound(currentScore)), 0);
}
