// The world: object roots, the component registry, routines and the frame loop.
#include "engine/engine.h"

#include <algorithm>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/pacing.h"
#include "engine/ports/background.h"
#include "engine/ports/network.h"
#include "engine/scene.h"
#include "engine/time.h"

namespace eng {

namespace {
// Keeps a single world, made on first use, and drives it one frame at a time through Step.
// Components sit as raw pointers in components_, with running_ as a parallel array of flags that
// decides which of them the start and update passes visit. Destroying an object nulls its entries,
// and CompactComponents closes the gaps later in Step, so indexes hold while a pass is running.
// Routines are tied to their owner by a life token; Step runs them once between the updates and
// once after rendering, and the same function frees those that have ended.
std::unique_ptr<World>& Instance() {
  static std::unique_ptr<World> world;
  return world;
}
}  // namespace

namespace detail {
double CurrentScaledTime() { return Time::timeExact(); }
double CurrentRealTime() { return Time::realtimeExact(); }
long long CurrentFrame() { return Time::frameCount(); }
}  // namespace detail

// Real time takes the raw delta and game time the scaled one: at a time scale of 0.5, a delta of
// 0.02 adds 0.02 to real_ and 0.01 to scaled_.
void Time::BeginFrame(double realDelta) {
  delta_ = realDelta;
  real_ += realDelta;
  scaled_ += realDelta * timeScale_;
  ++frame_;
}

void Time::Reset() {
  delta_ = scaled_ = real_ = 0;
  timeScale_ = 1.f;
  frame_ = 0;
  targetFrameRate_ = 60;
}

World& World::Get() {
  auto& w = Instance();
  if (!w) w.reset(new World());
  return *w;
}

void World::Reset() {
  auto& w = Instance();
  if (w) {
    w->Quit();
    // Tear the tree down root by root; hooks may still reach World::Get().
    while (!w->roots_.empty()) w->DestroyNow(w->roots_.back().get());
    // The list is emptied after this loop because the old world's destructor, run by the reset
    // below, would otherwise destroy the same handles again.
    for (auto& r : w->routines_) r.handle.destroy();
    w->routines_.clear();
  }
  w.reset(new World());
  Time::Reset();
  SceneManager::Reset();
  Input::Reset();
}

// Routines still waiting when the world goes (at exit) own coroutine frames: free them.
World::~World() {
  for (auto& r : routines_)
    if (r.handle) r.handle.destroy();
  routines_.clear();
}

void World::SetPhaseHandler(Phase phase, std::function<void()> handler) {
  phases_[static_cast<int>(phase)] = std::move(handler);
}

void World::AddRoot(std::unique_ptr<Object> object) { roots_.push_back(std::move(object)); }

// Passes ownership to the caller, or returns null when the object is not a root. Dropping the
// result deletes the object, which is how DestroyNow frees a root.
std::unique_ptr<Object> World::TakeRoot(Object* object) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [object](auto& r) { return r.get() == object; });
  if (it == roots_.end()) return nullptr;
  auto owned = std::move(*it);
  roots_.erase(it);
  return owned;
}

// Looks at the roots alone, not their children, and includes inactive ones; among equal names the
// earliest root wins.
Object* World::FindObject(std::string_view name) const {
  for (auto& r : roots_)
    if (r->name() == name) return r.get();
  return nullptr;
}

void World::RegisterComponent(Component* component) {
  component->registryIndex_ = components_.size();
  components_.push_back(component);
  running_.push_back(0);
}

// The slot must still hold this component, because Tear nulls slots and compaction moves others
// into them. The flags are rebuilt from started_, so a started component that is enabled again
// gets 1 | 2 = 3 and does not receive a second Start().
void World::SetRunning(Component* component, bool running) {
  const size_t i = component->registryIndex_;
  if (i < components_.size() && components_[i] == component)
    running_[i] = static_cast<uint8_t>((running ? kRunning : 0) | (component->started_ ? kStarted : 0));
}

namespace {

// Where exceptions exist, a routine that threw is logged and ends; without them (the browser
// build) a throw aborts before it gets here.
void LogRoutineError(const std::exception_ptr& error) {
#if __cpp_exceptions
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    Log::Error(std::string("routine failed: ") + e.what());
  } catch (...) {
    Log::Error("routine failed");
  }
#else
  (void)error;
  Log::Error("routine failed");
#endif
}

}  // namespace

void World::QueueDestroy(Object* object) { destroyQueue_.push_back(object->ref()); }

