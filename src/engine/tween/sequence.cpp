// Building sequences: placing tweens, intervals and callbacks on the timeline.
#include <algorithm>
#include <string>

#include "engine/log.h"
#include "engine/tween/node.h"

namespace eng {

using namespace tween_detail;

namespace {

// The sequence if it may still be built, else null (dead handles stay silent).
Node* Building(Id id, const char* what) {
  Node* n = Find(id);
  if (!n) return nullptr;
  if (n->kind != Kind::Sequence) return nullptr;
  // Seek records pos even during the delay, before started is set, so a sequence that has begun
  // waiting is already closed to building.
  if (n->started || n->pos > 0 || n->parent != kNoSlot) {
    Log::Error(std::string("sequence: ") + what + " after it started or joined another sequence is ignored");
    return nullptr;
  }
  return n;
}

void AddChild(Node* seq, Tween tween, double at) {
  Node* c = Find(tween.id());
  if (!c) {
    Log::Error("sequence: the tween to add is not active; ignored");
    return;
  }
  if (c == seq || c->parent != kNoSlot || c->started || c->pos > 0) {
    Log::Error("sequence: a tween can join one sequence, before it starts, and not itself; ignored");
    return;
  }
  // Span is infinite for an endless tween that has a length, and would make the sequence's
  // duration infinite too.
  if (c->loops < 0) {
    Log::Error("sequence: an endless tween inside a sequence plays once");
    c->loops = 1;
  }
  c->parent = seq->slot;
  c->paused = false;
  MarkListsDirty();
  seq->items.push_back(Item{at, c->slot, {}});
  // Span counts the delay and the loops: placed at 1.5, a child with delay 0.5 and two loops of 1
  // second ends at 4, so a duration of 2 grows to 4.
  seq->duration = std::max(seq->duration, at + Span(*c));
  seq->lastInsert = at;
}

}  // namespace

Sequence Sequence::Append(Tween tween) const {
  if (Node* n = Building(id_, "Append")) AddChild(n, tween, n->duration);
  return *this;
}

Sequence Sequence::Insert(float atTime, Tween tween) const {
  if (Node* n = Building(id_, "Insert")) AddChild(n, tween, SafeSeconds(atTime, "Insert time"));
  return *this;
}

Sequence Sequence::Join(Tween tween) const {
  if (Node* n = Building(id_, "Join")) AddChild(n, tween, n->lastInsert);
  return *this;
}

Sequence Sequence::AppendInterval(float seconds) const {
  if (Node* n = Building(id_, "AppendInterval")) {
    // Join reads lastInsert, so it starts alongside the interval while Append starts after it:
    // with a duration of 2 and an interval of 1, Join goes to 2 and Append to 3.
    n->lastInsert = n->duration;
    n->duration += SafeSeconds(seconds, "interval");
  }
  return *this;
}

Sequence Sequence::PrependInterval(float seconds) const {
  if (Node* n = Building(id_, "PrependInterval")) {
    const double shift = SafeSeconds(seconds, "interval");
    // Items, length and lastInsert move by the same amount, so the gaps stay as built and a later
    // Join still lines up with the same item.
    for (Item& it : n->items) it.start += shift;
    n->duration += shift;
    n->lastInsert += shift;
  }
  return *this;
}

Sequence Sequence::AppendCallback(std::function<void()> fn) const {
  // lastInsert stays put, so a Join after a callback still pairs with the last tween or interval.
  if (Node* n = Building(id_, "AppendCallback")) n->items.push_back(Item{n->duration, kNoSlot, std::move(fn)});
  return *this;
}

Sequence Sequence::InsertCallback(float atTime, std::function<void()> fn) const {
  if (Node* n = Building(id_, "InsertCallback")) {
    const double at = SafeSeconds(atTime, "callback time");
    n->items.push_back(Item{at, kNoSlot, std::move(fn)});
    n->duration = std::max(n->duration, at);
  }
  return *this;
}

}  // namespace eng
