// The board as clauses: a variable per link between orthogonal neighbours, each cell's colour
// in bits, degree and colour rules as small clauses; loops of free cells are cut as the models
// show them.
#include "solver/links_sat.h"

#include <algorithm>
#include <array>
#include <bit>
#include <vector>

#include "solver/sat.h"

namespace solver::detail {

struct LinksSat::Impl {
  Impl(const Puzzle& p, const Limits& l, int lim, SatRestrict r) : puzzle(p), limits(l), limit(lim), restrict(r) {}

  // Horizontal links first (row by row), then vertical ones.
  int Right(int r, int c) const { return r * (w - 1) + c; }
  int Down(int r, int c) const { return horizontal + r * w + c; }

  void Build() {
    w = puzzle.width;
    h = puzzle.height;
    const int cells = w * h;
    horizontal = h * (w - 1);
    links = horizontal + (h - 1) * w;
    const int pairs = puzzle.Pairs();
    bits = pairs <= 1 ? 0 : std::bit_width(static_cast<unsigned>(pairs - 1));
    // Room for every clause at once: two of three literals a link and bit, about eight of three
    // a cell, six of four a 2 x 2 square.
    sat.Reserve(links + cells * bits + 1, static_cast<size_t>(links) * bits * 10 + cells * 40 + (w - 1) * (h - 1) * 36);
    for (int e = 0; e < links; ++e) sat.NewVar(false);
    link_ends.assign(links, {0, 0});
    for (int r = 0; r < h; ++r)
      for (int c = 0; c + 1 < w; ++c) link_ends[Right(r, c)] = {r * w + c, r * w + c + 1};
    for (int r = 0; r + 1 < h; ++r)
      for (int c = 0; c < w; ++c) link_ends[Down(r, c)] = {r * w + c, (r + 1) * w + c};
    cell_links.assign(cells, {});
    for (int e = 0; e < links; ++e)
      for (int x : link_ends[e]) cell_links[x].push_back(e);
    end_colour.assign(cells, -1);
    for (int k = 0; k < puzzle.Pairs(); ++k)
      for (int x : puzzle.ends[k]) end_colour[x] = k;

    // Degree: one link at an end point, two elsewhere.
    for (int x = 0; x < cells; ++x) {
      const std::vector<int>& l = cell_links[x];
      const int m = static_cast<int>(l.size());
      if (end_colour[x] >= 0) {
        Lit any[4];
        for (int i = 0; i < m; ++i) any[i] = PosLit(l[i]);
        sat.AddClause(any, m);
        for (int i = 0; i < m; ++i)
          for (int j = i + 1; j < m; ++j) sat.AddClause({NegLit(l[i]), NegLit(l[j])});
        continue;
      }
      if (m < 2) {
        sat.AddClause(nullptr, 0);
        continue;
      }
      // Any m - 1 links hold at least one ON; any three at least one OFF.
      for (int skip = 0; skip < m; ++skip) {
        Lit some[3], none[3];
        int n = 0;
        for (int i = 0; i < m; ++i)
          if (i != skip) {
            some[n] = PosLit(l[i]);
            none[n++] = NegLit(l[i]);
          }
        sat.AddClause(some, n);
        if (m == 4) sat.AddClause(none, n);
      }
      if (m == 3) sat.AddClause({NegLit(l[0]), NegLit(l[1]), NegLit(l[2])});
    }

    // Colours in bits, fixed at the end points; an ON link's cells agree on every bit.
    colour.assign(static_cast<size_t>(cells) * bits, 0);
    for (int x = 0; x < cells; ++x)
      for (int b = 0; b < bits; ++b) colour[x * bits + b] = sat.NewVar(false);
    for (int x = 0; x < cells; ++x)
      if (end_colour[x] >= 0)
        for (int b = 0; b < bits; ++b)
          sat.AddClause({(end_colour[x] >> b & 1) ? PosLit(colour[x * bits + b]) : NegLit(colour[x * bits + b])});
    for (int e = 0; e < links; ++e)
      for (int b = 0; b < bits; ++b) {
        const Lit a = PosLit(colour[link_ends[e][0] * bits + b]), c = PosLit(colour[link_ends[e][1] * bits + b]);
        sat.AddClause({NegLit(e), NotLit(a), c});
        sat.AddClause({NegLit(e), a, NotLit(c)});
      }

    // A 2 x 2 square's four inner links would close a loop. The first phase also keeps any three
    // of them off: three ON put the square's four cells on one path.
    assume = sat.NewVar(false);
    for (int r = 0; r + 1 < h; ++r)
      for (int c = 0; c + 1 < w; ++c) {
        const int inner[4] = {Right(r, c), Right(r + 1, c), Down(r, c), Down(r, c + 1)};
        sat.AddClause({NegLit(inner[0]), NegLit(inner[1]), NegLit(inner[2]), NegLit(inner[3])});
        if (restrict == SatRestrict::kNone) continue;
        for (int skip = 0; skip < 4; ++skip) {
          Lit three[4] = {NegLit(assume), 0, 0, 0};
          int n = 1;
          for (int i = 0; i < 4; ++i)
            if (i != skip) three[n++] = NegLit(inner[i]);
          sat.AddClause(three, 4);
        }
      }
    restricted = restrict != SatRestrict::kNone;
    built = true;
  }