void World::AddRoutine(Component* owner, Routine::Handle handle) {
  auto state = handle.promise().state;
  state->frame = Time::frameCount();
  routines_.push_back({handle, state, owner->token(), owner->object()});
  // Runs at once up to its first wait, as callers expect.
  size_t index = routines_.size() - 1;
  handle.resume();
  if (state->error) LogRoutineError(state->error);
  (void)index;
}

// Marks and does not destroy, since the caller may itself be running inside one of these routines.
// The coroutine frames are freed at the end of RunRoutines.
void World::StopRoutinesOf(Component* component) {
  for (auto& r : routines_)
    if (r.owner == component->token()) r.state->stopped = true;
}

void World::StopRoutinesUnder(Object* object) {
  for (auto& r : routines_) {
    // Must come before the walk: ownerObject is a raw pointer and may dangle once its owner is
    // dead.
    if (!r.owner->alive) continue;
    for (Object* o = r.ownerObject; o; o = o->parent())
      if (o == object) {
        r.state->stopped = true;
        break;
      }
  }
}

void World::RunRoutines(bool endOfFrame) {
  const long long frame = Time::frameCount();
  const double now = Time::timeExact(), real = Time::realtimeExact();
  // Index loop: routines started while resuming are appended and wait for a later frame. The
  // end-of-frame pass stops at the routines it began with, so one that starts another waiting for
  // the end of the frame hands it the next frame's end instead of looping here forever.
  const size_t count = routines_.size();
  for (size_t i = 0; i < routines_.size(); ++i) {
    if (endOfFrame && i >= count) break;
    ActiveRoutine r = routines_[i];
    RoutineState& s = *r.state;
    if (s.done || s.stopped || !r.owner->alive) continue;
    bool due = false;
    switch (s.wait) {
      case RoutineState::Wait::NextFrame:
        due = !endOfFrame && s.frame < frame;
        break;
      case RoutineState::Wait::EndOfFrame:
        due = endOfFrame;
        break;
      case RoutineState::Wait::ScaledSeconds:
        due = !endOfFrame && s.frame < frame && now >= s.until - 1e-9;
        break;
      case RoutineState::Wait::RealSeconds:
        due = !endOfFrame && s.frame < frame && real >= s.until - 1e-9;
        break;
      case RoutineState::Wait::Until:
        due = !endOfFrame && s.frame < frame && s.predicate && s.predicate();
        break;
      case RoutineState::Wait::None:
        due = false;
        break;
    }
    if (!due) continue;
    s.wait = RoutineState::Wait::None;
    r.handle.resume();
    if (s.error) {
      LogRoutineError(s.error);
      s.error = nullptr;
    }
  }
  // Drop finished, stopped and orphaned routines.
  auto dead = [](const ActiveRoutine& r) { return r.state->done || r.state->stopped || !r.owner->alive; };
  for (auto& r : routines_)
    if (dead(r)) {
      r.handle.destroy();
      r.handle = nullptr;
    }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& r) { return !r.handle; }),
                  routines_.end());
}

// Measures each timed wait against its own clock: until = 12.5 with now = 12.0 reports 0.5.
void World::ReportPacing() const {
  const double now = Time::timeExact(), real = Time::realtimeExact();
  for (const ActiveRoutine& r : routines_) {
    const RoutineState& s = *r.state;
    if (s.done || s.stopped || !r.owner->alive) continue;
    switch (s.wait) {
      case RoutineState::Wait::NextFrame:
        Pacing::Animating();
        break;
      case RoutineState::Wait::ScaledSeconds:
        Pacing::DueIn(s.until - now);
        break;
      case RoutineState::Wait::RealSeconds:
        Pacing::DueIn(s.until - real);
        break;
      default:  // conditions are polled at the calm rate; the end of the frame is this frame's
        break;
    }
  }
}

// `want` is the flags an entry must have: kRunning for the starts, both for the updates. The
// flags follow every enable and activation hook, so the component itself is not read to ask.
template <class Fn>
void World::ForEachActive(uint8_t want, Fn&& fn) {
  // The size is read again on each turn because fn may add components. The flags must match
  // exactly: with kRunning wanted, an entry holding 3 has already started and is skipped. Nulled
  // entries have flags 0 and drop out the same way.
  for (size_t i = 0; i < components_.size(); ++i) {
    if (running_[i] != want) continue;
    Component* c = components_[i];
    if (!c) continue;
    fn(i, *c);
  }
}

void World::RunStarts() {
  ForEachActive(kRunning, [this](size_t i, Component& c) {
    if (!c.started_) {
      // Set before Start() runs, so a SetRunning call made from inside Start() keeps the kStarted
      // flag.
      c.started_ = true;
      running_[i] |= kStarted;  // by index: Start may add components and move the flags
      c.Start();
    }
  });
}

