// Stage loading and per-stage progress (stars, best times, last cleared stage).
#pragma once

#include <cstdint>
#include <string>

#include "base/result.h"
#include "model/stage_data.h"

class StageDataController {
 public:
  // The whole text of "Stage/stage_{stage}", or "stage 'Stage/stage_{stage}': resource not found".
  static Result<std::string> GetNormalStage(int32_t stage);
  // A stage drawn from the score band of `currentScore` (see BlackStageBound).
  static Result<std::string> GetBlackStage(int32_t currentScore);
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

  // The stage, or the fault naming the resource ("stage 'Stage/stage_7': ..."); no record then.
  StageDataResult LoadNormalStage(int32_t stage);
  StageDataResult LoadBlackStage(int32_t currentScore);

 private:
  DataController();
};
