// Cell animations: pop-in and pivot pulse, touch burst, end-point pulse, finish effect.
#include <cmath>

#include "core/cell.h"
#include "engine/random.h"
#include "engine/tween/tw.h"
#include "engine/ui/image.h"

namespace {

eng::Tween FadeImage(eng::Image* image, float alpha, float duration) {
  return eng::tw::Fade(
      image, [image] { return image->color; }, [image](eng::Color c) { image->color = c; }, alpha, duration);
}

// A collapsed parent would make the measured scale 0; keep the piece at its own size then.
float SafeInverse(float half, float w) { return std::abs(w) > 1e-6f ? half / w : 1.f; }

}  // namespace

void Cell::Start() { StartRoutine(PopIn()); }

eng::Routine Cell::PopIn() {
  // The corner piece copies the top segment's x scale, so the two keep matching when the cell
  // template changes its segment size.
  if (roadCorner && roadTop) {
    const float x = roadTop->transform().localScale.x;
    roadCorner->transform().localScale = {x, x, 0.f};
  }
  if (roadCenter) {
    const glm::vec3 w = roadCenter->transform().lossyScale();
    // A measured scale of 0.25 gives 0.5 / 0.25 = 2. The measurement has to come before the cell
    // itself is shrunk to zero below, or both axes would fall back to 1.
    originScale = {SafeInverse(0.5f, w.x), SafeInverse(0.5f, w.y), 1.f};
  }
  if (touchEffect) touchEffect->transform().localScale = originScale;
  if (roadCenter) roadCenter->transform().localScale = originScale;

  const glm::vec3 scale = transform().localScale;
  transform().localScale = glm::vec3(0.f);
  // The saved scale is the tween's target. The random length, 0.05 to 0.5 seconds, keeps the cells
  // from landing together.
  eng::tw::Scale(object(), scale, eng::Random::Range(0.05f, 0.5f)).SetEase(eng::Ease::OutBack);

  co_await eng::WaitSeconds(eng::Random::Range(0.f, 1.5f));
  if (pivot && !pivotStopped_) FadeImage(pivot, 0.3f, 2.f).SetLoops(-1, eng::LoopType::Yoyo);
}

void Cell::StopPivotPulse() {
  // PopIn may still be in its wait of up to 1.5 seconds with no pulse to kill yet. The flag stops
  // it from starting one afterwards.
  pivotStopped_ = true;
  if (!pivot) return;
  // Fades here are started on the image and scales on its object, so tweens of both are ended.
  eng::Tweens::Kill(pivot);
  eng::Tweens::Kill(pivot->object());
}

void Cell::PlayTouchEffect() {
  if (!touchEffect || _pair < 1) return;
  eng::Image* fx = touchEffect;
  fx->color = PairColor(_pair).WithAlpha(0.5f);
  fx->transform().localScale = originScale;
  fx->object()->SetActive(true);
  // Rewinding the cell's one burst cancels a running one unfinished, and costs less than a new
  // one on every drag step; its fade cannot then hide a later burst halfway either.
  if (burst_.IsActive() && burstOrigin_ == originScale) {
    burst_.Restart();
    return;
  }
  // A burst has its end scale built in: an originScale of 2 grows to 5. When originScale has
  // changed since, rewinding would replay the old size, so the burst is rebuilt.
  burst_.Kill();
  burstOrigin_ = originScale;
  // With auto-kill off the sequence outlives its 0.7 seconds, which is what lets the next touch
  // rewind it.
  burst_ = eng::tw::NewSequence()
               .Append(eng::tw::Scale(fx->object(), originScale * 2.5f, 0.4f))
               .Append(FadeImage(fx, 0.f, 0.3f))
               .AppendCallback([fx] { fx->object()->SetActive(false); })
               .SetAutoKill(false)
               .SetTarget(fx->object());
}

void Cell::PlayTouchEffectLoop() {
  if (!touchEffect || _pair < 1) return;
  // The old loop must end before the image is switched on below, because its kill callback
  // switches that image off.
  if (seqPointEffect.IsActive()) StopTouchEffectLoop();
  eng::Image* fx = touchEffect;
  // The burst drives the same image's scale and alpha and would compete with the loop.
  burst_.Kill();
  fx->color = PairColor(_pair).WithAlpha(0.5f);
  fx->transform().localScale = originScale;
  fx->object()->SetActive(true);
  eng::Sequence seq = eng::tw::NewSequence();
  seq.Append(eng::tw::Scale(fx->object(), originScale * 5.f, 0.4f))
      .Append(FadeImage(fx, 0.f, 0.3f))
      .SetLoops(-1, eng::LoopType::Restart)
      .SetTarget(this);
  // The callback hides the image however the loop is ended, and clears the field only if it still
  // holds this sequence, so a newer loop is not forgotten.
  seq.OnKill([this, fx, seq] {
    fx->object()->SetActive(false);
    if (seqPointEffect == seq) seqPointEffect = eng::Sequence();
  });
  seqPointEffect = seq;
}

void Cell::StopTouchEffectLoop() {
  if (seqPointEffect.IsActive()) seqPointEffect.Kill();
}

void Cell::StartFinishEffect() {
  if (!pfFinishEffect) return;
  if (eng::Object* fx = eng::Instantiate(pfFinishEffect, object())) {
    fx->transform().SetLocalPosition({0.f, 0.f, 0.f});
    fx->transform().localEulerAngles = glm::vec3(0.f);
    fx->transform().localScale = glm::vec3(1.f);
  }
}
