// What clearing a numbered stage earns and what it changes in the saved progress.
#pragma once

#include <cstdint>

namespace stage_result {

// 1 star for no counted move, 2 for one, 3 for two or more.
int32_t StarsForMoves(int32_t moves);
// Seconds to the hundredth, in single precision, halfway values to the even hundredth.
float RoundedTime(float seconds);
// The last cleared stage rises to `stage` when it is past it; every stage up to the last one counts.
bool RaisesLastCleared(int32_t stage, int32_t lastCleared);

struct Recorded {
  int32_t stars = 0;    // earned this time (what the popup animates)
  float time = 0.f;     // this clear's time, rounded
  bool storedStars = false, storedTime = false, storedLastCleared = false;
};

// Records a clear in the store: stars and best time only when better, the last cleared stage only when
// higher. Anything recorded is flushed before this returns, so a crash right after the result shows
// keeps it.
Recorded RecordClear(int32_t stage, int32_t moves, float playtime);

}  // namespace stage_result
