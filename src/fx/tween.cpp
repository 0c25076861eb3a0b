// Tween base: one run of `time` seconds, then the loop rule. The property written in a
// frame is the progress of the previous frame, so the first frame of a run writes 0.
#include "engine/pacing.h"
#include "fx/tween.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/time.h"
#include "engine/tween/tw.h"

float Tween::Factor(const eng::AnimationCurve& curve, float percent) {
  const float p = std::isnan(percent) ? 0.f : std::clamp(percent, 0.f, 1.f);
  return HasCurve(curve) ? curve.Evaluate(p) : p;
}

void Tween::TweenReset(bool force) {
  if (!force && !isStart) return;
  Rewind();
  isStart = true;
}

void Tween::Rewind() {
  percentage = 0.f;
  runningTime = 0.f;
  Apply(0.f);
  isUpdate = true;
  isReverse = false;
  isComplete = false;
}

void Tween::Reverse() {
  runningTime = 0.f;
  isReverse = true;
  Apply(percentage);
  isComplete = false;
  isUpdate = true;
}

void Tween::Start() {
  lastRealTime = eng::Time::realtimeSinceStartup();
  if (isAutoStart) isUpdate = true;
}

void Tween::OnEnable() {
  if (isAutoReset && isStart) Rewind();
}

void Tween::Update() {
  const float now = eng::Time::realtimeSinceStartup();
  if (isUpdate) {
    const bool moving = isReverse ? percentage > 0.f : percentage < 1.f;
    // A run that ends needs its frames; an endless loop is left to the calm rate.
    if (loopType == LoopType::None) eng::Pacing::Animating();
    if (moving)
      Change();
    else
      Completion();
  }
  lastRealTime = now;
}

void Tween::Change() {
  isStart = true;
  Apply(percentage);
  // Real time counts from the previous frame, never from the app's start.
  runningTime += isRealTime ? eng::Time::unscaledDeltaTime() : eng::Time::deltaTime();
  if (!(time > 0.f) || !std::isfinite(time)) {
    if (!warnedTime) eng::Log::Error("Tween: time must be above 0; the run jumps to its end");
    warnedTime = true;
    percentage = isReverse ? 0.f : 1.f;
    return;
  }
  percentage = isReverse ? 1.f - runningTime / time : runningTime / time;
}

void Tween::Completion() {
  Apply(percentage);
  isComplete = true;
  percentage = percentage > 0.5f ? 1.f : 0.f;
  isUpdate = false;
  if (CompleteAction) CompleteAction();
  LoopStep();
}

void Tween::LoopStep() {
  switch (loopType) {
    case LoopType::None:
      isUpdate = false;
      break;
    case LoopType::Loop:
      percentage = 0.f;
      runningTime = 0.f;
      Apply(0.f);
      ScheduleStart();
      isComplete = false;
      break;
    case LoopType::Pingpong: {
      const bool wasReverse = isReverse;
      runningTime = 0.f;
      isReverse = !isReverse;
      if (wasReverse)
        ScheduleStart();
      else
        isUpdate = true;  // no pause at the far end
      isComplete = false;
      break;
    }
  }
}

void Tween::ScheduleStart() {
  // Never cancelled: a pause during the wait is overridden. It dies with the component.
  eng::tw::DelayedCall(waitTime > 0.f ? waitTime : 0.f, [self = RefTo(this)] {
    if (Tween* t = self.get()) t->TweenStart();
  }).SetTarget(this);
}
