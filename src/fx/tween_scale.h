// Tweens of an object's local scale: by an offset from its scale, or between two scales.
#pragma once

#include <glm/glm.hpp>

#include "engine/animation_curve.h"
#include "fx/tween.h"

class TweenScale : public Tween {
 public:
  eng::AnimationCurve scaleCurve;
  glm::vec3 scaleValue{0.f};

  // Takes the object's current local scale as the base.
  void SetScale();
  void Start() override;
  void Apply(float percent) override;

 private:
  glm::vec3 originScale{1.f};
};

class TweenScaleTo : public Tween {
 public:
  eng::AnimationCurve scaleCurve;
  glm::vec3 startScale{1.f};
  glm::vec3 endScale{1.f};

  void Apply(float percent) override;
};
