// The timeline walk: positions, delays, loops, sequence contents and callback order.
#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>
#include <limits>
#include <string>

#include "engine/log.h"
#include "engine/tween/node.h"

namespace eng::tween_detail {

namespace {

// Moves a tween, or a sequence with its nested children, to a given time. SeekRoot opens a walk
// with a new epoch and calls Seek, which captures start values once the delay is over, then
// applies a value or plays a sequence. For a sequence, SequenceForward takes one loop at a time,
// RunInner stops at each pending event, and RenderFwd or RenderBack calls Seek on the children. A
// false result means a callback or a dead target ended the walk, and each caller must return at
// once without touching more state.
constexpr double kInf = std::numeric_limits<double>::infinity();

// One walk from a top-level tween: if a callback kills it or jumps it (Goto,
// Restart, Complete on itself), the epoch moves and the walk stops where it is.
struct Ctx {
  Node* root;
  uint32_t epoch;
  // Silences sequence callbacks, onUpdate and onStepComplete. onStart and onComplete ignore it,
  // and CompleteNode relies on that to report the end.
  bool quiet;
};

bool Continue(const Ctx& ctx, Node* n) {
  if (ctx.root->killed || n->killed || ctx.root->epoch != ctx.epoch) return false;
  if (!TargetsAlive(*n) || !TargetsAlive(*ctx.root)) {
    KillNode(ctx.root, false);
    return false;
  }
  return true;
}

// The handler is moved out while it runs, so it may replace itself safely.
bool Fire(const Ctx& ctx, Node* n, std::function<void()> NodeFields::*slot) {
  // With no handler nothing ran that could kill or jump the tween, so the check in Continue is
  // skipped.
  if (!(n->*slot)) return true;
  FireHook(n, slot);
  return Continue(ctx, n);
}

// A sequence callback runs only while every tween in the walk can still finish.
bool FireItem(const Ctx& ctx, Node* n, const Item& it) {
  if (!TreeAlive(*ctx.root)) {
    KillNode(ctx.root, false);
    return false;
  }
  Call(it.call);
  return Continue(ctx, n);
}

bool Seek(Node* n, double to, const Ctx& ctx);

double NextFwd(const Node& n);

double NextBack(const Node& n) {
  // Backward loops use up callbacks from the end of the list: with 3 callbacks and cursor 1, the
  // next is index 1. Child events are not looked at, because children move backwards by a quiet
  // replay.
  const size_t count = n.callbacks.size();
  return n.cursor < count ? n.items[n.callbacks[count - 1 - n.cursor]].start : -kInf;
}

// The next position (in the child's own time) where something fires.
double NextEvent(const Node& c) {
  if (c.complete) return kInf;
  if (!c.started) return c.delay;
  const double loopEnd = c.delay + static_cast<double>(c.completedLoops + 1) * c.duration;
  // A plain tween is worth a stop only if someone listens to its loop end. With delay 1, duration
  // 2 and one loop done, that is at 1 + 2 * 2 = 5.
  if (c.kind != Kind::Sequence) return (c.onStepComplete || c.onComplete) ? loopEnd : kInf;
  const double loopStart = c.delay + static_cast<double>(c.completedLoops) * c.duration;
  const bool back = c.loopType == LoopType::Yoyo && (c.completedLoops & 1);
  // A backward loop meets a callback at mirrored time: one at 0.5 in a loop of length 2 comes 1.5
  // after the loop starts. With none left, NextBack's -kInf turns into +kInf and loopEnd wins.
  const double inner = back ? loopStart + (c.duration - NextBack(c)) : loopStart + NextFwd(c);
  return std::min(loopEnd, inner);
}

double NextFwd(const Node& n) {
  double next = n.cursor < n.callbacks.size() ? n.items[n.callbacks[n.cursor]].start : kInf;
  for (const Item& it : n.items)
    if (it.child != kNoSlot) next = std::min(next, it.start + NextEvent(*At(it.child)));
  return next;
}

bool RenderFwd(Node* n, double t, const Ctx& ctx) {
  const size_t callbacks = n->callbacks.size();
  for (uint32_t i = 0; i < n->items.size(); ++i) {
    Item& it = n->items[i];
    if (it.start > t + kEps) break;  // sorted by start
    if (it.child == kNoSlot) {
      // The cursor counts callbacks already used in this loop, so an item whose index is not the
      // expected one has fired before and is passed over.
      if (n->cursor < callbacks && n->callbacks[n->cursor] == i) {
        ++n->cursor;
        if (!ctx.quiet && !FireItem(ctx, n, it)) return false;
      }
      continue;
    }
    Node* c = At(it.child);
    const double local = std::max(t - it.start, 0.0);
    // Already there, unless it has something pending right here (a rewound
    // nested sequence's callbacks at its start).
    if (c->complete || (c->started && local <= c->pos && NextEvent(*c) > local + kEps)) continue;
    if (!Seek(c, local, ctx)) return false;
  }
  return true;
}

bool RenderBack(Node* n, double t, const Ctx& ctx) {
  const size_t callbacks = n->callbacks.size();
  for (size_t i = n->items.size(); i-- > 0;) {
    Item& it = n->items[i];
    if (it.child == kNoSlot) {
      if (n->cursor < callbacks && n->callbacks[callbacks - 1 - n->cursor] == i && it.start >= t - kEps) {
        ++n->cursor;
        if (!ctx.quiet && !FireItem(ctx, n, it)) return false;
      }
      continue;
    }
    Node* c = At(it.child);
    const double local = std::max(t - it.start, 0.0);
    // Only children that are ahead of the new time need moving. Seek then rewinds them and replays
    // quietly.
    if (!c->started || local >= c->pos - kEps) continue;
    if (!Seek(c, local, ctx)) return false;
  }
  return true;
}

// Walks the inner timeline of the current loop to `target`, stopping at every
// event on the way so that everything fires in time order.
bool RunInner(Node* n, double target, bool back, const Ctx& ctx) {
  // Comparisons with NaN are false, so the first pass accepts an event right at the starting
  // position. Later passes need one strictly past `last`, which keeps the loop from stopping twice
  // at the same time.
  double last = std::numeric_limits<double>::quiet_NaN();
  for (;;) {
    double t = target;
    if (!back) {
      const double next = NextFwd(*n);
      // Never steps behind the current position or beyond the target. From 1 to 3 with callbacks
      // at 1.5 and 2, the stops are 1.5, 2 and 3.
      if (next <= target && !(next <= last)) t = std::min(std::max(next, n->inner), target);
    } else {
      const double next = NextBack(*n);
      if (next >= target && !(next >= last)) t = std::max(std::min(next, n->inner), target);
    }
    if (!(back ? RenderBack(n, t, ctx) : RenderFwd(n, t, ctx))) return false;
    n->inner = t;
    if (t == target) return true;
    last = t;
  }
}

// Children back to their start values, latest first so the earliest start wins.
void RewindInner(Node* n) {
  for (size_t i = n->items.size(); i-- > 0;) {
    const Item& it = n->items[i];
    if (it.child != kNoSlot && At(it.child)->started) Rewind(At(it.child));
  }
  n->inner = 0;
  n->cursor = 0;
}

bool SequenceForward(Node* n, double q, const Ctx& ctx) {
  const double T = n->duration;
  const long long L = LoopCount(*n);
  const bool yoyo = n->loopType == LoopType::Yoyo;
  if (ctx.quiet && T > 0) {
    // Nothing fires in between, so whole loops can be skipped.
    long long k = static_cast<long long>(std::floor((q + kEps) / T));
    // The last loop is left for the normal path below, which sets `complete`. With T = 2, q = 7
    // and L = 3, floor gives 3 and the cap gives 2.
    if (L >= 0) k = std::min(k, L - 1);
    if (k > n->completedLoops) {
      RewindInner(n);
      n->completedLoops = k;
      // An odd yoyo loop begins at the far end, so the children are first played to T. The cursor
      // is then cleared because it now counts from the back.
      if (yoyo && (k & 1)) {
        if (!RunInner(n, T, false, ctx)) return false;
        n->cursor = 0;
      }
    }
  }
  for (;;) {
    if (n->complete) return true;
    const long long k = n->completedLoops;
    const double loopStart = static_cast<double>(k) * T;
    // A loop of zero length ends at once; LoopCount never reports it as endless, so the iteration
    // terminates.
    const bool ends = T <= 0 || q >= loopStart + T - kEps;
    const double u = ends ? T : std::max(q - loopStart, 0.0);
    const bool back = yoyo && (k & 1);
    if (!RunInner(n, back ? T - u : u, back, ctx)) return false;
    if (!ends) return true;
    // The count and `complete` are updated before onStepComplete, so the handler sees this loop as
    // finished.
    n->completedLoops = k + 1;
    const bool last = L >= 0 && k + 1 >= L;
    if (last) n->complete = true;
    if (!ctx.quiet && !Fire(ctx, n, &NodeFields::onStepComplete)) return false;
    if (last) return true;
    n->cursor = 0;
    // Yoyo continues from where this loop stopped; the other loop types put the children back to
    // their start.
    if (!yoyo) RewindInner(n);
  }
}

void ApplyAt(Node* n, double q) {
  const double T = n->duration;
  long long k;
  double f;
  if (n->complete) {
    // Holds the end of the last loop. For 3 loops that is k = 2 with f = 1, not the start of a
    // fourth.
    k = LoopCount(*n) - 1;
    f = 1;
  } else {
    k = n->completedLoops;
    f = T > 0 ? std::clamp((q - static_cast<double>(k) * T) / T, 0.0, 1.0) : 1.0;
  }
  Apply(n, k, f);
}

// `to` includes the delay. The position and `started` are stored before any handler runs.
bool Seek(Node* n, double to, const Ctx& ctx) {
  if (!TargetsAlive(*n)) {
    KillNode(ctx.root, false);
    return false;
  }
  to = std::clamp(to, 0.0, Span(*n));
  if (to + kEps < n->pos) {
    // Backwards: rewind, then replay quietly up to the new position.
    Rewind(n);
    // Recurses only once, since Rewind has set the position to 0 and `to` is not negative.
    return Seek(n, to, Ctx{ctx.root, ctx.epoch, true});
  }
  to = std::max(to, n->pos);
  n->pos = to;
  if (!n->started) {
    if (to < n->delay - kEps) return true;
    // Rewind leaves this set, so replays and later sequence loops reuse the captured start and do
    // not fire onStart again.
    n->started = true;
    CaptureStart(n);
    if (!Fire(ctx, n, &NodeFields::onStart)) return false;
  }
  const double q = std::max(to - n->delay, 0.0);
  const bool wasComplete = n->complete;
  if (n->kind == Kind::Sequence) {
    if (!SequenceForward(n, q, ctx)) return false;
    if (!ctx.quiet && !Fire(ctx, n, &NodeFields::onUpdate)) return false;
  } else {
    const double T = n->duration;
    const long long L = LoopCount(*n);
    const long long before = n->completedLoops;
    // Most steps stay inside the loop: skip the division and floor then.
    long long done = before;
    // With no duration all loops finish in this step; L is at least 1 here for an endless tween
    // too. Otherwise T = 2 and q = 5 give floor(2.5) = 2 loops done.
    if (T <= 0)
      done = L;
    else if (q >= static_cast<double>(before + 1) * T - kEps)
      done = static_cast<long long>(std::floor((q + kEps) / T));
    if (L >= 0 && done >= L) {
      done = L;
      n->complete = true;
    }
    n->completedLoops = std::max(done, before);
    ApplyAt(n, q);
    if (!ctx.quiet) {
      if (!Fire(ctx, n, &NodeFields::onUpdate)) return false;
      // Fires once per loop end passed, after the final value is applied: going from 0 to 2
      // completed loops in one step calls it twice.
      for (long long k = before; k < n->completedLoops; ++k)
        if (!Fire(ctx, n, &NodeFields::onStepComplete)) return false;
    }
  }
  if (n->complete && !wasComplete && !Fire(ctx, n, &NodeFields::onComplete)) return false;
  return true;
}

}  // namespace

double LoopLength(const Node& n) { return n.duration; }

long long LoopCount(const Node& n) {
  // An endless loop of nothing would never end a step.
  if (n.loops < 0 && n.duration <= 0) return 1;
  return n.loops;
}

double Span(const Node& n) {
  const long long L = LoopCount(n);
  return L < 0 ? kInf : n.delay + n.duration * static_cast<double>(L);
}

bool SeekRoot(Node* root, double to, bool quiet) {
  Busy busy;
  // An outer walk of the same root still holds the old epoch, so it stops at its next Continue
  // when a callback lands here.
  const Ctx ctx{root, ++root->epoch, quiet};
  return Seek(root, to, ctx);
}

void Rewind(Node* n) {
  n->pos = 0;
  n->complete = false;
  n->completedLoops = 0;
  // An unstarted node has no captured start value to write back.
  if (!n->started) return;
  if (n->kind == Kind::Sequence)
    RewindInner(n);
  else
    Apply(n, 0, 0.0);
}

void CompleteNode(Node* n) {
  if (n->complete || n->killed) return;
  // Makes an endless tween finite before Span is asked for: with 4 loops done it gets 5, so it
  // ends with the current one.
  if (LoopCount(*n) < 0) n->loops = static_cast<int>(std::min<long long>(n->completedLoops + 1, INT_MAX));
  SeekRoot(n, Span(*n), true);
}

void CaptureStart(Node* n) {
  switch (n->kind) {
    case Kind::Sequence: {
      // RenderFwd's early exit needs this order, and a stable sort keeps items with equal starts
      // in the order they were added. The callback list stores indices, so it must be built
      // afterwards.
      std::stable_sort(n->items.begin(), n->items.end(),
                       [](const Item& a, const Item& b) { return a.start < b.start; });
      n->callbacks.clear();
      for (uint32_t i = 0; i < n->items.size(); ++i)
        if (n->items[i].child == kNoSlot) n->callbacks.push_back(i);
      n->inner = 0;
      n->cursor = 0;
      return;
    }
    case Kind::Value:
      if (n->prop == Prop::Access)
        CaptureAccess(n);
      else
        CaptureProp(n);
      // From 3 to 10 the change is 7; if relative, `to` is itself the change and the tween ends at
      // 13.
      n->change = n->relative ? n->to : n->to - n->from;
      return;
    case Kind::Punch:
    case Kind::Shake:
      CaptureProp(n);
      return;
  }
}

void Apply(Node* n, long long k, double f) {
  if (!TargetsAlive(*n)) return;
  // Mirrored before easing, so a backward loop retraces the same curve: 0.25 becomes 0.75.
  if (n->loopType == LoopType::Yoyo && (k & 1)) f = 1.0 - f;
  glm::vec4 v;
  switch (n->kind) {
    case Kind::Value: {
      float e = Eased(n->ease, static_cast<float>(f), n->overshoot);
      // Each finished loop adds one whole change: from 0 with change 10, k = 2 and eased 0.5 give
      // 25.
      if (n->loopType == LoopType::Incremental) e += static_cast<float>(k);
      v = n->from + n->change * e;
      break;
    }
    case Kind::Punch:
      v = n->from + PunchOffset(*n, f);
      break;
    case Kind::Shake:
      v = n->from + ShakeOffset(*n, f);
      break;
    case Kind::Sequence:
      return;
  }
  if (n->prop == Prop::Access)
    ApplyAccess(n, v);
  else
    ApplyProp(n, v);
}

void FireHook(Node* n, std::function<void()> NodeFields::*slot) {
  std::function<void()> fn = std::move(n->*slot);
  // A moved-from std::function has an unspecified state, so the slot is emptied explicitly; the
  // test after the call can then tell whether the handler installed a new one.
  n->*slot = nullptr;
  Call(fn);
  if (!(n->*slot)) n->*slot = std::move(fn);
}

void Call(const std::function<void()>& fn) {
  if (!fn) return;
#if __cpp_exceptions
  // An exception is logged and goes no further, so the walk's state stays consistent and playback
  // carries on.
  try {
    fn();
  } catch (const std::exception& e) {
    Log::Error(std::string("tween callback failed: ") + e.what());
  } catch (...) {
    Log::Error("tween callback failed");
  }
#else
  fn();  // without exceptions (the browser build) a throw aborts
#endif
}

}  // namespace eng::tween_detail
