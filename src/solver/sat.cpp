// A compact clause-learning solver, after MiniSat and Glucose: watched literals, first-UIP
// conflict clauses with recursive minimisation, VSIDS, saved phases, Luby restarts, learnt
// clauses kept by their literal block distance.
#include "solver/sat.h"

#include <algorithm>

namespace solver::detail {
namespace {

// The Luby sequence 1 1 2 1 1 2 4 ..., the restart lengths.
uint64_t Luby(uint64_t i) {
  // The first loop finds the shortest complete prefix, of length 2^(seq+1) - 1, that holds index
  // i; the last entry of such a prefix is 2^seq. The second halves the prefix until i is a last
  // entry. For i = 3: size 7, then x = 0 in size 3, then x = 0 in size 1, giving 1; for i = 6 size
  // 7 fits at once, giving 4.
  uint64_t size = 1, seq = 0;
  while (size < i + 1) {
    ++seq;
    size = 2 * size + 1;
  }
  uint64_t x = i;
  while (size - 1 != x) {
    size = (size - 1) >> 1;
    --seq;
    x = x % size;
  }
  return uint64_t{1} << seq;
}

// Flag bits of a clause's second word; the LBD starts at bit 3, above them. Learnt() tests bit 0
// by its number, so kLearnt must stay 1.
constexpr uint32_t kLearnt = 1, kUsed = 2, kDead = 4;

}  // namespace

int Sat::NewVar(bool phase) {
  const int v = Vars();
  assign_.push_back(0);
  phase_.push_back(phase ? 1 : -1);
  level_.push_back(0);
  reason_.push_back(kNoReason);
  activity_.push_back(0);
  seen_.push_back(0);
  heap_pos_.push_back(-1);
  for (int i = 0; i < 2; ++i) {
    watches_.emplace_back();
    binary_.emplace_back();
    ternary_.emplace_back();
  }
  // Once AttachAll has run, the start arrays need an entry for both new literals. Repeating the
  // last offset gives each an empty range, so Propagate can index them.
  if (!deferred_)
    for (int i = 0; i < 2; ++i) {
      const uint32_t b = binary_start_.back(), t = ternary_start_.back();
      binary_start_.push_back(b);
      ternary_start_.push_back(t);
    }
  HeapInsert(v);
  return v;
}

void Sat::Reserve(int vars, size_t words) {
  // A negative count would turn into a huge size_t, hence the clamp.
  const size_t n = static_cast<size_t>(std::max(vars, 0));
  arena_.reserve(words);
  assign_.reserve(n);
  phase_.reserve(n);
  seen_.reserve(n);
  level_.reserve(n);
  reason_.reserve(n);
  activity_.reserve(n);
  heap_.reserve(n);
  heap_pos_.reserve(n);
  trail_.reserve(n);
  watches_.reserve(2 * n);
  binary_.reserve(2 * n);
  ternary_.reserve(2 * n);
}

size_t Sat::Bytes() const {
  size_t b = arena_.capacity() * sizeof(uint32_t) + learnts_.capacity() * sizeof(CRef);
  for (const auto& w : watches_) b += w.capacity() * sizeof(Watch);
  for (const auto& w : binary_) b += w.capacity() * sizeof(Watch);
  for (const auto& w : ternary_) b += w.capacity() * sizeof(Ternary);
  b += binary_all_.capacity() * sizeof(Watch) + ternary_all_.capacity() * sizeof(Ternary);
  b += (binary_start_.capacity() + ternary_start_.capacity()) * sizeof(uint32_t);
  // Per variable storage, counted by size, not capacity: with 4-byte int this comes to 2 + 12 + 4
  // + 8 + 1 + 4 = 31 bytes.
  b += assign_.size() * (2 + sizeof(int) * 3 + sizeof(CRef) + sizeof(double) + 1 + sizeof(Lit));
  return b;
}

bool Sat::AddClause(const Lit* given, size_t n) {
  if (!ok_) return false;
  // From here on Value() sees root assignments only. Those are permanent, so dropping false
  // literals and skipping satisfied clauses stays right for every later solve.
  Backtrack(0);
  std::vector<Lit>& lits = scratch_;
  lits.assign(given, given + n);
  // Sorting puts equal literals and the pair 2v, 2v + 1 side by side, so comparing with the last
  // kept literal is enough: {5, 4, 5} becomes 4, 5, 5 and is found a tautology at the first 5.
  std::sort(lits.begin(), lits.end());
  size_t j = 0;
  for (size_t i = 0; i < lits.size(); ++i) {
    const Lit l = lits[i];
    if (Value(l) > 0 || (j > 0 && lits[j - 1] == NotLit(l))) return true;  // satisfied, or a tautology
    if (Value(l) < 0 || (j > 0 && lits[j - 1] == l)) continue;
    lits[j++] = l;
  }
  lits.resize(j);
  if (lits.empty()) return ok_ = false;
  // Units are never stored: they live on the root trail. While attaching is deferred there are no
  // watches to follow, so Run propagates them later.
  if (lits.size() == 1) {
    Assign(lits[0], kNoReason);
    if (!deferred_ && Propagate() != kNoReason) ok_ = false;
    return ok_;
  }
  const CRef c = Store(lits, false, 0);
  if (!deferred_) Attach(c);
  return true;
}

Sat::CRef Sat::Store(const std::vector<Lit>& lits, bool learnt, int lbd) {
  const CRef c = static_cast<CRef>(arena_.size());
  arena_.push_back(static_cast<uint32_t>(lits.size()));
  // The cap keeps the shifted LBD inside 32 bits. A learnt clause of LBD 5 gets 1 | 5 << 3 = 41.
  arena_.push_back((learnt ? kLearnt : 0) | static_cast<uint32_t>(std::min(lbd, 1 << 20)) << 3);
  arena_.insert(arena_.end(), lits.begin(), lits.end());
  if (learnt) learnts_.push_back(c);
  return c;
}

// Lists are indexed by the negation of the watched literal, so that when p becomes true, list p
// holds the clauses in which a literal has just become false. A long clause must have its two
// watched literals in places 0 and 1.
void Sat::Attach(CRef c) {
  const Lit* l = Lits(c);
  if (Size(c) == 3) {
    ternary_[NotLit(l[0])].push_back({c, l[1], l[2]});
    ternary_[NotLit(l[1])].push_back({c, l[0], l[2]});
    ternary_[NotLit(l[2])].push_back({c, l[0], l[1]});
    return;
  }
  auto& lists = Size(c) == 2 ? binary_ : watches_;
  lists[NotLit(l[0])].push_back({c, l[1]});
  lists[NotLit(l[1])].push_back({c, l[0]});
}

// Watches every stored clause anew: those of two and three go in the single arrays (counted
// first), longer ones in lists sized first.
void Sat::AttachAll() {
  deferred_ = false;
  const size_t n_lits = watches_.size();
  // Counts go one place to the right, so the running sum below turns them into start offsets:
  // counts 2, 0, 3 become 0, 2, 2, 5, and literal x owns the range from start[x] to start[x + 1].
  binary_start_.assign(n_lits + 1, 0);
  ternary_start_.assign(n_lits + 1, 0);
  std::vector<uint32_t> longer(n_lits, 0);
  for (CRef c = 0; c < arena_.size(); c += 2 + Size(c)) {
    const Lit* l = Lits(c);
    const uint32_t n = Size(c);
    if (n == 2) {
      ++binary_start_[NotLit(l[0]) + 1];
      ++binary_start_[NotLit(l[1]) + 1];
    } else if (n == 3) {
      for (int k = 0; k < 3; ++k) ++ternary_start_[NotLit(l[k]) + 1];
    } else {
      ++longer[NotLit(l[0])];
      ++longer[NotLit(l[1])];
    }
  }
  for (size_t x = 0; x < n_lits; ++x) {
    binary_start_[x + 1] += binary_start_[x];
    ternary_start_[x + 1] += ternary_start_[x];
    // Emptied because the clauses of these lists are in the arena too; left in place, they would
    // be watched twice.
    binary_[x].clear();
    ternary_[x].clear();
    watches_[x].clear();
    if (longer[x]) watches_[x].reserve(longer[x] + 2);  // learnt clauses come later
  }
  binary_all_.resize(binary_start_[n_lits]);
  ternary_all_.resize(ternary_start_[n_lits]);
  // Write cursors, copied so that the start offsets themselves stay intact.
  std::vector<uint32_t> bin_at(binary_start_.begin(), binary_start_.end() - 1);
  std::vector<uint32_t> ter_at(ternary_start_.begin(), ternary_start_.end() - 1);
  for (CRef c = 0; c < arena_.size(); c += 2 + Size(c)) {
    const Lit* l = Lits(c);
    const uint32_t n = Size(c);
    if (n == 2) {
      binary_all_[bin_at[NotLit(l[0])]++] = {c, l[1]};
      binary_all_[bin_at[NotLit(l[1])]++] = {c, l[0]};
    } else if (n == 3) {
      ternary_all_[ter_at[NotLit(l[0])]++] = {c, l[1], l[2]};
      ternary_all_[ter_at[NotLit(l[1])]++] = {c, l[0], l[2]};
      ternary_all_[ter_at[NotLit(l[2])]++] = {c, l[0], l[1]};
    } else {
      // Only clauses longer than three come here, as the shortest stored clause has two literals;
      // Attach therefore puts them in watches_.
      Attach(c);
    }
  }
}

// Expects the variable to be unassigned. It records the current level, so a decision must open its
// level first, and a learnt literal must wait for the backtrack.
void Sat::Assign(Lit l, CRef reason) {
  const int v = VarOf(l);
  assign_[v] = (l & 1) ? -1 : 1;
  level_[v] = Level();
  reason_[v] = reason;
  trail_.push_back(l);
}

Sat::CRef Sat::Propagate() {
  CRef conflict = kNoReason;
  // The trail doubles as the queue: literals before head_ have been propagated, those after it are
  // still waiting.
  while (head_ < trail_.size()) {
    const Lit p = trail_[head_++];
    ++propagations_;
    const Lit false_lit = NotLit(p);
    auto binary = [&](const Watch* b, const Watch* end) {
      for (; b != end; ++b) {
        const int8_t v = Value(b->blocker);
        if (v > 0) continue;
        if (v < 0) return b->clause;
        Assign(b->blocker, b->clause);
      }
      return kNoReason;
    };
    auto ternary = [&](const Ternary* t, const Ternary* end) {
      for (; t != end; ++t) {
        const int8_t va = Value(t->a);
        if (va > 0) continue;
        const int8_t vb = Value(t->b);
        if (vb > 0) continue;
        if (va < 0) {
          if (vb < 0) return t->clause;
          Assign(t->b, t->clause);
        } else if (vb < 0) {
          Assign(t->a, t->clause);
        }
      }
      return kNoReason;
    };
    // Short clauses go first, as they are settled without reading the arena and may find a
    // conflict before the long ones are touched.
    conflict = binary(binary_all_.data() + binary_start_[p], binary_all_.data() + binary_start_[p + 1]);
    if (conflict == kNoReason) conflict = binary(binary_[p].data(), binary_[p].data() + binary_[p].size());
    if (conflict == kNoReason)
      conflict = ternary(ternary_all_.data() + ternary_start_[p], ternary_all_.data() + ternary_start_[p + 1]);
    if (conflict == kNoReason) conflict = ternary(ternary_[p].data(), ternary_[p].data() + ternary_[p].size());
    if (conflict != kNoReason) {
      // Abandons the rest of the queue; the caller either backtracks or gives up for good.
      head_ = trail_.size();
      break;
    }
    std::vector<Watch>& ws = watches_[p];
    size_t i = 0, j = 0;
    const size_t n = ws.size();
    while (i < n) {
      const Watch w = ws[i];
      // A true blocker means the clause is satisfied, so its watch stays and the clause is not
      // read.
      if (Value(w.blocker) > 0) {
        ws[j++] = ws[i++];
        continue;
      }
      Lit* c = Lits(w.clause);
      // Moves the false literal to place 1, so any literal this clause implies is in place 0.
      // Implying() relies on that when Reduce looks for clauses in use as reasons.
      if (c[0] == false_lit) std::swap(c[0], c[1]);
      ++i;
      const Lit first = c[0];
      if (first != w.blocker && Value(first) > 0) {
        ws[j++] = {w.clause, first};
        continue;
      }
      const uint32_t size = Size(w.clause);
      bool moved = false;
      for (uint32_t k = 2; k < size; ++k)
        if (Value(c[k]) >= 0) {
          std::swap(c[1], c[k]);
          // The new watch is not false while false_lit is, so this is never the list being walked,
          // and ws cannot be reallocated under the loop.
          watches_[NotLit(c[1])].push_back({w.clause, first});
          moved = true;
          break;
        }
      if (moved) continue;
      // No replacement was found: every literal but the first is false, so the clause either
      // implies the first or is the conflict.
      ws[j++] = {w.clause, first};
      if (Value(first) < 0) {
        conflict = w.clause;
        head_ = trail_.size();
        while (i < n) ws[j++] = ws[i++];
      } else {
        Assign(first, w.clause);
      }
    }
    // Entries moved to other lists were skipped by j; this cuts off the leftover tail.
    ws.resize(j);
    if (conflict != kNoReason) break;
  }
  return conflict;
}

// Resolves the conflict backwards along the trail until one literal of the current level remains.
// Needs a level above the root, which Run checks first. Place 0 is held for that last literal.
void Sat::Analyze(CRef conflict, std::vector<Lit>& learnt, int& back_level, int& lbd) {
  learnt.assign(1, 0);
  int pending = 0;
  Lit p = 0;
  bool have_p = false;
  size_t index = trail_.size();
  do {
    if (Learnt(conflict)) arena_[conflict + 1] |= kUsed;
    const Lit* c = Lits(conflict);
    for (uint32_t k = 0; k < Size(conflict); ++k) {
      const Lit q = c[k];
      if (have_p && q == p) continue;  // the literal this reason implied
      const int v = VarOf(q);
      // Root literals are false for good and add nothing to the clause.
      if (seen_[v] || level_[v] == 0) continue;
      Bump(v);
      seen_[v] = 1;
      // Literals of the current level are only counted, to be resolved away; earlier ones go
      // straight into the clause.
      if (level_[v] >= Level()) {
        ++pending;
      } else {
        learnt.push_back(q);
      }
    }
    while (!seen_[VarOf(trail_[--index])]) {
    }
    p = trail_[index];
    have_p = true;
    // This may be kNoReason when p is the decision, but then nothing of this level is pending and
    // the loop ends before reading it.
    conflict = reason_[VarOf(p)];
    seen_[VarOf(p)] = 0;
    --pending;
  } while (pending > 0);
  learnt[0] = NotLit(p);

  // Drop literals implied by the others (recursive minimisation).
  clear_.assign(learnt.begin(), learnt.end());
  uint32_t levels = 0;
  // A 32-bit summary of the levels present. Levels 3 and 35 share a bit, which can only cost
  // Redundant a longer search, not a wrong answer.
  for (size_t k = 1; k < learnt.size(); ++k) levels |= 1u << (level_[VarOf(learnt[k])] & 31);
  size_t j = 1;
  for (size_t k = 1; k < learnt.size(); ++k)
    if (reason_[VarOf(learnt[k])] == kNoReason || !Redundant(learnt[k], levels)) learnt[j++] = learnt[k];
  learnt.resize(j);
  for (Lit l : clear_) seen_[VarOf(l)] = 0;

  back_level = 0;
  if (learnt.size() > 1) {
    // The literal of the highest remaining level goes to place 1 to be watched. With other
    // literals at levels 2 and 5, the one at 5 moves there and the search returns to level 5,
    // where the clause implies its first literal.
    size_t best = 1;
    for (size_t k = 2; k < learnt.size(); ++k)
      if (level_[VarOf(learnt[k])] > level_[VarOf(learnt[best])]) best = k;
    std::swap(learnt[1], learnt[best]);
    back_level = level_[VarOf(learnt[1])];
  }
  // Literal block distance: how many decision levels the clause spans.
  lbd = 0;
  // A fresh stamp per clause marks levels as counted without clearing the array.
  const uint64_t stamp = ++lbd_stamp_;
  for (Lit l : learnt) {
    const int lv = level_[VarOf(l)];
    if (static_cast<size_t>(lv) >= level_stamp_.size()) level_stamp_.resize(lv + 1, 0);
    if (level_stamp_[lv] != stamp) {
      level_stamp_[lv] = stamp;
      ++lbd;
    }
  }
}

// Whether l's falsity follows from the other literals of the clause being learnt (all marked
// seen); marks what it shows redundant, for the literals after it.
bool Sat::Redundant(Lit l, uint32_t levels) {
  // Walks the reasons with an explicit stack. Each path must end in a marked or root literal; a
  // decision, or a level absent from the clause, means failure. l itself must have a reason.
  stack_.assign(1, l);
  const size_t top = clear_.size();
  while (!stack_.empty()) {
    const Lit q = stack_.back();
    stack_.pop_back();
    const CRef r = reason_[VarOf(q)];
    const Lit* c = Lits(r);
    for (uint32_t k = 0; k < Size(r); ++k) {
      const Lit x = c[k];
      if (x == NotLit(q)) continue;  // the literal r implied
      const int v = VarOf(x);
      if (seen_[v] || level_[v] == 0) continue;
      if (reason_[v] != kNoReason && (levels >> (level_[v] & 31) & 1)) {
        seen_[v] = 1;
        stack_.push_back(x);
        clear_.push_back(x);
      } else {
        // Undoes only the marks of this failed call; those from earlier successes still hold.
        for (size_t k2 = top; k2 < clear_.size(); ++k2) seen_[VarOf(clear_[k2])] = 0;
        clear_.resize(top);
        return false;
      }
    }
  }
  return true;
}

void Sat::Backtrack(int level) {
  // Returning early leaves head_ alone, so root units not yet propagated stay queued.
  if (Level() <= level) return;
  // trail_lim_[level] is the trail's length when the next level opened: with limits {3, 7}, going
  // back to level 1 keeps the first 7 literals.
  for (size_t i = trail_.size(); i-- > static_cast<size_t>(trail_lim_[level]);) {
    const int v = VarOf(trail_[i]);
    phase_[v] = assign_[v];
    assign_[v] = 0;
    reason_[v] = kNoReason;
    // Decisions pop variables from the heap, so an unassigned one may be missing and must return,
    // or it could never be picked again.
    if (heap_pos_[v] < 0) HeapInsert(v);
  }
  trail_.resize(trail_lim_[level]);
  trail_lim_.resize(level);
  head_ = trail_.size();
}

void Sat::Bump(int v) {
  activity_[v] += bump_;
  if (activity_[v] > 1e100) {
    // Scaling the scores and the increment alike keeps their order, so the heap needs no
    // rebuilding.
    for (double& a : activity_) a *= 1e-100;
    bump_ *= 1e-100;
  }
  // Activity only grows here, so the variable can only move up.
  if (heap_pos_[v] >= 0) HeapUp(heap_pos_[v]);
}

void Sat::HeapInsert(int v) {
  heap_pos_[v] = static_cast<int>(heap_.size());
  heap_.push_back(v);
  HeapUp(heap_pos_[v]);
}

void Sat::HeapUp(int i) {
  const int v = heap_[i];
  while (i > 0) {
    const int parent = (i - 1) / 2;
    if (activity_[heap_[parent]] >= activity_[v]) break;
    heap_[i] = heap_[parent];
    heap_pos_[heap_[i]] = i;
    i = parent;
  }
  heap_[i] = v;
  heap_pos_[v] = i;
}

void Sat::HeapDown(int i) {
  const int v = heap_[i];
  const int n = static_cast<int>(heap_.size());
  for (;;) {
    int child = 2 * i + 1;
    if (child >= n) break;
    // Takes the more active child; on a tie, the left one.
    if (child + 1 < n && activity_[heap_[child + 1]] > activity_[heap_[child]]) ++child;
    if (activity_[heap_[child]] <= activity_[v]) break;
    heap_[i] = heap_[child];
    heap_pos_[heap_[i]] = i;
    i = child;
  }
  heap_[i] = v;
  heap_pos_[v] = i;
}

int Sat::HeapPop() {
  const int v = heap_[0];
  // -1 marks the variable as outside the heap, which Bump and Backtrack test. The heap must not be
  // empty.
  heap_pos_[v] = -1;
  const int last = heap_.back();
  heap_.pop_back();
  if (!heap_.empty()) {
    heap_[0] = last;
    heap_pos_[last] = 0;
    HeapDown(0);
  }
  return v;
}

// Drops the worse half of the learnt clauses by LBD (those of LBD 2 or less, those that are
// some assignment's reason, and those used since the last time are kept), then packs the arena.
void Sat::Reduce() {
  std::vector<CRef> order;
  for (CRef c : learnts_) {
    const uint32_t flags = arena_[c + 1];
    bool locked = false;
    for (uint32_t k = 0; k < Implying(c); ++k) locked |= reason_[VarOf(Lits(c)[k])] == c && Value(Lits(c)[k]) > 0;
    if ((flags >> 3) <= 2 || locked) continue;
    if (flags & kUsed) {
      // Use buys one round: unless the clause serves in another conflict, it is a candidate next
      // time.
      arena_[c + 1] &= ~kUsed;
      continue;
    }
    order.push_back(c);
  }
  // Worst first: higher LBD, then greater length. Half is rounded down, so of 5 candidates 2 go.
  std::sort(order.begin(), order.end(), [&](CRef a, CRef b) {
    const uint32_t la = arena_[a + 1] >> 3, lb = arena_[b + 1] >> 3;
    return la != lb ? la > lb : Size(a) > Size(b);
  });
  for (size_t i = 0; i < order.size() / 2; ++i) arena_[order[i] + 1] |= kDead;
  // Pack: copy the live clauses, fix the reasons, watch anew.
  std::vector<uint32_t> packed;
  packed.reserve(arena_.size());
  std::vector<CRef> moved_learnts;
  std::vector<CRef> remap_from, remap_to;
  for (CRef c = 0; c < arena_.size(); c += 2 + Size(c)) {
    if (arena_[c + 1] & kDead) continue;
    const CRef to = static_cast<CRef>(packed.size());
    packed.insert(packed.end(), arena_.begin() + c, arena_.begin() + c + 2 + Size(c));
    if (arena_[c + 1] & kLearnt) moved_learnts.push_back(to);
    for (uint32_t k = 0; k < Implying(c); ++k) {
      const int v = VarOf(arena_[c + 2 + k]);
      // Clauses only move towards the front, so a reason already rewritten cannot equal the old
      // position of a later clause and be rewritten twice.
      if (reason_[v] == c) reason_[v] = to;
    }
  }
  arena_.swap(packed);
  learnts_.swap(moved_learnts);
  // Places 0 and 1 of each long clause are still its watched pair, so attaching anew is sound even
  // in the middle of a search.
  AttachAll();
}

SatAnswer Sat::Run(const std::vector<Lit>& assumptions, uint64_t until, bool (*stop)(void*), void* data) {
  if (!ok_) return SatAnswer::kUnsat;
  Backtrack(0);
  if (deferred_) AttachAll();
  if (Propagate() != kNoReason) {
    ok_ = false;
    return SatAnswer::kUnsat;
  }
  std::vector<Lit> learnt;
  const uint64_t first_conflict = conflicts_;
  // New variables get 0, meaning no target value, and keep their saved phase.
  best_phase_.resize(assign_.size(), 0);
  constexpr double kDecay = 0.95;
  constexpr uint64_t kRestartUnit = 100;  // conflicts
  // The restart count carries over between calls: after two restarts the next limit is 100 * 2 =
  // 200 conflicts away.
  uint64_t restart_at = conflicts_ + kRestartUnit * Luby(restarts_);
  for (;;) {
    const CRef conflict = Propagate();
    if (conflict != kNoReason) {
      ++conflicts_;
      // The longest assignment met so far: its values are tried first after a restart. Kept only
      // when it grew by a step, so that copying it stays a small share of the work.
      if (target_ && trail_.size() > best_trail_ + assign_.size() / 128) {
        best_trail_ = trail_.size();
        for (Lit l : trail_) best_phase_[VarOf(l)] = (l & 1) ? -1 : 1;
      }
      // No decision or assumption is in force here, so the clauses alone contradict each other,
      // and ok_ stays false.
      if (Level() == 0) {
        ok_ = false;
        return SatAnswer::kUnsat;
      }
      int back = 0, lbd = 0;
      Analyze(conflict, learnt, back, lbd);
      // Must come before the assignment: it frees learnt[0] while the clause's other literals stay
      // false, so the clause implies it.
      Backtrack(back);
      if (learnt.size() == 1) {
        Assign(learnt[0], kNoReason);
      } else {
        const CRef c = Store(learnt, true, lbd);
        Attach(c);
        Assign(learnt[0], c);
      }
      // Raising the increment stands in for decaying every score: each conflict makes new bumps
      // about 1.053 times as heavy.
      bump_ /= kDecay;
      if (stop(data)) {
        Backtrack(0);
        return SatAnswer::kUnknown;
      }
      continue;
    }
    // At least one conflict a call, so that calls with small budgets still get somewhere.
    if (conflicts_ > first_conflict && Work() >= until) {
      Backtrack(0);
      return SatAnswer::kUnknown;
    }
    if (conflicts_ >= restart_at) {
      ++restarts_;
      restart_at = conflicts_ + kRestartUnit * Luby(restarts_);
      Backtrack(0);
      if (target_)
        for (size_t v = 0; v < phase_.size(); ++v)
          if (best_phase_[v]) phase_[v] = best_phase_[v];
    }
    if (conflicts_ >= next_reduce_) {
      // Reductions grow rarer: the first falls due at 2000 conflicts, the next at 4300, then 6900.
      next_reduce_ = conflicts_ + 2000 + reduce_step_;
      reduce_step_ += 300;
      Reduce();
    }
    Lit next = 0;
    bool have = false;
    // Assumption k is decided at level k + 1, so the level tells which comes next, and after a
    // restart or backjump they are simply placed again.
    while (static_cast<size_t>(Level()) < assumptions.size()) {
      const Lit a = assumptions[Level()];
      if (Value(a) > 0) {
        // An assumption already true still gets an empty level, to keep levels and assumptions in
        // step.
        trail_lim_.push_back(static_cast<int>(trail_.size()));
      } else if (Value(a) < 0) {
        // The clauses force the opposite of this assumption. ok_ is left alone, so Proved() does
        // not blame the clauses.
        Backtrack(0);
        return SatAnswer::kUnsat;
      } else {
        next = a;
        have = true;
        break;
      }
    }
    if (!have) {
      while (!heap_.empty()) {
        const int v = HeapPop();
        // Variables assigned by propagation stay in the heap and are discarded here; Backtrack
        // puts them back.
        if (assign_[v] == 0) {
          next = phase_[v] > 0 ? PosLit(v) : NegLit(v);
          have = true;
          break;
        }
      }
      if (!have) {
        // Every variable is assigned and propagation found no conflict, so this is a model. It is
        // copied before Backtrack wipes the values.
        model_.assign(assign_.size(), false);
        for (size_t v = 0; v < assign_.size(); ++v) model_[v] = assign_[v] > 0;
        Backtrack(0);
        return SatAnswer::kSat;
      }
    }
    trail_lim_.push_back(static_cast<int>(trail_.size()));
    Assign(next, kNoReason);
  }
}

}  // namespace solver::detail
