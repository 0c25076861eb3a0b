// Animator: state playback and end events.
#include "engine/pacing.h"
#include "engine/ui/animator.h"

#include <cmath>

#include "engine/log.h"
#include "engine/time.h"

namespace eng {

// Plays one named state at a time, moving its clock on in Update and posing the object through the
// clip. Play cancels a running starter, applies the first pose, then runs the new starter and
// keeps the cancel function it returns. Advance wraps looping states; others end with the final
// pose, then the callbacks. The current state is held by name and looked up on each advance, since
// AddState can reallocate the list.
void Animator::AddState(AnimationClip clip, std::function<void()> onEnd) {
  if (State* existing = Find(clip.name())) {
    Log::Error("Animator: state \"" + clip.name() + "\" replaced");
    *existing = {std::move(clip), std::move(onEnd)};
    return;
  }
  states_.push_back({std::move(clip), std::move(onEnd)});
}

Animator::State* Animator::Find(std::string_view name) {
  for (auto& s : states_)
    if (s.clip.name() == name) return &s;
  return nullptr;
}

const Animator::State* Animator::Find(std::string_view name) const {
  for (auto& s : states_)
    if (s.clip.name() == name) return &s;
  return nullptr;
}

bool Animator::HasState(std::string_view name) const { return Find(name) != nullptr; }

void Animator::SetStateEnd(std::string_view name, std::function<void()> onEnd) {
  if (State* s = Find(name))
    s->onEnd = std::move(onEnd);
  else
    Log::Error("Animator: no state \"" + std::string(name) + "\" on " + object()->name());
}

void Animator::CancelStarter() {
  // The function is moved out and the member cleared before the call, so a cancel function that
  // calls Play or Stop cannot run itself again.
  if (auto cancel = std::move(cancel_)) {
    cancel_ = nullptr;
    cancel();
  }
}

bool Animator::Play(std::string_view name) {
  State* s = Find(name);
  if (!s) {
    Log::Error("Animator: no state \"" + std::string(name) + "\" on " + object()->name());
    return false;
  }
  if (playing_) CancelStarter();
  cancel_ = nullptr;
  current_ = s->clip.name();
  playing_ = true;
  time_ = 0.f;
  // Identifies this call. If the starter plays another state, the counter moves from, say, 5 to 6,
  // and the outer call drops its cancel function instead of overwriting the inner one's.
  const unsigned serial = ++playSerial_;
  s->clip.Sample(*object(), 0.f);
  if (s->clip.starter()) {
    auto cancel = s->clip.starter()(*object());
    // The starter may itself have played another state.
    if (serial == playSerial_) cancel_ = std::move(cancel);
  }
  return true;
}

void Animator::Stop() {
  if (playing_) CancelStarter();
  playing_ = false;
}

void Animator::Start() {
  if (current_.empty() && !defaultState.empty()) Play(defaultState);
}

void Animator::Update() { Advance((useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()) * speed); }

void Animator::Advance(float dt) {
  if (!playing_) return;
  State* s = Find(current_);
  if (!s) {
    playing_ = false;
    return;
  }
  // A negative step counts as 0, so a negative speed holds the pose and does not play backwards.
  time_ += std::max(dt, 0.f);
  const float duration = s->clip.duration();
  if (s->clip.loop()) {
    // With a duration of 2, a time of 2.3 wraps to 0.3. A zero duration is skipped because fmod by
    // 0 gives NaN.
    if (duration > 0) time_ = std::fmod(time_, duration);
    s->clip.Sample(*object(), time_);
    return;
  }
  // Frame deltas add up with rounding; a hair short of the end is the end.
  if (time_ < duration - 1e-5f) {
    Pacing::Animating();
    s->clip.Sample(*object(), time_);
    return;
  }
  time_ = duration;
  s->clip.Sample(*object(), duration);
  // Cleared before the callbacks run, so that a Play made inside one is not undone afterwards.
  playing_ = false;
  cancel_ = nullptr;  // it ran its course
  // Callbacks may play another state (or destroy us), so copy what they need.
  const std::string ended = current_;
  auto onEnd = s->onEnd;
  // The signal is a member, so it may be raised only if this animator outlives onEnd.
  auto self = RefTo(this);
  if (onEnd) onEnd();
  if (self) onStateEnd.Invoke(ended);
}

void Animator::OnDestroy() { Stop(); }

}  // namespace eng
