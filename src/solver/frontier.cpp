// Frontier program: the cells in reading order, one table of frontier states
// per step, equal states merged and their counts added (capped at the limit).
#include <algorithm>
#include <cstring>
#include <memory>

#include "solver/frontier.h"

namespace solver::detail {

// Named rather than anonymous: the race (declared in frontier.h) holds programs.
namespace frontier {

// A plug is the edge from a done cell into the rest of the board: 0 when it is
// not in a path, colour + 1 when its chain starts at an end point, and a label
// from kFree on for a chain with no end point yet (its two plugs share it).
constexpr uint8_t kFree = 0x80;
constexpr uint8_t kFresh = 0xFF;  // a new free chain, before renumbering
constexpr int kMaxWidth = 120;    // keeps free labels below kFresh
constexpr uint32_t kMaxStates = 1u << 29;

class Program {
 public:
  // With `avoid` (one choice per cell, a solution found before), each state
  // also records whether it has left that solution, and only covers that did
  // are counted at the end.
  // `sweep` picks where the rows start: bit 0 from the far side, bit 1 along
  // the other axis (square boards only; others run along the shorter side).
  Program(const Puzzle& p, int limit, const Limits& limits, uint64_t state_limit, uint32_t beam, int sweep = 0,
          const std::vector<uint8_t>* avoid = nullptr)
      : puzzle_(p),
        limits_(limits),
        limit_(std::max(1, limit)),
        state_limit_(state_limit),
        beam_(beam),
        sweep_(sweep),
        avoid_(avoid) {
    transposed_ = p.width > p.height || (p.width == p.height && (sweep & 2));
    flipped_ = sweep & 1;
    w_ = transposed_ ? p.height : p.width;
    h_ = transposed_ ? p.width : p.height;
    n_ = w_ * h_;
    stride_ = (w_ + 1 + (avoid_ ? 1 : 0) + 7) / 8 * 8;
    term_.assign(n_, 0);
    for (int k = 0; k < p.Pairs(); ++k)
      for (int e : p.ends[k]) term_[ToProgram(e)] = static_cast<uint8_t>(k + 1);
    shade_.resize(n_ + 1);
    for (int x = 0; x < n_; ++x) shade_[x] = (x / w_ + x % w_) % 2 ? -1 : 1;
    // Twice the shade sum of the cells after each step, less their end points' shades.
    balance_.assign(n_ + 1, 0);
    for (int x = n_ - 1; x >= 0; --x) balance_[x] = balance_[x + 1] + Shade(x) * (term_[x] ? 1 : 2);
  }

  SolveResult Run() {
    if (Start())
      while (Advance(n_)) {
      }
    return Conclude();
  }

  // The first state; false when the program cannot run (too wide).
  bool Start() {
    result_.settled_by = Strategy::kFrontier;
    if (w_ > kMaxWidth) {
      GiveUp(GaveUp::kMemory);
      return false;
    }
    cur_.Reset(stride_);
    next_.Reset(stride_);
    std::vector<uint8_t> zero(stride_, 0);
    // Twice the shade sum of the board must equal its end points' shades
    // (each step keeps that balance for what is left, see Step).
    if (balance_[0] == 0) Insert(cur_, zero.data(), 1, 0, wit_);
    history_.push_back(std::move(wit_));
    wit_ = {};
    return true;
  }

  // Takes up to `cells` more cells; false once the program has stopped (done
  // or given up).
  bool Advance(int cells) {
    for (int i = 0; i < cells && x_ < n_; ++i, ++x_) {
      if (cur_.n == 0) {
        x_ = n_;
        break;
      }
      if (!Step(x_)) {
        stopped_ = true;
        return false;
      }
    }
    return x_ < n_;
  }

  void ReadSecond(bool on) { read_second_ = on; }
  int RowsLeft() const { return (n_ - x_) / w_; }
  uint64_t LastRow() const { return last_row_; }
  void SetLastRow(uint64_t made) { last_row_ = made; }
  bool Stopped() const { return stopped_; }
  GaveUp Gave() const { return result_.gave_up; }
  void GiveUpWork() {
    stopped_ = true;
    GiveUp(GaveUp::kWork);
  }
  uint64_t Made() const { return made_; }
  int Width() const { return w_; }
  size_t Bytes() const { return history_bytes_ + cur_.Bytes() + next_.Bytes() + wit_.capacity() * 4; }
  void SetOtherBytes(size_t b) { other_bytes_ = b; }
  void Drop() {
    history_ = {};
    history_bytes_ = 0;
    cur_ = {};
    next_ = {};
    wit_ = {};
  }

