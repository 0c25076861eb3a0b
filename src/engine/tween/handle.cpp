// Handle calls: options and controls, no-ops on dead handles.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/log.h"
#include "engine/tween/node.h"

namespace eng::tween_detail {

namespace {

// Climbs by slot to the top-level tween, the one that holds the pause state and position the step
// advances.
Node* RootOf(Node* n) {
  while (n->parent != kNoSlot) n = At(n->parent);
  return n;
}

// Controls act on whole timelines; a nested tween is driven by its sequence.
Node* FindRoot(Id id, const char* what) {
  // A dead handle gives null without a log entry; only a live nested tween is reported.
  Node* n = Find(id);
  if (n && n->parent != kNoSlot) {
    Log::Error(std::string("tween: ") + what + " on a tween inside a sequence is ignored; control the sequence");
    return nullptr;
  }
  return n;
}

// Timing may change only while the tween has not started and is not nested.
Node* FindUnstarted(Id id, const char* what) {
  Node* n = Find(id);
  if (!n) return nullptr;
  if (n->parent != kNoSlot || n->started) {
    Log::Error(std::string("tween: ") + what + " after the tween started or joined a sequence is ignored");
    return nullptr;
  }
  return n;
}

// The step skips completed tweens, so one finished through a handle has to be auto-killed here or
// it would stay in the registry.
void KillIfDone(Node* n) {
  if (!n->killed && n->complete && n->autoKill) KillNode(n, true);
}

}  // namespace

bool IsActive(Id id) { return Find(id) != nullptr; }

bool IsPlaying(Id id) {
  Node* n = Find(id);
  if (!n) return false;
  Node* root = RootOf(n);
  // Pausing is read from the root, but completion from both: a child that has finished isn't
  // playing while its sequence runs on.
  return !root->paused && !root->complete && !n->complete;
}

bool IsComplete(Id id) {
  Node* n = Find(id);
  return n && n->complete;
}

void SetDelay(Id id, float seconds) {
  if (Node* n = FindUnstarted(id, "SetDelay")) n->delay = SafeSeconds(seconds, "delay");
}

void SetEase(Id id, Ease ease, float overshoot) {
  Node* n = Find(id);
  if (!n) return;
  // An ease cast from an arbitrary integer is caught here, before it is stored.
  if (static_cast<int>(ease) < 0 || static_cast<int>(ease) >= kEaseCount) {
    Log::Error("tween: unknown ease; using the default");
    ease = kDefaultEase;
  }
  n->ease = ease;
  n->overshoot = std::isfinite(overshoot) ? overshoot : kBackOvershoot;
}

void SetLoops(Id id, int count, LoopType type) {
  Node* n = Find(id);
  if (!n) return;
  if (n->parent != kNoSlot) {
    Log::Error("tween: SetLoops on a tween inside a sequence is ignored");
    return;
  }
  // Both 0 and -3 end up as a single loop; only -1 means endless.
  if (count == 0 || count < -1) {
    Log::Error("tween: loop count must be -1 (forever) or >= 1; using 1");
    count = 1;
  }
  n->loops = count;
  n->loopType = type;
}

void SetUpdate(Id id, bool realTime) {
  // The step reads this flag from top-level tweens only, so a nested tween runs on its sequence's
  // clock.
  if (Node* n = Find(id)) n->realTime = realTime;
}

void SetTarget(Id id, TweenTarget target) {
  Node* n = Find(id);
  if (!n) return;
  // The key is what Tweens::Kill and IsTweening compare; the life token lets the tween be dropped
  // silently once the target dies. The animated object has its own guard, which stays in place.
  n->targetKey = target.key;
  n->targetLife = std::move(target.life);
}

void SetId(Id id, int tag) {
  if (Node* n = Find(id)) {
    n->tag = tag;
    // A separate flag lets 0 be a usable tag: KillById(0) skips tweens that were never tagged.
    n->hasTag = true;
  }
}

void SetAutoKill(Id id, bool autoKill) {
  if (Node* n = Find(id)) n->autoKill = autoKill;
}

void SetRelative(Id id, bool relative) {
  if (Node* n = FindUnstarted(id, "SetRelative")) n->relative = relative;
}

void SetHook(Id id, Hook hook, std::function<void()> fn) {
  Node* n = Find(id);
  if (!n) return;
  switch (hook) {
    // Setting a hook replaces the handler stored before it.
    case Hook::Start:
      n->onStart = std::move(fn);
      break;
    case Hook::Update:
      n->onUpdate = std::move(fn);
      break;
    case Hook::StepComplete:
      n->onStepComplete = std::move(fn);
      break;
    case Hook::Complete:
      n->onComplete = std::move(fn);
      break;
    case Hook::Kill:
      n->onKill = std::move(fn);
      break;
  }
}

void Kill(Id id, bool complete) {
  Node* n = FindRoot(id, "Kill");
  if (!n) return;
  // Completing runs user callbacks that may kill this tween. Busy delays the release of its
  // record, so `n` can still be read afterwards.
  Busy busy;
  if (complete) CompleteNode(n);
  if (!n->killed) KillNode(n, true);
}

void Pause(Id id) {
  if (Node* n = FindRoot(id, "Pause")) n->paused = true;
}

void Play(Id id) {
  if (Node* n = FindRoot(id, "Play")) n->paused = false;
}

void Restart(Id id, bool includeDelay) {
  Node* n = FindRoot(id, "Restart");
  if (!n) return;
  Busy busy;
  // Tells a walk already under way, such as one whose callback called Restart, that the tween has
  // been moved.
  ++n->epoch;
  Rewind(n);
  // With a delay of 2 s, position 2 is where the first loop begins, so the next step animates at
  // once.
  if (!includeDelay) n->pos = n->delay;
  n->paused = false;
}

void Complete(Id id) {
  Node* n = FindRoot(id, "Complete");
  if (!n) return;
  Busy busy;
  CompleteNode(n);
  KillIfDone(n);
}

void Goto(Id id, float time, bool andPlay) {
  Node* n = FindRoot(id, "Goto");
  if (!n) return;
  Busy busy;
  // `time` counts from the end of the delay: with a delay of 0.5, Goto 1 seeks to 1.5. Negative or
  // non-finite times become 0.
  SeekRoot(n, n->delay + std::max(0.0, std::isfinite(time) ? double(time) : 0.0), true);
  // A callback during the seek may have killed the tween; its pause state no longer matters then.
  if (n->killed) return;
  n->paused = !andPlay;
  KillIfDone(n);
}

float Elapsed(Id id, bool includeLoops) {
  Node* n = Find(id);
  if (!n) return 0.f;
  // Still negative during the delay, hence the floor at 0.
  const double q = std::max(n->pos - n->delay, 0.0);
  if (includeLoops) return static_cast<float>(q);
  // At the end the subtraction below would give 0 rather than a full loop.
  if (n->complete) return static_cast<float>(n->duration);
  // With duration 2, delay 1, position 6 and two loops done, 5 - 4 leaves 1 s into the third loop.
  return static_cast<float>(std::max(q - static_cast<double>(n->completedLoops) * n->duration, 0.0));
}

float Duration(Id id, bool includeLoops) {
  Node* n = Find(id);
  if (!n) return 0.f;
  if (!includeLoops) return static_cast<float>(n->duration);
  const long long loops = LoopCount(*n);
  return loops < 0 ? std::numeric_limits<float>::infinity()
                   : static_cast<float>(n->duration * static_cast<double>(loops));
}

int CompletedLoops(Id id) {
  Node* n = Find(id);
  // The counter is wider than the result, so an endless tween's count saturates instead of
  // wrapping.
  return n ? static_cast<int>(std::min<long long>(n->completedLoops, std::numeric_limits<int>::max())) : 0;
}

}  // namespace eng::tween_detail
