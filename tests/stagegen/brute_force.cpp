// Plain enumeration of path sets, as the reference for the solver.
#include "brute_force.h"

namespace stagegen::test {

namespace {

// Enumerates path sets by depth-first search, with two methods that call each other. Walk extends
// the path of pair k cell by cell and, on reaching its far end, hands over to StartPair for the
// next pair; past the last pair, StartPair counts the set if no cell is left unused. Both share
// used_ and paths_, so each step is undone on return.
class Brute {
 public:
  Brute(const Puzzle& p, uint64_t cap, size_t keep) : p_(p), cap_(cap), keep_(keep), used_(p.Cells(), 0), paths_(p.Pairs()) {
    // Ends are taken from the start, so no path can run through another pair's end.
    for (const auto& e : p.ends) used_[e[0]] = used_[e[1]] = 1;
  }

  BruteResult Run() {
    // With no paths to draw, only a board without cells is covered.
    if (p_.Pairs() == 0) {
      if (p_.Cells() == 0) result_.count = 1;
      return result_;
    }
    StartPair(0);
    return result_;
  }

 private:
  void StartPair(int k) {
    if (k == p_.Pairs()) {
      for (uint8_t u : used_)
        if (!u) return;
      if (result_.solutions.size() < keep_) result_.solutions.push_back(Solution{paths_});
      ++result_.count;
      return;
    }
    paths_[k] = {p_.ends[k][0]};
    Walk(k, p_.ends[k][0]);
  }

  void Walk(int k, int x) {
    if (result_.count >= cap_) return;
    const int w = p_.width, r = x / w, c = x % w;
    const int steps[4][2] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
    for (const auto& s : steps) {
      const int rr = r + s[0], cc = c + s[1];
      if (rr < 0 || cc < 0 || rr >= p_.height || cc >= w) continue;
      const int y = rr * w + cc;
      // Tested before used_, because the pair's own end is marked as used as well.
      if (y == p_.ends[k][1]) {
        paths_[k].push_back(y);
        StartPair(k + 1);
        paths_[k].pop_back();
        continue;
      }
      if (used_[y]) continue;
      used_[y] = 1;
      paths_[k].push_back(y);
      Walk(k, y);
      paths_[k].pop_back();
      used_[y] = 0;
    }
  }

  const Puzzle& p_;
  uint64_t cap_;
  size_t keep_;
  std::vector<uint8_t> used_;
  std::vector<std::vector<int>> paths_;
  BruteResult result_;
};

}  // namespace

BruteResult BruteForce(const Puzzle& puzzle, uint64_t cap, size_t keep) { return Brute(puzzle, cap, keep).Run(); }

}  // namespace stagegen::test
