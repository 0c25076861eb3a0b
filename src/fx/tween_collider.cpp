// Collisions replay the target; trigger overlaps are not collisions and are ignored.
#include "fx/tween_collider.h"

#include "engine/tween/tw.h"

void TweenCollider::OnBeginContact2D(const eng::Contact2D& contact) {
  if (contact.sensor) return;
  Tween* target = tweenTarget.get();
  if (isTween || !target) return;
  if (target->loopType != Tween::LoopType::None || !target->IsComplete())
    target->TweenStart();
  else
    target->TweenReset(false);
  isTween = true;
  const float hold = (target->time > 0.f ? target->time : 0.f) + 0.1f;
  eng::tw::DelayedCall(hold, [self = RefTo(this)] {
    if (TweenCollider* c = self.get()) c->TweenCancel();
  }).SetTarget(this);
}
