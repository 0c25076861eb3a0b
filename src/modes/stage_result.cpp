// Stars, best time and last cleared stage of a clear.
#include "modes/stage_result.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

#include "engine/prefs/pref_store.h"
#include "state/data_controller.h"
#include "state/define.h"

namespace stage_result {

int32_t StarsForMoves(int32_t moves, int32_t pairs) {
  if (moves <= pairs) return 3;
  if (moves <= 2 * pairs) return 2;
  return 1;
}

float RoundedTime(float seconds) {
  // rint rounds in the current mode; the default (to nearest, ties to even) is the one wanted.
  const int mode = std::fegetround();
  if (mode != FE_TONEAREST) std::fesetround(FE_TONEAREST);
  const float hundredths = std::rint(seconds * 100.f);
  if (mode != FE_TONEAREST) std::fesetround(mode);
  return hundredths / 100.f;
}

bool RaisesLastCleared(int32_t stage, int32_t lastCleared) {
  return stage >= lastCleared + 1 && stage <= Define::STAGE_MAX;
}

Recorded RecordClear(int32_t stage, int32_t moves, int32_t pairs, float playtime) {
  auto& dc = DataController::Instance();
  Recorded r;
  r.stage = stage;
  r.stars = StarsForMoves(moves, pairs);
  if (dc.GetStageStar(stage) < r.stars) {
    dc.UpdateStageStar(stage, r.stars);
    r.storedStars = true;
  }
  r.time = RoundedTime(playtime);
  const float best = dc.GetStageScore(stage);
  r.bestBefore = best;
  if ((best < 0.f || best > r.time) && r.time > 0.f) {
    dc.UpdateStageScore(stage, r.time);
    r.storedTime = true;
  }
  if (RaisesLastCleared(stage, dc.GetLastClearedStage())) {
    dc.SetLastClearedStage(stage);  // flushes the stars and the time with it
    r.storedLastCleared = true;
  } else if (r.storedStars || r.storedTime) {
    eng::PrefStore::Instance().Flush();  // a better replay is kept as surely as a first clear
  }
  return r;
}

}  // namespace stage_result
