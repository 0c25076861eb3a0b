// A keyframed curve as a designer edits it: keys with in and out slopes, cubic Hermite
// between neighbouring keys, held flat before the first key and after the last.
#pragma once

#include <vector>

namespace eng {

struct CurveKey {
  float time = 0.f;
  float value = 0.f;
  float inTangent = 0.f;   // slope arriving at this key
  float outTangent = 0.f;  // slope leaving it
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  // Keys are sorted by time; two keys at the same time keep their order (a step).
  explicit AnimationCurve(std::vector<CurveKey> keys);

  // A straight line from (t0, v0) to (t1, v1).
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  // Flat at both ends: slow out, slow in.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

  int length() const { return static_cast<int>(keys_.size()); }
  const std::vector<CurveKey>& keys() const { return keys_; }
  void AddKey(CurveKey key);

  // 0 without keys; the value is not clamped between keys, so slopes may overshoot.
  float Evaluate(float time) const;

 private:
  std::vector<CurveKey> keys_;
};

}  // namespace eng
