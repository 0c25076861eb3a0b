// Scale tweens.
#include "fx/tween_scale.h"

// Scales are written as a base plus a share of a difference, the base being captured before the
// clock starts.
void TweenScale::SetScale() { originScale = transform().localScale; }

void TweenScale::Start() {
  SetScale();
  Tween::Start();
}

void TweenScale::Apply(float percent) {
  transform().localScale = originScale + scaleValue * Factor(scaleCurve, percent);
}

void TweenScaleTo::Apply(float percent) {
  transform().localScale = startScale + (endScale - startScale) * Factor(scaleCurve, percent);
}
