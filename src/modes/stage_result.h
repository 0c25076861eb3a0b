// What clearing a numbered stage earns and what it changes in the saved progress.
#pragma once

#include <cstdint>

namespace stage_result {

// Stars by efficiency: 3 when every pair took one move (a perfect clear), 2 up to twice the pairs,
// 1 otherwise. A stage with no pairs counts as perfect.
int32_t StarsForMoves(int32_t moves, int32_t pairs);
// Seconds to the hundredth, in single precision, halfway values to the even hundredth.
float RoundedTime(float seconds);
// The last cleared stage rises to `stage` when it is past it; every stage up to the last one counts.
bool RaisesLastCleared(int32_t stage, int32_t lastCleared);

struct Recorded {
  int32_t stage = 0;
  int32_t stars = 0;    // earned this time (what the popup animates)
  float time = 0.f;     // this clear's time, rounded
  float bestBefore = -1.f;  // the best time stored before this clear, -1 when none
  bool storedStars = false, storedTime = false, storedLastCleared = false;
};

// Records a clear in the store: stars and best time only when better, the last cleared stage only when
// higher. Anything recorded is flushed before this returns, so a crash right after the last move keeps
// it. The one place a numbered clear is recorded: whatever raises the clear calls it at once, and the
// result popup only shows what it returned.
Recorded RecordClear(int32_t stage, int32_t moves, int32_t pairs, float playtime);

}  // namespace stage_result