  SolveResult Conclude() {
    if (stopped_ || !result_.complete) return Finish();
    if (cur_.n && x_ < n_) cur_.n = 0;  // not run to the end
    // Every final state has no plug left; with `avoid_` the one that left
    // the earlier solution is the one that counts.
    uint32_t last = 0;
    while (last < cur_.n && avoid_ && cur_.Key(last)[w_ + 1] == 0) ++last;
    result_.count = last < cur_.n ? static_cast<int>(cur_.Count(last)) : 0;
    if (narrowed_ && static_cast<uint64_t>(result_.count) < limit_) {
      // Dropped states may hold solutions: only what was found is known.
      result_.found.clear();
      if (result_.count) result_.found.push_back(Read(Choices(last)));
      GiveUp(GaveUp::kWork);
      return Finish();
    }
    if (!result_.count) return Finish();
    std::vector<uint8_t> first = Choices(last);
    result_.solutions.push_back(Read(first));
    if (result_.count >= 2 && limit_ >= 2 && !avoid_ && read_second_) {
      // One witness per state reads one solution back; a second pass that
      // counts only covers leaving it reads back another.
      Drop();
      Program again(puzzle_, 1, limits_, 0, 0, sweep_, &first);
      SolveResult other = again.Run();
      result_.stats.frontier_states += other.stats.frontier_states;
      result_.stats.frontier_peak = std::max(result_.stats.frontier_peak, other.stats.frontier_peak);
      result_.stats.frontier_bytes = std::max(result_.stats.frontier_bytes, other.stats.frontier_bytes);
      if (!other.complete || other.solutions.empty()) {
        // Proved several, but the second could not be read back within the bounds.
        result_.found = std::move(result_.solutions);
        GiveUp(other.complete ? GaveUp::kWork : other.gave_up);
        return Finish();
      }
      result_.solutions.push_back(std::move(other.solutions[0]));
    }
    return Finish();
  }

 private:
  // Each entry is a state's stride bytes and then its count (8 bytes), side by
  // side so that merging into a state touches one place in memory.
  struct Table {
    std::vector<uint8_t> keys;
    std::vector<uint32_t> slots;  // open addressing: state index + 1, 0 when empty
    uint32_t n = 0;
    int stride = 0;

    void Reset(int s) {
      stride = s;
      n = 0;
      keys.clear();
      slots.assign(1024, 0);
    }
    const uint8_t* Key(uint32_t i) const { return &keys[static_cast<size_t>(i) * (stride + 8)]; }
    uint64_t Count(uint32_t i) const {
      uint64_t c;
      std::memcpy(&c, Key(i) + stride, 8);
      return c;
    }
    void SetCount(uint32_t i, uint64_t c) { std::memcpy(&keys[static_cast<size_t>(i) * (stride + 8) + stride], &c, 8); }
    size_t Bytes() const { return keys.capacity() + slots.capacity() * 4; }
  };

  int Shade(int x) const { return shade_[x]; }

  // False when no completion of state k (after cell x) can exist: see
  // docs/solver.md for the balance of shades and for crossing colours.
  // The shade balance is checked as each cell is taken (Step).
  // Called with no free chain on the frontier (see Normalise).
  bool Viable(const uint8_t* k, int x) const {
    const int c = x % w_;
    // Plugs in their order along the frontier; colours with two plugs must nest.
    uint8_t seen[kFree];  // with no free chain every plug is a colour below kFree
    for (int j = 0; j <= w_; ++j) seen[k[j]] = 0;
    for (int j = 0; j <= w_; ++j) {
      const uint8_t v = k[j <= c ? j : j == c + 1 ? w_ : j - 1];
      if (v) ++seen[v];
    }
    uint8_t stack[kMaxWidth + 2];
    int top = 0;
    for (int j = 0; j <= w_; ++j) {
      const uint8_t v = k[j <= c ? j : j == c + 1 ? w_ : j - 1];
      if (!v || seen[v] < 2) continue;
      if (top && stack[top - 1] == v) {
        --top;
      } else {
        for (int i = 0; i < top; ++i)
          if (stack[i] == v) return false;
        stack[top++] = v;
      }
    }
    return true;
  }