// Hooks first (the whole subtree), then the memory goes.
void World::Tear(Object* object) {
  if (object->activeInHierarchy_)
    for (auto& c : object->components_) c->DeactivateHooks();
  for (size_t i = 0; i < object->components_.size(); ++i) object->components_[i]->OnDestroy();
  // Children go while this object's tokens are still alive, so their hooks see a living parent.
  for (size_t i = 0; i < object->children_.size(); ++i) Tear(object->children_[i].get());
  object->token_->alive = false;
  for (auto& c : object->components_) {
    c->token_->alive = false;
    if (c->registryIndex_ < components_.size() && components_[c->registryIndex_] == c.get()) {
      // Nulled, not erased: a hook may destroy objects in the middle of a pass over components_,
      // and shifting the later entries down would make that pass skip one.
      components_[c->registryIndex_] = nullptr;
      running_[c->registryIndex_] = 0;
      needsCompact_ = true;
    }
  }
}

void World::DestroyNow(Object* object) {
  if (!object || !object->token_->alive) return;
  Tear(object);
  if (Object* p = object->parent_) {
    auto& siblings = p->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [object](auto& c) { return c.get() == object; });
    if (it != siblings.end()) {
      // Moved out before the erase, so the object is deleted at the end of this scope, when the
      // sibling list is already consistent.
      auto owned = std::move(*it);
      siblings.erase(it);
    }
  } else {
    auto owned = TakeRoot(object);
  }
}

void World::DestroyAllNonPersistent() {
  // Gathered first, because DestroyNow erases from roots_ and would invalidate a loop over it.
  std::vector<Object*> doomed;
  for (auto& r : roots_)
    if (!r->persistent_) doomed.push_back(r.get());
  for (Object* o : doomed) DestroyNow(o);
}

void World::RunDeferredDestroys() {
  // Objects queued by destroy hooks are handled in this same pass, as the size is read again. An
  // object queued twice, or already gone with its parent, reads as null the second time.
  for (size_t i = 0; i < destroyQueue_.size(); ++i)
    if (Object* o = destroyQueue_[i].get()) DestroyNow(o);
  destroyQueue_.clear();
}

// Keeps the creation order: [A, null, C] becomes [A, C], and C's registryIndex_ goes from 2 to 1.
// It must run between passes, since it changes the indexes they walk by.
void World::CompactComponents() {
  if (!needsCompact_) return;
  size_t kept = 0;
  for (size_t i = 0; i < components_.size(); ++i)
    if (components_[i]) {
      components_[kept] = components_[i];
      running_[kept] = running_[i];
      components_[kept]->registryIndex_ = kept;
      ++kept;
    }
  components_.resize(kept);
  running_.resize(kept);
  needsCompact_ = false;
}

void World::NotifyPause(bool paused) {
  notices_.push_back([paused](Component& c) { c.OnApplicationPause(paused); });
}

void World::NotifyFocus(bool focused) {
  notices_.push_back([focused](Component& c) { c.OnApplicationFocus(focused); });
}

void World::Quit() {
  for (size_t i = 0; i < components_.size(); ++i)
    if (Component* c = components_[i]) c->OnApplicationQuit();
}

void World::Step(double realDelta) {
  SceneManager::ApplyPending();
  Time::BeginFrame(realDelta);

  Input::BeginFrame();
  if (auto& input = phases_[static_cast<int>(Phase::Input)]) input();
  auto notices = std::move(notices_);
  notices_.clear();
  for (auto& notice : notices)
    for (size_t i = 0; i < components_.size(); ++i)
      if (Component* c = components_[i]) notice(*c);
  // Finished background work and network answers are handed over here, on the main thread.
  BackgroundWork::Get().Deliver();
  if (auto due = BackgroundWork::Get().nextDueIn()) Pacing::DueIn(*due);
  Network::Get().Deliver();

  RunStarts();
  ForEachActive(kRunning | kStarted, [](size_t, Component& c) {
    if (c.started_) c.Update();
  });
  RunRoutines(false);
  if (auto& physics = phases_[static_cast<int>(Phase::Physics)]) physics();
  if (auto& tweens = phases_[static_cast<int>(Phase::Tweens)]) tweens();
  ForEachActive(kRunning | kStarted, [](size_t, Component& c) {
    if (c.started_) c.LateUpdate();
  });
  RunDeferredDestroys();
  CompactComponents();
  if (auto& render = phases_[static_cast<int>(Phase::Render)]) render();
  RunRoutines(true);
}

}  // namespace eng
