// Tween and sequence handles, their options and controls, and the tween registry.
//
// A handle is a small value (slot + generation). Once its tween completes (with
// auto-kill, the default) or is killed, the handle reads as not active and every
// call on it is a harmless no-op. Setters return the handle, so they chain:
//
//   tw::MoveLocal(obj, {0, 40, 0}, 0.4f).SetEase(Ease::OutBack).OnComplete([] { ... });
//
// Timing (see docs/tweens.md): a tween first advances in the next tween step
// (frame step 6) that begins after it was created, by that step's whole delta.
// A tween created before the step of frame N (Update, routines) therefore has
// advanced by exactly Time::time() - creation time after frame N; one created
// during or after the step (its callbacks, LateUpdate, render) starts in frame N+1.
// The delay runs once, before the first loop; loops do not repeat it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

#include "engine/object.h"
#include "engine/ref.h"
#include "engine/tween/ease.h"

namespace eng {

// Restart jumps back to the start each loop, Yoyo plays every other loop
// backwards, Incremental adds the change again on each loop.
enum class LoopType { Restart, Yoyo, Incremental };

// What a tween lives and dies with: an object or a component. Implicit, so any of
// them can be passed where a target is asked for.
struct TweenTarget {
  const void* key = nullptr;
  std::shared_ptr<LifeToken> life;
  TweenTarget() = default;
  TweenTarget(std::nullptr_t) {}
  TweenTarget(Object* object) : key(object), life(object ? object->token() : nullptr) {}
  TweenTarget(Component* component) : key(component), life(component ? component->token() : nullptr) {}
  template <class T>
  TweenTarget(const Ref<T>& ref) : TweenTarget(ref.get()) {}
};

namespace tween_detail {
struct Id {
  uint32_t slot = 0;
  uint32_t gen = 0;  // 0 never names a tween
  friend bool operator==(const Id&, const Id&) = default;
};
enum class Hook { Start, Update, StepComplete, Complete, Kill };

bool IsActive(Id id);
bool IsPlaying(Id id);
bool IsComplete(Id id);
void SetDelay(Id id, float seconds);
void SetEase(Id id, Ease ease, float overshoot);
void SetLoops(Id id, int count, LoopType type);
void SetUpdate(Id id, bool realTime);
void SetTarget(Id id, TweenTarget target);
void SetId(Id id, int tag);
void SetAutoKill(Id id, bool autoKill);
void SetRelative(Id id, bool relative);
void SetHook(Id id, Hook hook, std::function<void()> fn);
void Kill(Id id, bool complete);
void Pause(Id id);
void Play(Id id);
void Restart(Id id, bool includeDelay);
void Complete(Id id);
void Goto(Id id, float time, bool andPlay);
float Elapsed(Id id, bool includeLoops);
float Duration(Id id, bool includeLoops);
int CompletedLoops(Id id);
}  // namespace tween_detail

class Sequence;

// Options and controls shared by Tween and Sequence; setters return the handle.
template <class Self>
class TweenOps {
 public:
  // Alive: not yet completed-and-killed, not killed, target not destroyed.
  bool IsActive() const { return tween_detail::IsActive(id_); }
  // Active, not paused and not complete.
  bool IsPlaying() const { return tween_detail::IsPlaying(id_); }
  // Reached its end (only observable with SetAutoKill(false)).
  bool IsComplete() const { return tween_detail::IsComplete(id_); }

  // Seconds before the first loop starts; counts in the tween's own time (scaled or real).
  Self SetDelay(float seconds) const { return Do(tween_detail::SetDelay, seconds); }
  // Sequences have no ease of their own (their timeline is linear); punch and shake
  // follow their own curve. Both ignore this.
  Self SetEase(Ease ease, float overshoot = kBackOvershoot) const requires(!std::is_same_v<Self, Sequence>) {
    return Do(tween_detail::SetEase, ease, overshoot);
  }
  // count -1 loops forever; 0 or below -1 is an error and means 1. Inside a
  // sequence an infinite tween plays once.
  Self SetLoops(int count, LoopType type = LoopType::Restart) const { return Do(tween_detail::SetLoops, count, type); }
  // true: unscaled real time (Time::unscaledDeltaTime); false (default): scaled game time.
  Self SetUpdate(bool realTime) const { return Do(tween_detail::SetUpdate, realTime); }
  // The tween dies silently with its target and is found by Tweens::Kill(target).
  Self SetTarget(TweenTarget target) const { return Do(tween_detail::SetTarget, std::move(target)); }
  // A tag for Tweens::KillById.
  Self SetId(int tag) const { return Do(tween_detail::SetId, tag); }
  // Default true: killed on completion. With false it stays (complete) until killed.
  Self SetAutoKill(bool autoKill) const { return Do(tween_detail::SetAutoKill, autoKill); }
  // The end value is a change from the start value rather than an absolute value.
  Self SetRelative(bool relative = true) const { return Do(tween_detail::SetRelative, relative); }