  int ToProgram(int cell) const {
    const int r = cell / puzzle_.width, c = cell % puzzle_.width;
    const int pr = transposed_ ? c : r, pc = transposed_ ? r : c;
    return (flipped_ ? h_ - 1 - pr : pr) * w_ + pc;
  }
  int ToBoard(int x) const {
    const int pr = flipped_ ? h_ - 1 - x / w_ : x / w_, pc = x % w_;
    return transposed_ ? pc * puzzle_.width + pr : pr * puzzle_.width + pc;
  }

  uint64_t Hash(const uint8_t* k) const {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < stride_; i += 8) {
      uint64_t v;
      std::memcpy(&v, k + i, 8);
      h = (h ^ v) * 0xBF58476D1CE4E5B9ull;
      h ^= h >> 31;
    }
    return h;
  }

  void Grow(Table& t) {
    std::vector<uint32_t> slots(t.slots.size() * 2, 0);
    const size_t mask = slots.size() - 1;
    for (uint32_t i = 0; i < t.n; ++i) {
      size_t at = Hash(t.Key(i)) & mask;
      while (slots[at]) at = (at + 1) & mask;
      slots[at] = i + 1;
    }
    t.slots = std::move(slots);
  }

  bool SameKey(const uint8_t* a, const uint8_t* b) const {
    for (int i = 0; i < stride_; i += 8) {
      uint64_t u, v;
      std::memcpy(&u, a + i, 8);
      std::memcpy(&v, b + i, 8);
      if (u != v) return false;
    }
    return true;
  }

  // Adds `count` ways to state `key` (a new state keeps its first parent as
  // its witness); false when the state could not be stored.
  bool Insert(Table& t, const uint8_t* key, uint64_t count, uint32_t parent, std::vector<uint32_t>& wit) {
    const size_t mask = t.slots.size() - 1;
    size_t at = Hash(key) & mask;
    for (;;) {
      const uint32_t s = t.slots[at];
      if (!s) break;
      const uint32_t i = s - 1;
      if (SameKey(t.Key(i), key)) {
        t.SetCount(i, std::min<uint64_t>(limit_, t.Count(i) + count));
        return true;
      }
      at = (at + 1) & mask;
    }
    if (t.n >= kMaxStates) return false;
    // A vector that grows holds its old block and one twice as large at once:
    // the bound must allow both, or the heap would pass it while the count of
    // bytes held afterwards stays below.
    const size_t entry = static_cast<size_t>(stride_) + 8;
    size_t extra = 0;
    if (t.keys.size() + entry > t.keys.capacity()) extra += std::max(t.keys.capacity(), entry) * 2;
    if (wit.size() == wit.capacity()) extra += std::max<size_t>(wit.capacity(), 1) * 8;
    if (2 * (static_cast<size_t>(t.n) + 1) > t.slots.size()) extra += t.slots.size() * 8;
    if (extra && limits_.memory && Bytes() + other_bytes_ + extra > limits_.memory) return false;
    ++made_;
    const uint32_t i = t.n++;
    t.keys.insert(t.keys.end(), key, key + stride_);
    t.keys.resize(t.keys.size() + 8);
    t.SetCount(i, std::min<uint64_t>(limit_, count));
    wit.push_back(parent << 2 | choice_);
    t.slots[at] = i + 1;
    if (2 * static_cast<size_t>(t.n) > t.slots.size()) Grow(t);
    return true;
  }

  // Renumbers free labels in order of first appearance, so equal states match.
  // Returns whether the state has a free chain.
  bool Normalise(uint8_t* k) const {
    uint8_t to[256 - kFree];  // new names of the labels met so far
    uint32_t* stamp = stamp_.data();
    if (++stamp_now_ == 0) {  // wrapped: old stamps could match again
      std::fill(stamp_.begin(), stamp_.end(), 0);
      stamp_now_ = 1;
    }
    const uint32_t now = stamp_now_;
    int met = 0;
    for (int j = 0; j <= w_; ++j) {
      const uint8_t v = k[j];
      if (v < kFree) continue;
      if (stamp[v - kFree] != now) {
        stamp[v - kFree] = now;
        to[v - kFree] = static_cast<uint8_t>(kFree + met++);
      }
      k[j] = to[v - kFree];
    }
    return met > 0;
  }

  void Relabel(uint8_t* k, uint8_t from, uint8_t to) const {
    for (int j = 0; j <= w_; ++j)
      if (k[j] == from) k[j] = to;
  }

