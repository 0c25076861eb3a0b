// The world and its frame loop. The order of a frame is fixed, and tests rely on it:
//
//   0. a pending scene load is applied (old scene destroyed, new one built)
//   1. input events: queued pointer and key events are dispatched (UI event system),
//      then pause/focus/quit notices reach every component, then finished background work
//      and network answers are delivered (ports/background.h, ports/network.h)
//   2. first-frame starts: Start() of every component that has not started yet
//   3. updates: Update() of every active component, in tree order
//   4. routines due this frame (next frame, seconds elapsed, condition met)
//   5. physics: fixed steps for the game time passed, body transforms written back to
//      their objects, then begin-contact notices (physics2d.h)
//   6. tweens advance
//   7. late updates: LateUpdate()
//   8. deferred destroys: objects passed to Destroy() go, hooks first, refs read empty
//   9. render: the draw list is built and handed to the renderer
//  10. end-of-frame routines resume
//
// Components added during a frame get Start() in the next frame's step 2
// (or in this frame's, if added before step 2 ran).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"

namespace eng {

enum class Phase { Input, Physics, Tweens, Render };

class World {
 public:
  static World& Get();
  ~World();
  // Destroys everything (quit hooks first) and starts a fresh, empty world with a fresh clock.
  static void Reset();

  // Runs one frame of `realDelta` seconds in the order above.
  void Step(double realDelta);
  // Subsystems (event system, physics, tweens, renderer) plug into their fixed step here.
  void SetPhaseHandler(Phase phase, std::function<void()> handler);

  const std::vector<std::unique_ptr<Object>>& roots() const { return roots_; }
  Object* FindObject(std::string_view name) const;
  template <class T>
  T* FindComponent() const {
    for (auto& r : roots_)
      if (r->activeSelf())
        if (auto* t = r->GetComponentInChildren<T>()) return t;
    return nullptr;
  }

  // Application notices, delivered to every component in step 1 of the next frame.
  void NotifyPause(bool paused);
  void NotifyFocus(bool focused);
  // Runs OnApplicationQuit on every component now; the caller then stops stepping.
  void Quit();
  bool quitRequested() const { return quitRequested_; }
  // Tells Pacing what the routines wait for: the next frame (animating) or a time (due then).
  void ReportPacing() const;
  void RequestQuit() { quitRequested_ = true; }

  // Internal plumbing used by Object and Component.
  void AddRoot(std::unique_ptr<Object> object);
  std::unique_ptr<Object> TakeRoot(Object* object);
  void QueueDestroy(Object* object);
  void AddRoutine(Component* owner, Routine::Handle handle);
  void DestroyNow(Object* object);
  void DestroyAllNonPersistent();
  void RegisterComponent(Component* component);
  // Marks a registered component as active and enabled (its OnEnable has run) or not.
  void SetRunning(Component* component, bool running);
  void StopRoutinesOf(Component* component);
  void StopRoutinesUnder(Object* object);
  std::vector<std::unique_ptr<Object>>& MutableRoots() { return roots_; }
  size_t componentCount() const { return components_.size(); }

 private:
  World() = default;
  void RunStarts();
  void RunRoutines(bool endOfFrame);
  void RunDeferredDestroys();
  template <class Fn>
  void ForEachActive(uint8_t want, Fn&& fn);
  void CompactComponents();
  void Tear(Object* object);

  struct ActiveRoutine {
    Routine::Handle handle;
    std::shared_ptr<RoutineState> state;
    std::shared_ptr<LifeToken> owner;
    Object* ownerObject;
  };
  std::vector<std::unique_ptr<Object>> roots_;
  std::vector<Ref<Object>> destroyQueue_;
  std::vector<ActiveRoutine> routines_;
  // Every live component in creation order; destroyed entries are nulled and compacted.
  std::vector<Component*> components_;
  // Per entry of components_: whether it is active and enabled, and whether it has started,
  // so the per-frame passes skip the rest without touching them.
  enum : uint8_t { kRunning = 1, kStarted = 2 };
  std::vector<uint8_t> running_;
  bool needsCompact_ = false;
  std::vector<std::function<void(Component&)>> notices_;
  std::function<void()> phases_[4];
  bool quitRequested_ = false;
};

}  // namespace eng
