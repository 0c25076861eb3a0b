// Tweens of an object's rotation, as Euler angles in degrees: by an offset from where it
// was turned, or between two sets of angles.
#pragma once

#include <glm/glm.hpp>

#include "engine/animation_curve.h"
#include "fx/tween.h"

class TweenRotate : public Tween {
 public:
  eng::AnimationCurve rotationCurve;
  glm::vec3 rotationValue{0.f};
  bool IsLocal = false;

  // Takes the object's current angles (local or world, each within 0..360) as the base.
  void SetRotate();
  void Start() override;
  void Apply(float percent) override;

  const glm::vec3& OriginRotation() const { return originRotation; }

 private:
  glm::vec3 originRotation{0.f};
};

class TweenRotateTo : public Tween {
 public:
  eng::AnimationCurve rotationCurve;
  glm::vec3 startRotate{0.f};
  glm::vec3 endRotate{0.f};
  bool IsLocal = false;

  void Apply(float percent) override;
};
