// Tweens of an object's position: by an offset from where it stood, or between two points.
#pragma once

#include <glm/glm.hpp>

#include "engine/animation_curve.h"
#include "fx/tween.h"

class TweenMove : public Tween {
 public:
  eng::AnimationCurve moveCurve;
  glm::vec3 moveValue{0.f};
  bool IsLocal = false;

  // Takes the object's current world and local positions as the base.
  void SetPath();
  void Start() override;
  void Apply(float percent) override;

 private:
  glm::vec3 position{0.f};
  glm::vec3 localPosition{0.f};
};

class TweenMoveTo : public Tween {
 public:
  eng::AnimationCurve moveCurve;
  glm::vec3 startPosition{0.f};
  glm::vec3 endPosition{0.f};
  bool IsLocal = false;

  void Apply(float percent) override;
};
