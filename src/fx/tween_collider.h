// Replays a tween when this object's body begins a collision with another, then ignores
// further collisions until that run (plus a tenth of a second) is over.
#pragma once

#include "engine/physics2d.h"
#include "engine/ref.h"
#include "fx/tween.h"

class TweenCollider : public eng::Component, public eng::ContactHandler2D {
 public:
  eng::Ref<Tween> tweenTarget;

  void TweenCancel() { isTween = false; }
  bool IsLocked() const { return isTween; }

  void OnBeginContact2D(const eng::Contact2D& contact) override;

 private:
  bool isTween = false;
};