  // First time the tween leaves its delay.
  Self OnStart(std::function<void()> fn) const { return Hooked(tween_detail::Hook::Start, std::move(fn)); }
  // Every time it advances, after the new value is applied.
  Self OnUpdate(std::function<void()> fn) const { return Hooked(tween_detail::Hook::Update, std::move(fn)); }
  // At the end of every loop, the last one included.
  Self OnStepComplete(std::function<void()> fn) const {
    return Hooked(tween_detail::Hook::StepComplete, std::move(fn));
  }
  Self OnComplete(std::function<void()> fn) const { return Hooked(tween_detail::Hook::Complete, std::move(fn)); }
  // When it is killed for any reason but the death of its target.
  Self OnKill(std::function<void()> fn) const { return Hooked(tween_detail::Hook::Kill, std::move(fn)); }

  // With complete, the end state is applied and OnComplete fires first.
  void Kill(bool complete = false) const { tween_detail::Kill(id_, complete); }
  void Pause() const { tween_detail::Pause(id_); }
  void Play() const { tween_detail::Play(id_); }
  // Back to the start (and its delay, unless told otherwise) and playing.
  void Restart(bool includeDelay = true) const { tween_detail::Restart(id_, includeDelay); }
  // Jumps to the end and fires OnComplete; callbacks in between are skipped.
  // An infinitely looping tween completes at the end of its current loop.
  void Complete() const { tween_detail::Complete(id_); }
  // Jumps to `time` seconds (delay excluded, loops included) without firing the
  // callbacks in between, then pauses unless andPlay.
  void Goto(float time, bool andPlay = false) const { tween_detail::Goto(id_, time, andPlay); }
  // Seconds played, delay excluded; with includeLoops false, within the current loop.
  float Elapsed(bool includeLoops = true) const { return tween_detail::Elapsed(id_, includeLoops); }
  // Length without the delay; infinity for infinite loops; 0 for a dead handle.
  float Duration(bool includeLoops = true) const { return tween_detail::Duration(id_, includeLoops); }
  int CompletedLoops() const { return tween_detail::CompletedLoops(id_); }

  tween_detail::Id id() const { return id_; }
  explicit operator bool() const { return IsActive(); }

 protected:
  TweenOps() = default;
  explicit TweenOps(tween_detail::Id id) : id_(id) {}
  tween_detail::Id id_;

 private:
  template <class Fn, class... Args>
  Self Do(Fn fn, Args&&... args) const {
    fn(id_, std::forward<Args>(args)...);
    return static_cast<const Self&>(*this);
  }
  Self Hooked(tween_detail::Hook hook, std::function<void()> fn) const {
    tween_detail::SetHook(id_, hook, std::move(fn));
    return static_cast<const Self&>(*this);
  }
};

class Tween : public TweenOps<Tween> {
 public:
  Tween() = default;
  explicit Tween(tween_detail::Id id) : TweenOps(id) {}
  friend bool operator==(const Tween& a, const Tween& b) { return a.id_ == b.id_; }
};

// A timeline of tweens, intervals and callbacks. Build it before it first
// advances; once it has started, or has itself been added to a sequence, adding
// to it is an error and is ignored. A tween added to a sequence is driven by it:
// control it through the sequence (its own Kill/Pause/... are ignored).
// Callbacks at a time fire exactly once per loop, in time order, however large
// the frame step; in a yoyo sequence's backward loops they fire in reverse order.
class Sequence : public TweenOps<Sequence> {
 public:
  Sequence() = default;
  explicit Sequence(tween_detail::Id id) : TweenOps(id) {}
  operator Tween() const { return Tween(id_); }
  friend bool operator==(const Sequence& a, const Sequence& b) { return a.id_ == b.id_; }

  // At the current end of the sequence.
  Sequence Append(Tween tween) const;
  // At `atTime` seconds from the sequence start; the sequence grows to fit.
  Sequence Insert(float atTime, Tween tween) const;
  // At the same start as the last tween or interval added (0 if none).
  Sequence Join(Tween tween) const;
  Sequence AppendInterval(float seconds) const;
  // Moves everything added so far later by `seconds`.
  Sequence PrependInterval(float seconds) const;
  Sequence AppendCallback(std::function<void()> fn) const;
  Sequence InsertCallback(float atTime, std::function<void()> fn) const;
};

// The registry of running tweens and its place in the frame loop (step 6).
class Tweens {
 public:
  // Clears every tween and registers the tween step with the current World. Call
  // after World::Reset() (which forgets phase handlers). Creating a tween also
  // registers it if needed. Refused (with an error) from inside the tween step.
  static void Install();
  // Drops every tween silently (no callbacks). A World reset does this too.
  static void Reset();
  // Kill every top-level tween whose target is exactly this object/component;
  // returns how many.
  static int Kill(const Object* target, bool complete = false);
  static int Kill(const Component* target, bool complete = false);
  template <class T>
  static int Kill(const Ref<T>& target, bool complete = false) {
    return Kill(target.get(), complete);
  }
  static int KillById(int tag, bool complete = false);
  static int KillAll(bool complete = false);
  // Top-level tweens and sequences alive (created and not yet killed).
  static int ActiveCount();
  static bool IsTweening(const Object* target);
  static bool IsTweening(const Component* target);

 private:
  static int KillMatching(const void* key, bool byKey, int tag, bool complete);
};

}  // namespace eng
