// Stage loading and per-stage progress (stars, best times, last cleared stage).
#pragma once

#include <cstdint>
#include <string>

#include "model/stage_data.h"

class StageDataController {
 public:
  // The whole text of "Stage/stage_{stage}". Throws StageLoadError when it is missing.
  static std::string GetNormalStage(int32_t stage);
  // A stage drawn from the score band of `currentScore` (see BlackStageBound).
  static std::string GetBlackStage(int32_t currentScore);
  // The exclusive upper bound of the stage numbers drawn for a score.
  static int32_t BlackStageBound(int32_t currentScore);
};

class DataController {
 public:
  static DataController& Instance();

  int32_t GetStageStar(int32_t stage) const;
  void UpdateStageStar(int32_t stage, int32_t star);
  float GetStageScore(int32_t stage) const;
  void UpdateStageScore(int32_t stage, float score);
  int32_t GetLastClearedStage() const;
  void SetLastClearedStage(int32_t stage);
  void CleanStageDatas();

  // Throw StageLoadError naming the resource and the fault; nothing is returned then.
  StageData LoadNormalStage(int32_t stage);
  StageData LoadBlackStage(int32_t currentScore);

 private:
  DataController();
};
