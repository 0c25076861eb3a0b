// Base of the game's own tween components: the clock, progress, looping, reversing and the
// completion callback. A subclass writes its property in Apply(percent).
#pragma once

#include <functional>

#include "engine/animation_curve.h"
#include "engine/object.h"

class Tween : public eng::Component {
 public:
  enum class LoopType : int32_t { None = 0, Loop = 1, Pingpong = 2 };

  LoopType loopType = LoopType::None;
  float time = 1.f;      // one run, seconds; must be above 0
  float waitTime = 0.f;  // pause before the next run of a loop
  bool isRealTime = false;
  bool isAutoStart = true;
  bool isAutoReset = true;
  std::function<void()> CompleteAction;

  void TweenStart() { isUpdate = true; }
  void TweenPause() { isUpdate = false; }
  void TweenReset(bool force);
  void Reverse();
  bool IsComplete() const { return loopType == LoopType::None && isComplete; }

  // Writes the animated property for a progress value (which may lie outside 0..1).
  virtual void Apply(float /*percent*/) {}

  float Percentage() const { return percentage; }
  bool IsPlaying() const { return isUpdate; }
  bool IsReversed() const { return isReverse; }
  bool HasStarted() const { return isStart; }

  // Start step; subclasses capture their base value and then call this.
  void Start() override;
  void OnEnable() override;
  void Update() override;

 protected:
  void Rewind();
  // A curve with fewer than two keys counts as absent: the motion is linear.
  static bool HasCurve(const eng::AnimationCurve& curve) { return curve.length() >= 2; }
  // The progress clamped to 0..1, through the curve when it has one (not clamped after).
  static float Factor(const eng::AnimationCurve& curve, float percent);

 private:
  void Change();
  void Completion();
  void LoopStep();
  void ScheduleStart();

  float runningTime = 0.f;
  float lastRealTime = 0.f;
  float percentage = 0.f;
  bool isStart = false;
  bool isUpdate = false;
  bool isReverse = false;
  bool isComplete = false;
  bool warnedTime = false;
};
