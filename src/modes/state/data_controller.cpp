// Per-stage progress keys and the stage loaders.
#include "modes/state/data_controller.h"

#include <cstdio>

#include "engine/prefs/pref_store.h"
#include "engine/random.h"
#include "engine/resources.h"

namespace {
// These names are the saved format: stage 7 is kept under "stage_star_7" and "stage_score_7".
// Changing either would orphan the progress players already have.
std::string StarKey(int32_t stage) { return "stage_star_" + std::to_string(stage); }
std::string ScoreKey(int32_t stage) { return "stage_score_" + std::to_string(stage); }
// The older best-time key wrote the stage number with two decimals ("stage_score_7.00").
std::string LegacyScoreKey(int32_t stage) {
  // The longest 32-bit number takes 11 characters, so with ".00" and the terminator it fits well
  // within 32.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d.00", stage);
  return std::string("stage_score_") + buf;
}
}  // namespace

std::string StageDataController::GetNormalStage(int32_t stage) {
  std::string name = StageResourceName(stage);
  auto text = eng::Resources::LoadText(name);
  if (!text) throw StageLoadError("stage '" + name + "': resource not found");
  return *text;
}

// The bands widen from the bottom, so early stages stay in the draw at every score. The bound
// itself is never drawn: a score of 49 gives stages 1 to 29, a score of 50 gives 1 to 59, and 2000
// or more gives 1 to 900.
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

std::string StageDataController::GetBlackStage(int32_t currentScore) {
  return GetNormalStage(eng::Random::Range(1, BlackStageBound(currentScore)));
}

DataController& DataController::Instance() {
  static DataController controller;
  return controller;
}

DataController::DataController() {
  auto& store = eng::PrefStore::Instance();
  // Written once, on the first start with an empty store, and not flushed here.
  if (store.GetInt("init", 0) == 0) store.SetInt("init", 1);
}

int32_t DataController::GetStageStar(int32_t stage) const {
  return eng::PrefStore::Instance().GetInt(StarKey(stage), 0);
}

void DataController::UpdateStageStar(int32_t stage, int32_t star) {
  // Overwrites whatever is there, even a higher count, and does not flush; the caller compares
  // first, as RecordClear does.
  eng::PrefStore::Instance().SetInt(StarKey(stage), star);
}

float DataController::GetStageScore(int32_t stage) const {
  auto& store = eng::PrefStore::Instance();
  // -1 stands for "no time". The older key is read only when the current one has none, so the
  // first time saved under the current key hides the older one for good.
  float score = store.GetFloat(ScoreKey(stage), -1.f);
  if (score >= 0.f) return score;
  return store.GetFloat(LegacyScoreKey(stage), -1.f);
}

void DataController::UpdateStageScore(int32_t stage, float score) {
  // Zero and negative times are dropped, so a stored time cannot be mistaken for the missing mark.
  if (score > 0.f) eng::PrefStore::Instance().SetFloat(ScoreKey(stage), score);
}

int32_t DataController::GetLastClearedStage() const {
  return eng::PrefStore::Instance().GetInt("last_cleared_stage", 0);
}

void DataController::SetLastClearedStage(int32_t stage) {
  auto& store = eng::PrefStore::Instance();
  store.SetInt("last_cleared_stage", stage);
  // The one setter here that flushes, so stars and times should be updated before it to go out in
  // the same write.
  store.Flush();
}

void DataController::CleanStageDatas() {
  auto& store = eng::PrefStore::Instance();
  for (int32_t n = 1; store.HasKey(StarKey(n)); ++n) store.DeleteKey(StarKey(n));
  for (int32_t n = 1; store.HasKey(ScoreKey(n)); ++n) store.DeleteKey(ScoreKey(n));
  store.DeleteKey("last_cleared_stage");
}

StageData DataController::LoadNormalStage(int32_t stage) {
  StageData data = ParseStageText(StageDataController::GetNormalStage(stage), StageResourceName(stage));
  CheckPlayableStage(data, StageResourceName(stage));
  // The number comes from the argument, not from the parsed text, and is set only once the stage
  // has passed its check.
  data.stage = stage;
  return data;
}

StageData DataController::LoadBlackStage(int32_t currentScore) {
  // Drawn once and kept, because the text and the name used in fault messages must belong to the
  // same stage.
  int32_t drawn = eng::Random::Range(1, StageDataController::BlackStageBound(currentScore));
  StageData data = ParseStageText(StageDataController::GetNormalStage(drawn), StageResourceName(drawn));
  CheckPlayableStage(data, StageResourceName(drawn));
  // Numbered stages start at 1, so 0 keeps a drawn stage from being taken for one of them.
  data.stage = 0;
  return data;
}