  // One cell: every state of cur_ extended by each way to give the cell its
  // edges, into next_; then next_ becomes cur_.
  bool Step(int x) {
    const int r = x / w_, c = x % w_;
    const bool can_down = r + 1 < h_, can_right = c + 1 < w_;
    const uint8_t below = can_down ? term_[x + w_] : 0, beside = can_right ? term_[x + 1] : 0;
    const uint8_t t = term_[x];
    next_.Reset(stride_);
    wit_.clear();
    const uint8_t follow = avoid_ ? (*avoid_)[x] : 0;
    std::vector<uint8_t> base(stride_), key(stride_);
    for (uint32_t i = 0; i < cur_.n; ++i) {
      if (limits_.TimeUp(ticks_)) {
        GiveUp(GaveUp::kTime);
        return false;
      }
      const uint8_t* s = cur_.Key(i);
      const uint8_t up = s[c], left = s[w_];
      std::memcpy(base.data(), s, stride_);
      base[c] = 0;
      base[w_] = 0;
      const bool left_it = avoid_ && s[w_ + 1];
      const int shade_in = balance_[x] - (up ? Shade(x) : 0) - (left ? Shade(x) : 0);
      // A plug of one colour may not run into another colour's end point.
      auto emit = [&](uint8_t down, uint8_t right) -> bool {
        if (down && down < kFree && below && below != down) return true;
        if (right && right < kFree && beside && beside != right) return true;
        // Every state kept after cell x - 1 had its plugs' shades at balance_[x];
        // this cell's plugs in and out change that sum.
        if (shade_in + (down ? Shade(x + w_) : 0) + (right ? Shade(x + 1) : 0) != balance_[x + 1]) return true;
        std::memcpy(key.data(), base.data(), stride_);
        key[c] = down;
        key[w_] = right;
        if (!Normalise(key.data()) && !Viable(key.data(), x)) return true;
        choice_ = (down ? 1u : 0u) | (right ? 2u : 0u);
        if (avoid_) key[w_ + 1] = left_it || choice_ != follow;
        if (!Insert(next_, key.data(), cur_.Count(i), i, wit_)) return GiveUp(GaveUp::kMemory), false;
        if ((next_.n & 4095) == 0) {
          if (limits_.memory && Bytes() + other_bytes_ > limits_.memory) return GiveUp(GaveUp::kMemory), false;
          if (state_limit_ && made_ > state_limit_) return GiveUp(GaveUp::kWork), false;
        }
        return true;
      };
      bool ok = true;
      if (t) {
        // An end point: exactly one edge.
        if (!up && !left) {
          if (can_down) ok = emit(t, 0);
          if (ok && can_right) ok = emit(0, t);
        } else if (!up || !left) {
          const uint8_t a = up | left;
          if (a >= kFree) {
            Relabel(base.data(), a, t);  // the chain's far plug takes the colour
            ok = emit(0, 0);
          } else if (a == t) {
            ok = emit(0, 0);  // the pair is joined
          }
        }
      } else if (!up && !left) {
        if (can_down && can_right) ok = emit(kFresh, kFresh);
      } else if (!up || !left) {
        const uint8_t a = up | left;
        if (can_down) ok = emit(a, 0);
        if (ok && can_right) ok = emit(0, a);
      } else if (up >= kFree && left >= kFree) {
        if (up != left) {  // equal labels would close a cycle
          Relabel(base.data(), left, up);
          ok = emit(0, 0);
        }
      } else if (up < kFree && left < kFree) {
        if (up == left) ok = emit(0, 0);  // the two chains of one colour meet
      } else {
        const uint8_t colour = up < kFree ? up : left, chain = up < kFree ? left : up;
        Relabel(base.data(), chain, colour);
        ok = emit(0, 0);
      }
      if (!ok) return false;
    }
    std::swap(cur_, next_);
    if (beam_ && cur_.n > beam_) Narrow(x);
    history_bytes_ += wit_.capacity() * 4;  // what the heap holds, not just what is used
    history_.push_back(std::move(wit_));
    wit_ = {};
    result_.stats.frontier_states += cur_.n;
    result_.stats.frontier_peak = std::max<uint64_t>(result_.stats.frontier_peak, cur_.n);
    result_.stats.frontier_bytes = std::max(result_.stats.frontier_bytes, Bytes());
    if (limits_.memory && Bytes() + other_bytes_ > limits_.memory) {
      GiveUp(GaveUp::kMemory);
      return false;
    }
    return true;
  }

