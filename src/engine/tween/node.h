// Internal: the pooled tween record, the registry that owns it, and the timeline entry points.
#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <variant>
#include <vector>

#include "engine/color.h"
#include "engine/tween/tween.h"

namespace eng::tween_detail {

inline constexpr uint32_t kNoSlot = 0xffffffffu;
// Float frame deltas summed in double land a hair short of round times
// (15 x 1/60 s); anything this close to a boundary counts as on it.
inline constexpr double kEps = 1e-6;

enum class Kind : uint8_t { Value, Punch, Shake, Sequence };
// The transform property a Value/Punch/Shake tween drives, or Access for get/set.
enum class Prop : uint8_t {
  Access,
  LocalPos,
  LocalX,
  LocalY,
  LocalXY,
  WorldPos,
  WorldX,
  WorldY,
  WorldXY,
  Anchored,
  AnchoredX,
  AnchoredY,
  Scale,
  ScaleX,
  ScaleY,
  RotZ,
};

template <class T>
struct Access {
  std::function<T()> get;  // empty: the start value is fixed (tw::Value)
  std::function<void(T)> set;
};
using Accessor = std::variant<std::monostate, Access<float>, Access<glm::vec2>, Access<glm::vec3>, Access<Color>>;

// A sequence entry: a child tween (slot) or a callback (child == kNoSlot). Kept
// sorted by start once the sequence starts; equal starts stay in insertion order.
struct Item {
  double start = 0;
  uint32_t child = kNoSlot;
  std::function<void()> call;
};

// Everything a recycled record must forget; Node keeps its vectors' capacity.
struct NodeFields {
  bool inUse = false;
  bool killed = false;
  Kind kind = Kind::Value;
  Prop prop = Prop::Access;
  uint32_t parent = kNoSlot;

  // What is animated (never changed by the caller) and what the caller tied it to.
  Object* object = nullptr;
  std::shared_ptr<LifeToken> guard;
  std::shared_ptr<LifeToken> targetLife;
  const void* targetKey = nullptr;
  int tag = 0;
  bool hasTag = false;

  double duration = 0;  // one loop; a sequence's is its content's length
  double delay = 0;
  int loops = 1;  // -1: forever
  LoopType loopType = LoopType::Restart;
  Ease ease = kDefaultEase;
  float overshoot = kBackOvershoot;
  bool realTime = false;
  bool autoKill = true;
  bool relative = false;
  bool paused = false;
  uint32_t epoch = 0;  // bumped by every jump (step, Goto, Restart...) to spot re-entry

  double pos = 0;  // on [0, delay + duration * loops]
  bool started = false;
  bool complete = false;
  long long completedLoops = 0;

  // Hot per-step data first; the callbacks and accessor follow.
  glm::vec4 from{0.f}, to{0.f}, change{0.f};
  bool alphaOnly = false;

  // Punch: strength = punch, amount = elasticity. Shake: strength, amount = randomness.
  glm::vec3 strength{0.f};
  int vibrato = 10;
  float amount = 0;

  std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;
  Accessor access;

  // Sequence state: where the inner timeline is in the current loop, and how many
  // of its callbacks have fired in this loop.
  double lastInsert = 0;
  double inner = 0;
  uint32_t cursor = 0;
};

struct Node : NodeFields {
  uint32_t slot = 0;
  uint32_t gen = 1;
  std::vector<Item> items;
  std::vector<uint32_t> callbacks;  // indices into items of the callbacks, in firing order
  std::vector<glm::vec3> points;    // shake waypoints
};

struct Registry {
  std::vector<std::unique_ptr<Node>> nodes;
  std::vector<uint32_t> free;
  std::vector<uint32_t> active;   // top-level tweens that advance each step
  std::vector<uint32_t> pending;  // created since the last step began
  std::vector<uint32_t> dying;    // killed, released when nothing is running
  int busy = 0;                   // >0 while tween code (and its callbacks) runs
  bool stepping = false;
  bool sweeping = false;
  bool installed = false;
  uint64_t installGen = 0;
};

Registry& R();
inline Node* At(uint32_t slot) { return R().nodes[slot].get(); }
// The live node for a handle, or null. Top-level tweens whose target has died are
// killed (silently) here, so no handle ever reaches a dead target.
Node* Find(Id id);
Id IdOf(const Node* n);
// A fresh, playing top-level record; installs the tween step if needed.
Node* Create(Kind kind);
Tween Handle(Node* n);

bool TargetsAlive(const Node& n);
// Targets of n and of everything nested in it.
bool TreeAlive(const Node& n);
// Kills n and everything nested in it; fireKill runs OnKill handlers.
void KillNode(Node* n, bool fireKill);
// Releases dead records once no tween code is on the stack.
void SweepIfIdle();

// RAII marker for "tween code is running": releases wait until it is gone.
struct Busy {
  Busy() { ++R().busy; }
  ~Busy() {
    --R().busy;
    SweepIfIdle();
  }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;
};

// Length of one loop and of the whole tween (delay included; infinity when endless).
double LoopLength(const Node& n);
long long LoopCount(const Node& n);  // -1: forever
double Span(const Node& n);
// Moves a top-level tween to `to` on its timeline, applying values and firing what
// it passes (quiet: only OnStart and OnComplete). False if it died or a callback
// jumped it elsewhere; the caller then leaves it as it is.
bool SeekRoot(Node* root, double to, bool quiet);
// Back to position 0 with the start values applied; no callbacks.
void Rewind(Node* n);
// Finishes a top-level tween (an endless one at the end of its current loop).
void CompleteNode(Node* n);
// Runs a handler stored in the node outside any timeline walk (OnKill).
void FireHook(Node* n, std::function<void()> NodeFields::*slot);
// Runs a user callback, logging (not propagating) what it throws.
void Call(const std::function<void()>& fn);
void MarkListsDirty();

// Kind hooks: record the start values / write the value for loop k at linear fraction f.
void CaptureStart(Node* n);
void Apply(Node* n, long long k, double f);
void CaptureProp(Node* n);
void ApplyProp(Node* n, const glm::vec4& v);
void CaptureAccess(Node* n);
void ApplyAccess(Node* n, const glm::vec4& v);
// A top-level record driving `prop` of `object`, targeting it; null (logged) for a null object.
Node* MakeObjectTween(Object* object, Kind kind, Prop prop, float duration, const char* what);
glm::vec4 PunchOffset(const Node& n, double f);
glm::vec4 ShakeOffset(const Node& n, double f);

// A duration/delay/interval made safe: negative or not finite is logged and becomes 0.
float SafeSeconds(float seconds, const char* what);

}  // namespace eng::tween_detail
