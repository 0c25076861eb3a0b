// UI tweens on the generic tween factories.
#include "engine/ui/ui_tweens.h"

#include "engine/log.h"
#include "engine/tween/tw.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_rect.h"

namespace eng {

namespace tw {

namespace {
// Logs and returns false on null, so each factory can return an empty Tween before g->object()
// would dereference the pointer.
bool Check(const void* p, const char* what) {
  if (!p) Log::Error(std::string("tween: null ") + what);
  return p != nullptr;
}
}  // namespace

// The lambdas capture the bare component pointer and hold no reference, so the component must
// outlive the tween's last step.
Tween FadeAlpha(Graphic* g, float endAlpha, float duration) {
  if (!Check(g, "graphic")) return {};
  return Fade(
      g->object(), [g] { return g->color; }, [g](Color c) { g->color = c; }, endAlpha, duration);
}

Tween ColorTo(Graphic* g, Color end, float duration) {
  if (!Check(g, "graphic")) return {};
  return To(
      g->object(), [g] { return g->color; }, [g](Color c) { g->color = c; }, end, duration);
}

// Animates only the group's factor. The tree walk multiplies it into the graphics below, whose own
// colours stay untouched.
Tween FadeAlpha(CanvasGroup* group, float endAlpha, float duration) {
  if (!Check(group, "canvas group")) return {};
  return To(
      group->object(), [group] { return group->alpha; }, [group](float a) { group->alpha = a; }, endAlpha, duration);
}

Tween ScrollTo(ScrollRect* s, glm::vec2 normalized, float duration) {
  if (!Check(s, "scroll view")) return {};
  return To(
      s->object(), [s] { return s->normalizedPosition(); }, [s](glm::vec2 p) { s->SetNormalizedPosition(p); },
      normalized, duration);
}

// Goes through the vertical accessors alone, where ScrollTo writes both axes on every step.
Tween ScrollToVertical(ScrollRect* s, float normalizedY, float duration) {
  if (!Check(s, "scroll view")) return {};
  return To(
      s->object(), [s] { return s->verticalNormalizedPosition(); },
      [s](float y) { s->SetVerticalNormalizedPosition(y); }, normalizedY, duration);
}

}  // namespace tw

AnimationClip::Starter TweenState(std::function<Tween(Object& root)> make) {
  // The starter owns make and builds a new tween on each call. The function it returns holds a
  // copy of the handle for killing that tween.
  return [make = std::move(make)](Object& root) -> std::function<void()> {
    // Calling an empty std::function would throw, so an empty make yields an empty stop function.
    if (!make) return {};
    Tween t = make(root);
    return [t] { t.Kill(); };
  };
}

}  // namespace eng