  // Keeps beam_ states of cur_, picked by a hash of the state and the step: a
  // search for one solution, not a count (what it drops may hold the others).
  void Narrow(int x) {
    narrowed_ = true;
    std::vector<std::pair<uint64_t, uint32_t>> order(cur_.n);
    for (uint32_t i = 0; i < cur_.n; ++i)
      order[i] = {
          Hash(cur_.Key(i)) ^ (static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull), i};
    std::nth_element(order.begin(), order.begin() + beam_, order.end());
    order.resize(beam_);
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    const size_t entry = static_cast<size_t>(stride_) + 8;
    std::vector<uint8_t> keys(beam_ * entry);
    std::vector<uint32_t> wit(beam_);
    for (uint32_t j = 0; j < beam_; ++j) {
      const uint32_t i = order[j].second;
      std::memcpy(&keys[j * entry], cur_.Key(i), entry);
      wit[j] = wit_[i];
    }
    cur_.keys = std::move(keys);
    cur_.n = beam_;
    wit_ = std::move(wit);
  }

  // Follows the witnesses of final state `idx` back to the first cell: the
  // edges each cell took (1 down, 2 right).
  std::vector<uint8_t> Choices(uint32_t idx) const {
    std::vector<uint8_t> choice(n_);
    for (int x = n_ - 1; x >= 0; --x) {
      const uint32_t v = history_[x + 1][idx];
      choice[x] = v & 3;
      idx = v >> 2;
    }
    return choice;
  }

  Solution Read(const std::vector<uint8_t>& choice) const {
    const int cells = puzzle_.Cells();
    std::vector<std::array<int, 2>> link(cells, {-1, -1});
    auto add = [&](int a, int b) {
      a = ToBoard(a);
      b = ToBoard(b);
      link[a][link[a][0] < 0 ? 0 : 1] = b;
      link[b][link[b][0] < 0 ? 0 : 1] = a;
    };
    for (int x = 0; x < n_; ++x) {
      if (choice[x] & 1) add(x, x + w_);
      if (choice[x] & 2) add(x, x + 1);
    }
    Solution sol;
    for (const auto& e : puzzle_.ends) {
      std::vector<int> path{e[0]};
      int prev = -1, at = e[0];
      while (at != e[1] && static_cast<int>(path.size()) <= cells) {
        const int next = link[at][0] != prev ? link[at][0] : link[at][1];
        if (next < 0) break;
        prev = at;
        at = next;
        path.push_back(at);
      }
      sol.paths.push_back(std::move(path));
    }
    return sol;
  }

  void GiveUp(GaveUp why) {
    result_.complete = false;
    result_.gave_up = why;
  }

  SolveResult Finish() {
    if (!result_.complete) {
      result_.count = 0;
      result_.solutions.clear();
    }
    return std::move(result_);
  }

  const Puzzle& puzzle_;
  const Limits& limits_;
  uint64_t limit_;
  uint64_t state_limit_;
  uint64_t made_ = 0;  // states made, over all steps
  uint32_t beam_;      // states kept per step; 0 keeps all
  int sweep_;
  bool flipped_ = false;
  bool stopped_ = false;
  bool read_second_ = true;
  uint64_t last_row_ = 0;  // states made by the last row a race ran
  mutable std::vector<uint32_t> stamp_ = std::vector<uint32_t>(256 - kFree, 0);  // per label: Normalise's last call
  mutable uint32_t stamp_now_ = 0;
  int x_ = 0;               // the next cell to take
  size_t other_bytes_ = 0;  // held by programs racing this one
  bool narrowed_ = false;
  const std::vector<uint8_t>* avoid_;  // a solution to leave (second pass), or null
  bool transposed_ = false;
  int w_ = 0, h_ = 0, n_ = 0, stride_ = 8;
  std::vector<uint8_t> term_;  // colour + 1 of the end point on each cell, 0 for none
  std::vector<int> balance_;
  std::vector<int8_t> shade_;
  Table cur_, next_;
  std::vector<uint32_t> wit_;  // witnesses of next_'s states
  // Per step, each state's witness: parent index << 2 | edges (1 down, 2 right),
  // so a solution is read back from the last step.
  std::vector<std::vector<uint32_t>> history_;
  size_t history_bytes_ = 0;
  uint32_t choice_ = 0;
  uint64_t ticks_ = 0;
  SolveResult result_;
};

}  // namespace frontier