  // Reads the model: each pair's path, or cuts for the loops it holds (true when it cut some).
  bool Read(Solution& out) {
    const int cells = w * h;
    std::vector<uint8_t> seen(cells, 0);
    out.paths.assign(puzzle.Pairs(), {});
    auto next = [&](int x, int from) {
      for (int e : cell_links[x]) {
        if (!sat.Model(e)) continue;
        const int y = link_ends[e][0] == x ? link_ends[e][1] : link_ends[e][0];
        if (y != from) return y;
      }
      return -1;
    };
    for (int k = 0; k < puzzle.Pairs(); ++k) {
      int prev = -1, x = puzzle.ends[k][0];
      while (x >= 0 && !seen[x]) {
        seen[x] = 1;
        out.paths[k].push_back(x);
        const int y = next(x, prev);
        prev = x;
        x = y;
      }
    }
    bool cut = false;
    std::vector<uint8_t> in_loop(cells, 0);
    for (int start = 0; start < cells; ++start) {
      if (seen[start]) continue;
      std::vector<int> loop;
      int prev = -1, x = start;
      while (x >= 0 && !seen[x]) {
        seen[x] = 1;
        in_loop[x] = 1;
        loop.push_back(x);
        const int y = next(x, prev);
        prev = x;
        x = y;
      }
      // Every cell of a loop lies on a path between end points outside it, so some link out of
      // the loop's cells is ON in every cover.
      std::vector<Lit> out_links;
      for (int y : loop)
        for (int e : cell_links[y]) {
          const int z = link_ends[e][0] == y ? link_ends[e][1] : link_ends[e][0];
          if (!in_loop[z]) out_links.push_back(PosLit(e));
        }
      for (int y : loop) in_loop[y] = 0;
      sat.AddClause(out_links);
      ++loops;
      cut = true;
    }
    return cut;
  }

  SolveResult Continue(uint64_t work) {
    SolveResult r;
    r.settled_by = Strategy::kSat;
    if (!built) Build();
    const uint64_t start = sat.Work(), start_conflicts = sat.Conflicts(), start_loops = loops;
    const uint64_t until = work ? start + work : ~0ull;
    uint64_t ticks = 0, checks = 0;
    GaveUp why = GaveUp::kNo;
    auto stop = [&] {
      if (limits.TimeUp(ticks)) {
        why = GaveUp::kTime;
        return true;
      }
      if (limits.memory && (++checks & 255) == 0 && sat.Bytes() > limits.memory) {
        why = GaveUp::kMemory;
        return true;
      }
      return false;
    };
    auto finish = [&](bool complete) {
      r.complete = complete;
      r.count = static_cast<int>(found.size());
      if (complete) {
        r.solutions.assign(found.begin(), found.begin() + std::min<size_t>(2, found.size()));
      } else {
        r.gave_up = why == GaveUp::kNo ? GaveUp::kWork : why;
        r.found = found;
        r.count = 0;
      }
      r.stats.nodes = sat.Work() - start;
      r.stats.failures = sat.Conflicts() - start_conflicts;
      r.stats.state_bytes = sat.Bytes();
      r.stats.loop_cuts = loops - start_loops;
      return r;
    };
    for (;;) {
      if (static_cast<int>(found.size()) >= limit) return finish(true);
      const uint64_t now = sat.Work();
      if (now >= until) return finish(false);
      std::vector<Lit> assumptions;
      if (restricted) assumptions.push_back(PosLit(assume));
      const SatAnswer a = sat.Solve(assumptions, until - now, stop);
      if (a == SatAnswer::kUnknown) return finish(false);
      if (a == SatAnswer::kUnsat) {
        if (restricted && !sat.Proved()) {
          restricted = false;  // no cover of the restricted kind is left; on to every cover
          continue;
        }
        return finish(true);
      }
      Solution s;
      if (Read(s)) continue;
      if (!CheckSolution(puzzle, s).empty()) {
        why = GaveUp::kWork;  // never reported: a faulty model is a give-up
        return finish(false);
      }
      found.push_back(s);
      // Any other cover differs in some link it leaves OFF; counting goes on over every cover.
      std::vector<Lit> other;
      for (int e = 0; e < links; ++e)
        if (sat.Model(e)) other.push_back(NegLit(e));
      restricted = false;
      sat.AddClause(other);
      // Other covers are most often near this one.
      sat.TargetPhases();
    }
  }

  const Puzzle& puzzle;
  const Limits& limits;
  const int limit;
  const SatRestrict restrict;
  bool built = false, restricted = false;
  int w = 0, h = 0, horizontal = 0, links = 0, bits = 0, assume = 0;
  std::vector<std::array<int, 2>> link_ends;
  std::vector<std::vector<int>> cell_links;
  std::vector<int> end_colour, colour;
  std::vector<Solution> found;
  uint64_t loops = 0;
  Sat sat;
};

LinksSat::LinksSat(const Puzzle& puzzle, const Limits& limits, int limit, SatRestrict restrict)
    : impl_(std::make_unique<Impl>(puzzle, limits, std::max(1, limit), restrict)) {}

LinksSat::~LinksSat() = default;

SolveResult LinksSat::Continue(uint64_t work) { return impl_->Continue(work); }

SolveResult SolveSat(const Puzzle& puzzle, const Limits& limits, uint64_t work, int limit) {
  return LinksSat(puzzle, limits, limit).Continue(work);
}

}  // namespace solver::detail
