// Position tweens. Without a curve, TweenMove leaves the axes it does not move to
// whatever else moves them: their base follows the object.
#include "fx/tween_move.h"

void TweenMove::SetPath() {
  position = transform().position();
  localPosition = transform().localPosition();
}

void TweenMove::Start() {
  SetPath();
  Tween::Start();
}

void TweenMove::Apply(float percent) {
  const bool curved = HasCurve(moveCurve);
  const float k = Factor(moveCurve, percent);
  eng::Transform& t = transform();
  glm::vec3& base = IsLocal ? localPosition : position;
  if (!curved) {
    const glm::vec3 now = IsLocal ? t.localPosition() : t.position();
    for (int axis = 0; axis < 3; ++axis)
      if (moveValue[axis] == 0.f) base[axis] = now[axis];
  }
  const glm::vec3 at = base + moveValue * k;
  if (IsLocal)
    t.SetLocalPosition(at);
  else
    t.SetPosition(at);
}

void TweenMoveTo::Apply(float percent) {
  const float k = Factor(moveCurve, percent);
  const glm::vec3 at = startPosition + (endPosition - startPosition) * k;
  if (IsLocal)
    transform().SetLocalPosition(at);
  else
    transform().SetPosition(at);
}