// The states a board needs depend a great deal on the side its rows start
// from (up to twentyfold on our sparse boards). So the sweeps take turns, one
// row at a time, always the one whose states so far plus its last row's
// states for each row still to do is least. On our sparse sets the race
// costs three times the best sweep's states on average (five at worst),
// where always starting from the top costs up to twenty times.
struct FrontierRace::Race {
  std::vector<std::unique_ptr<frontier::Program>> runs;
  uint64_t dropped_made = 0;  // by sweeps that ran out of room
  uint64_t reported = 0;      // states already reported by earlier calls
  size_t peak_bytes = 0;
  bool started = false;
  bool over = false;
};

FrontierRace::FrontierRace(const Puzzle& puzzle, int limit, const Limits& limits, bool read_second)
    : race_(std::make_unique<Race>()) {
  const int sweeps = puzzle.width == puzzle.height ? 4 : 2;
  for (int s = 0; s < sweeps; ++s) {
    race_->runs.push_back(std::make_unique<frontier::Program>(puzzle, limit, limits, 0, 0, s));
    race_->runs.back()->ReadSecond(read_second);
  }
}

FrontierRace::~FrontierRace() = default;

SolveResult FrontierRace::Continue(uint64_t state_limit) {
  Race& race = *race_;
  auto& runs = race.runs;
  if (race.over) {
    SolveResult res;
    res.complete = false;
    res.gave_up = GaveUp::kMemory;
    res.settled_by = Strategy::kFrontier;
    return res;
  }
  if (!race.started) {
    race.started = true;
    for (auto& r : runs)
      if (!r->Start()) {
        race.over = true;
        return r->Conclude();
      }
  }
  const int row = runs[0]->Width();
  for (;;) {
    uint64_t made = race.dropped_made;
    size_t bytes = 0, next = 0;
    double least = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
      made += runs[i]->Made();
      bytes += runs[i]->Bytes();
      const double guess = static_cast<double>(runs[i]->Made()) +
                           static_cast<double>(runs[i]->RowsLeft()) * static_cast<double>(runs[i]->LastRow());
      if (i == 0 || guess < least) {
        least = guess;
        next = i;
      }
    }
    race.peak_bytes = std::max(race.peak_bytes, bytes);
    if (state_limit && made - race.reported >= state_limit) {
      // Out of budget for now; another call carries on from here.
      SolveResult res;
      res.complete = false;
      res.gave_up = GaveUp::kWork;
      res.settled_by = Strategy::kFrontier;
      res.stats.frontier_states = made - race.reported;
      res.stats.frontier_bytes = race.peak_bytes;
      race.reported = made;
      return res;
    }
    frontier::Program& r = *runs[next];
    const size_t mine = r.Bytes();
    r.SetOtherBytes(bytes - mine);
    const uint64_t before = r.Made();
    const bool going = runs.size() == 1 && !state_limit ? r.Advance(1 << 30) : r.Advance(row);
    r.SetLastRow(r.Made() - before);
    made += r.Made() - before;
    race.peak_bytes = std::max(race.peak_bytes, bytes - mine + r.Bytes());
    if (going) continue;
    if (r.Stopped() && r.Gave() == GaveUp::kMemory && runs.size() > 1) {
      // The others may still fit.
      race.dropped_made += r.Made();
      runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(next));
      continue;
    }
    // Settled, or given up (time, memory) for the whole race.
    race.over = true;
    for (auto& o : runs)
      if (o.get() != &r) o->Drop();
    SolveResult res = r.Conclude();
    res.stats.frontier_states += made - race.reported - r.Made();
    res.stats.frontier_bytes = std::max(res.stats.frontier_bytes, race.peak_bytes);
    race.reported = made;
    return res;
  }
}

SolveResult SolveFrontier(const Puzzle& puzzle, int limit, const Limits& limits, uint64_t state_limit, uint32_t beam,
                          int sweep, bool read_second) {
  if (beam || sweep >= 0) {
    frontier::Program program(puzzle, limit, limits, state_limit, beam, std::max(0, sweep));
    program.ReadSecond(read_second);
    return program.Run();
  }
  return FrontierRace(puzzle, limit, limits, read_second).Continue(state_limit);
}

}  // namespace solver::detail
