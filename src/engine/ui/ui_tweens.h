// Tweens for UI properties: graphic colour and alpha, canvas group alpha, scroll position.
#pragma once

#include <functional>

#include <glm/glm.hpp>

#include "engine/color.h"
#include "engine/tween/tween.h"
#include "engine/ui/animation_clip.h"

namespace eng {

class Graphic;
class CanvasGroup;
class ScrollRect;

namespace tw {

// Each targets the component's object, so the tween dies silently with it. A null
// component is an error and gives a dead handle.
// Graphic covers Image, Text, GradientQuad and ParticleSystem.
Tween FadeAlpha(Graphic* graphic, float endAlpha, float duration);
Tween ColorTo(Graphic* graphic, Color end, float duration);
Tween FadeAlpha(CanvasGroup* group, float endAlpha, float duration);
// To a normalised position (0..1 each axis, see ScrollRect).
Tween ScrollTo(ScrollRect* scroll, glm::vec2 normalized, float duration);
Tween ScrollToVertical(ScrollRect* scroll, float normalizedY, float duration);

}  // namespace tw

// An animator state built from a tween or sequence: `make` runs when the state
// starts and the tween is killed if another state cuts it short. Give the clip a
// duration matching the tween.
//   AnimationClip("Popup Open", 0.3f).OnStart(TweenState([](Object& o) { return tw::Scale(&o, 1.f, 0.3f); }));
AnimationClip::Starter TweenState(std::function<Tween(Object& root)> make);

}  // namespace eng
