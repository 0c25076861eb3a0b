// The tween registry: the record pool, the tween step, installation and killing.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/pacing.h"
#include "engine/time.h"
#include "engine/tween/node.h"

namespace eng::tween_detail {

namespace {

bool listsDirty = false;

void MarkDead(Node* n) {
  n->killed = true;
  if (++n->gen == 0) n->gen = 1;
  R().dying.push_back(n->slot);
  listsDirty = true;
  for (const Item& it : n->items)
    if (it.child != kNoSlot) MarkDead(At(it.child));
}

void FireKills(Node* n) {
  FireHook(n, &NodeFields::onKill);
  for (const Item& it : n->items)
    if (it.child != kNoSlot) FireKills(At(it.child));
}

void Release(Node* n) {
  // gen was bumped at death, so no handle reaches this record while it is cleared.
  static_cast<NodeFields&>(*n) = NodeFields{};
  n->items.clear();
  n->callbacks.clear();
  n->points.clear();
  R().free.push_back(n->slot);
}

}  // namespace

// Finite tweens under way keep frames coming; one still in its delay only needs a wake-up when
// the delay ends, and a sequence between its entries (a delayed call) when the next one begins;
// endless loops (pulses) are left to the calm rate.
void ReportPacing() {
  Registry& r = R();
  auto look = [](uint32_t s) {
    const Node* n = At(s);
    if (!n->inUse || n->killed || n->parent != kNoSlot || n->paused || n->complete) return;
    if (LoopCount(*n) < 0) return;
    if (n->pos < n->delay) {
      Pacing::DueIn(n->delay - n->pos);
      return;
    }
    const bool backwards = n->loopType == LoopType::Yoyo && n->completedLoops % 2 == 1;
    if (n->kind != Kind::Sequence || backwards) {
      Pacing::Animating();
      return;
    }
    double next = n->duration - n->inner;  // its end
    for (const Item& it : n->items) {
      if (it.child != kNoSlot && it.start <= n->inner + 1e-9 && n->inner < it.start + Span(*At(it.child))) {
        Pacing::Animating();
        return;
      }
      if (it.start > n->inner) next = std::min(next, it.start - n->inner);
    }
    Pacing::DueIn(next);
  };
  for (uint32_t s : r.active) look(s);
  for (uint32_t s : r.pending) look(s);
}

namespace {

void StepAll() {
  Registry& r = R();
  if (r.stepping) return;
  r.stepping = true;
  {
    Busy busy;
    // Tweens created since the last step join now; those created from here on wait a frame.
    for (uint32_t s : r.pending) {
      Node* n = At(s);
      if (n->inUse && !n->killed && n->parent == kNoSlot) r.active.push_back(s);
    }
    r.pending.clear();
    const double scaled = Time::deltaTime(), real = Time::unscaledDeltaTime();
    const size_t count = r.active.size();
    for (size_t i = 0; i < count; ++i) {
      Node* n = At(r.active[i]);
      if (n->killed || n->parent != kNoSlot || n->paused || n->complete) continue;
      // A sequence cannot finish once any tween in it has lost its target.
      if (!TreeAlive(*n)) {
        KillNode(n, false);
        continue;
      }
      const double dt = n->realTime ? real : scaled;
      if (!(dt > 0)) continue;
      SeekRoot(n, n->pos + dt, false);
      if (!n->killed && n->complete && n->autoKill) KillNode(n, true);
    }
  }
  r.stepping = false;
  SweepIfIdle();
}

struct HandlerGuard {
  explicit HandlerGuard(uint64_t g) : gen(g) {}
  HandlerGuard(const HandlerGuard&) = delete;
  HandlerGuard& operator=(const HandlerGuard&) = delete;
  // The World dropped our handler (World::Reset, or someone replaced it): the
  // tweens of that world go with it.
  ~HandlerGuard() {
    Registry& r = R();
    if (r.installed && gen == r.installGen) {
      r.installed = false;
      Tweens::Reset();
    }
  }
  uint64_t gen;
};

void Register() {
  Registry& r = R();
  r.installed = true;
  auto guard = std::make_shared<HandlerGuard>(++r.installGen);
  World::Get().SetPhaseHandler(Phase::Tweens, [guard] { StepAll(); });
}

void CompleteAndKill(Node* n, bool complete);

}  // namespace

Registry& R() {
  // Immortal on purpose: the World (and our handler with it) may go at exit,
  // after a static registry would already have been destroyed.
  static Registry* const registry = new Registry;
  return *registry;
}

Id IdOf(const Node* n) { return n ? Id{n->slot, n->gen} : Id{}; }

Tween Handle(Node* n) { return Tween(IdOf(n)); }

bool TargetsAlive(const Node& n) { return (!n.guard || n.guard->alive) && (!n.targetLife || n.targetLife->alive); }

bool TreeAlive(const Node& n) {
  if (!TargetsAlive(n)) return false;
  for (const Item& it : n.items)
    if (it.child != kNoSlot && !TreeAlive(*At(it.child))) return false;
  return true;
}

Node* Find(Id id) {
  Registry& r = R();
  if (id.gen == 0 || id.slot >= r.nodes.size()) return nullptr;
  Node* n = At(id.slot);
  if (!n->inUse || n->killed || n->gen != id.gen) return nullptr;
  Node* root = n;
  while (root->parent != kNoSlot) root = At(root->parent);
  if (!TreeAlive(*root)) {
    KillNode(root, false);
    return nullptr;
  }
  return n;
}

Node* Create(Kind kind) {
  Registry& r = R();
  if (!r.installed) Register();
  uint32_t slot;
  if (!r.free.empty()) {
    slot = r.free.back();
    r.free.pop_back();
  } else {
    slot = static_cast<uint32_t>(r.nodes.size());
    r.nodes.push_back(std::make_unique<Node>());
    r.nodes.back()->slot = slot;
  }
  Node* n = At(slot);
  n->inUse = true;
  n->kind = kind;
  r.pending.push_back(slot);
  return n;
}

void KillNode(Node* n, bool fireKill) {
  if (n->killed) return;
  Busy busy;
  MarkDead(n);
  if (fireKill) FireKills(n);
}

void SweepIfIdle() {
  Registry& r = R();
  if (r.busy > 0 || r.sweeping || !listsDirty) return;
  r.sweeping = true;
  listsDirty = false;
  auto gone = [](uint32_t s) {
    const Node* n = At(s);
    return n->killed || n->parent != kNoSlot;
  };
  std::erase_if(r.active, gone);
  std::erase_if(r.pending, gone);
  // Index loop: clearing a record runs user destructors, which may kill more.
  for (size_t i = 0; i < r.dying.size(); ++i) Release(At(r.dying[i]));
  r.dying.clear();
  r.sweeping = false;
}

void MarkListsDirty() { listsDirty = true; }

float SafeSeconds(float seconds, const char* what) {
  if (seconds >= 0.f && std::isfinite(seconds)) return seconds;
  Log::Error(std::string("tween: ") + what + " must be a finite number of seconds >= 0; using 0");
  return 0.f;
}

namespace {

void CompleteAndKill(Node* n, bool complete) {
  Busy busy;
  if (complete) CompleteNode(n);
  if (!n->killed) KillNode(n, true);
}

template <class Match>
int KillWhere(Match match, bool complete) {
  Registry& r = R();
  Busy busy;
  // Creation order, so completions apply in the order the tweens were made.
  std::vector<uint32_t> hits;
  for (const auto* list : {&r.active, &r.pending})
    for (uint32_t s : *list) {
      Node* n = At(s);
      if (n->inUse && !n->killed && n->parent == kNoSlot && TargetsAlive(*n) && match(*n)) hits.push_back(s);
    }
  int killed = 0;
  for (uint32_t s : hits) {
    Node* n = At(s);
    if (n->killed) continue;  // an earlier kill's callbacks got to it
    CompleteAndKill(n, complete);
    ++killed;
  }
  return killed;
}

}  // namespace

}  // namespace eng::tween_detail

