// Rotation tweens. Angles are not wrapped when written: 350 + 20 stays 370.
#include "fx/tween_rotate.h"

#include <cmath>

namespace {

// fmod keeps the sign, so -90 becomes 270. A tiny negative plus 360 can round to 360 itself, which
// the last line turns into 0.
float Wrap360(float deg) {
  float a = std::fmod(deg, 360.f);
  if (a < 0.f) a += 360.f;
  return a >= 360.f ? 0.f : a;
}

void Write(eng::Transform& t, bool local, const glm::vec3& angles) {
  if (local)
    t.localEulerAngles = angles;
  else
    t.SetEulerAngles(angles);
}

}  // namespace

void TweenRotate::SetRotate() {
  const glm::vec3 a = IsLocal ? transform().localEulerAngles : transform().eulerAngles();
  originRotation = {Wrap360(a.x), Wrap360(a.y), Wrap360(a.z)};
}

void TweenRotate::Start() {
  SetRotate();
  Tween::Start();
}

void TweenRotate::Apply(float percent) {
  Write(transform(), IsLocal, originRotation + rotationValue * Factor(rotationCurve, percent));
}

void TweenRotateTo::Apply(float percent) {
  // Plain interpolation, not the shortest turn: 350 to 10 goes back through 340 degrees.
  Write(transform(), IsLocal, startRotate + (endRotate - startRotate) * Factor(rotationCurve, percent));
}