namespace eng {

using namespace tween_detail;

void Tweens::Install() {
  if (R().stepping) {
    Log::Error("Tweens::Install: refused inside the tween step");
    return;
  }
  Reset();
  Register();
}

void Tweens::Reset() {
  Busy busy;
  for (auto& owned : R().nodes) {
    Node* n = owned.get();
    if (n->inUse && !n->killed && n->parent == kNoSlot) KillNode(n, false);
  }
}

int Tweens::KillMatching(const void* key, bool byKey, int tag, bool complete) {
  if (byKey && !key) return 0;
  return KillWhere([&](const Node& n) { return byKey ? n.targetKey == key : (n.hasTag && n.tag == tag); }, complete);
}

int Tweens::Kill(const Object* target, bool complete) { return KillMatching(target, true, 0, complete); }
int Tweens::Kill(const Component* target, bool complete) { return KillMatching(target, true, 0, complete); }
int Tweens::KillById(int tag, bool complete) { return KillMatching(nullptr, false, tag, complete); }
int Tweens::KillAll(bool complete) {
  return KillWhere([](const Node&) { return true; }, complete);
}

int Tweens::ActiveCount() {
  int count = 0;
  for (auto& owned : R().nodes)
    if (owned->inUse && !owned->killed && owned->parent == kNoSlot && TargetsAlive(*owned)) ++count;
  return count;
}

static bool Tweening(const void* key) {
  if (!key) return false;
  for (auto& owned : R().nodes)
    if (owned->inUse && !owned->killed && owned->parent == kNoSlot && owned->targetKey == key && TargetsAlive(*owned))
      return true;
  return false;
}

bool Tweens::IsTweening(const Object* target) { return Tweening(target); }
bool Tweens::IsTweening(const Component* target) { return Tweening(target); }

}  // namespace eng
