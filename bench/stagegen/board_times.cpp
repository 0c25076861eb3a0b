// Whole-board times, too long for Google Benchmark's repetitions: proofs on
// the sparse set (the search alone, as before the frontier program, and the
// portfolio), first solutions on large random covers (the search, construction
// alone and the portfolio), and the pack on one core.
//
//   stagegen_board_times [sparse|first|pack]... [--before-seconds S] [--first-size WxH]... [--sparse-size N]...
//                        [--only TEXT] [--symmetries] [--count N] [--each]
//   parts also: nodetour (first solutions on no-detour boards and strips), several (very sparse
//   14 x 14 boards with several solutions); --count boards a size for them, --each a line a board.
//
// --only keeps the first-solution rows whose name contains TEXT.
// Prints one row per group: boards, settled, median, worst and peak heap.
// Times are the thread's CPU time, so a busy machine does not inflate them;
// the solver's own time limits run on the wall clock.
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench_boards.h"
#include "solver/cover.h"
#include "solver/dive.h"
#include "solver/solver_state.h"
#include "solver/frontier.h"
#include "heap_meter.h"
#include "no_detour.h"
#include "solver/rng.h"
#include "solver/solver.h"
#include "solver_names.h"
#include "stage_text.h"

namespace stagegen::bench {
namespace {

struct Row {
  int boards = 0, settled = 0, several = 0;
  std::vector<double> ms;
  size_t peak = 0;
};

double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

bool g_each = false;  // --each: a line per board

template <class F>
Row TimeWith(const std::vector<Puzzle>& boards, F solve) {
  Row row;
  for (const Puzzle& p : boards) {
    ResetHeapPeak();
    const double t0 = CpuMs();
    const SolveResult r = solve(p);
    row.ms.push_back(CpuMs() - t0);
    row.peak = std::max(row.peak, HeapPeakSince());
    ++row.boards;
    row.settled += r.complete;
    row.several += r.complete && r.count >= 2;
    if (g_each)
      std::printf("  %d x %d, %d pairs: %s, %.1f ms, %.1f MB, %llu nodes, %d restarts\n", p.width, p.height, p.Pairs(),
                  r.complete ? (r.count == 0 ? "none" : r.count == 1 ? "one" : "several") : "gave up", row.ms.back(),
                  static_cast<double>(HeapPeakSince()) / (1 << 20), static_cast<unsigned long long>(r.stats.nodes),
                  r.stats.restarts);
  }
  return row;
}

Row Time(const std::vector<Puzzle>& boards, const SolveOptions& o) {
  return TimeWith(boards, [&](const Puzzle& p) { return Solve(p, o); });
}

void Print(const std::string& what, Row row) {
  std::sort(row.ms.begin(), row.ms.end());
  const double median = row.ms.empty() ? 0 : row.ms[row.ms.size() / 2];
  const double worst = row.ms.empty() ? 0 : row.ms.back();
  std::printf("%-44s %3d boards  %3d settled  median %10.1f ms  worst %10.1f ms  peak heap %8.1f MB\n", what.c_str(),
              row.boards, row.settled, median, worst, static_cast<double>(row.peak) / (1 << 20));
  std::fflush(stdout);
}

std::vector<Puzzle> SparseBoards(int size) {
  std::vector<std::string> files;
  const auto dir = std::filesystem::path(TETHER_SOURCE_DIR) / "bench/stagegen/boards/sparse" / std::to_string(size);
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  std::vector<Puzzle> out;
  for (const auto& f : files) {
    std::ifstream in(f, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    const auto read = ReadStageText(s.str());
    const StageText& st = std::get<StageText>(read);
    out.push_back(PuzzleOf(st.size, st.size, Solution{st.lines}));
  }
  return out;
}

// Each (square) board under the eight symmetries of the square: the same
// puzzle, but a program that always starts its rows from one side meets it
// from every side.
std::vector<Puzzle> Symmetries(const std::vector<Puzzle>& boards) {
  std::vector<Puzzle> out;
  for (const Puzzle& p : boards) {
    const int n = p.width;
    for (int m = 0; m < 8; ++m) {
      Puzzle q = p;
      for (auto& e : q.ends)
        for (int& cell : e) {
          int r = cell / n, c = cell % n;
          if (m & 1) c = n - 1 - c;
          if (m & 2) r = n - 1 - r;
          if (m & 4) std::swap(r, c);
          cell = r * n + c;
        }
      out.push_back(q);
    }
  }
  return out;
}

// End points of random covers with up to 62 paths (solvable, rarely unique).
std::vector<Puzzle> CoverBoards(int w, int h, int count) {
  std::vector<Puzzle> out;
  Rng rng(static_cast<uint64_t>(w) * 1000 + h);
  // On large boards walks of w * h / 62 cells rarely merge down to 62 paths:
  // after 50 failures in a row the walks grow.
  int walk = w * h / 62, failures = 0;
  while (static_cast<int>(out.size()) < count) {
    const auto cover = RandomCover(rng, {w, h, 62, 3, walk, 80});
    if (cover) {
      out.push_back(PuzzleOf(w, h, *cover));
      failures = 0;
    } else if (++failures == 50) {
      walk += walk / 4;
      failures = 0;
    }
  }
  return out;
}

// End points of no-detour covers (no 2 x 2 block of one path), the kind of board people make:
// long paths hugging the walls and each other.
std::vector<Puzzle> NoDetourBoards(int w, int h, int min_pairs, int max_pairs, int count) {
  std::vector<Puzzle> out;
  Rng rng(static_cast<uint64_t>(w) * 7919 + static_cast<uint64_t>(h) * 104729 + static_cast<uint64_t>(min_pairs));
  while (static_cast<int>(out.size()) < count) {
    const auto cover = NoDetourCover(rng, w, h, min_pairs, max_pairs);
    if (cover) out.push_back(PuzzleOf(w, h, *cover));
  }
  return out;
}

}  // namespace
}  // namespace stagegen::bench

int main(int argc, char** argv) {
  using namespace stagegen;
  using namespace stagegen::bench;
  std::vector<std::string> parts;
  double before_seconds = 10;
  std::string only;  // rows whose name contains this
  std::vector<std::pair<int, int>> first_sizes;
  std::vector<int> sparse_sizes;
  bool symmetries = false;
  int count = 10;  // boards a size for the no-detour and several parts
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--before-seconds") && i + 1 < argc) {
      before_seconds = std::atof(argv[++i]);
    } else if (!std::strcmp(argv[i], "--only") && i + 1 < argc) {
      only = argv[++i];
    } else if (!std::strcmp(argv[i], "--first-size") && i + 1 < argc) {
      int w = 0, h = 0;
      if (std::sscanf(argv[++i], "%dx%d", &w, &h) == 2 && w > 0 && h > 0) {
        first_sizes.push_back({w, h});
      }
    } else if (!std::strcmp(argv[i], "--count") && i + 1 < argc) {
      count = std::max(1, std::atoi(argv[++i]));
    } else if (!std::strcmp(argv[i], "--each")) {
      g_each = true;
    } else if (!std::strcmp(argv[i], "--symmetries")) {
      symmetries = true;
    } else if (!std::strcmp(argv[i], "--sparse-size") && i + 1 < argc) {
      sparse_sizes.push_back(std::atoi(argv[++i]));
    } else {
      parts.push_back(argv[i]);
    }
  }
  if (parts.empty()) parts = {"sparse", "first", "pack"};
  if (first_sizes.empty()) first_sizes = {{20, 20}, {30, 30}, {40, 20}, {50, 50}};
  if (sparse_sizes.empty()) sparse_sizes = {10, 12, 14, 17};
  SolveOptions search;
  search.strategy = Strategy::kSearch;
  auto run = [&](const std::string& name, const std::vector<Puzzle>& boards, const SolveOptions& o) {
    if (only.empty() || name.find(only) != std::string::npos) Print(name, Time(boards, o));
  };
  for (const auto& part : parts) {
    if (part == "sparse") {
      for (int size : sparse_sizes) {
        const auto boards = SparseBoards(size);
        if (boards.empty()) continue;
        const std::string name = "sparse " + std::to_string(size) + " x " + std::to_string(size);
        SolveOptions before = search;
        before.time_limit = before_seconds;
        Print(name + ", search only (cut at " + std::to_string(static_cast<int>(before_seconds)) + " s)",
              Time(boards, before));
        // The program as it was before the race: rows from the top only.
        Print(name + ", frontier, one sweep from the top", TimeWith(boards, [](const Puzzle& p) {
                return detail::SolveFrontier(p, 2, detail::Limits(SolveOptions{}), 0, 0, 0);
              }));
        Print(name + ", frontier only (the sweeps' race)", Time(boards, [] {
                SolveOptions o;
                o.strategy = Strategy::kFrontier;
                return o;
              }()));
        Print(name + ", portfolio", Time(boards, SolveOptions{}));
        if (symmetries) {
          // Cut at 60 s of wall clock (and the 1 GB bound) per board.
          const auto all = Symmetries(boards);
          SolveOptions cut;
          cut.time_limit = 60;
          Print(name + " x 8 symmetries, frontier, one sweep from the top", TimeWith(all, [&](const Puzzle& p) {
                  return detail::SolveFrontier(p, 2, detail::Limits(cut), 0, 0, 0);
                }));
          Print(name + " x 8 symmetries, portfolio", Time(all, cut));
        }
      }
    } else if (part == "first") {
      SolveOptions first;
      first.limit = 1;
      first.time_limit = 20;
      SolveOptions first_search = first;
      first_search.strategy = Strategy::kSearch;
      for (auto [w, h] : first_sizes) {
        const auto boards = CoverBoards(w, h, 5);
        const std::string name = "first solution " + std::to_string(w) + " x " + std::to_string(h);
        run(name + ", search only", boards, first_search);
        SolveOptions light = first_search;
        light.probe = light.lift = false;
        run(name + ", search without trial moves", boards, light);
        SolveOptions construct = first;
        construct.strategy = Strategy::kConstruct;
        run(name + ", construction only", boards, construct);
        SolveOptions sat = first;
        sat.strategy = Strategy::kSat;
        sat.time_limit = 2;  // it seldom finds covers with detours at all
        run(name + ", clause search only (2 s)", boards, sat);
        SolveOptions dive = first;
        dive.strategy = Strategy::kDive;
        dive.time_limit = 2;  // it seldom finds covers with detours at all
        run(name + ", dive only (2 s)", boards, dive);
        run(name + ", portfolio", boards, first);
      }
    } else if (part == "nodetour") {
      // First solutions on no-detour boards with 20 to 40 pairs, and strips; 10 s each.
      SolveOptions first;
      first.limit = 1;
      first.time_limit = 10;
      const std::vector<std::pair<int, int>> sizes = {{20, 20}, {30, 30}, {40, 20}, {50, 50}, {25, 25},
                                                      {36, 20}, {24, 14}, {125, 2}, {100, 4}, {70, 6}};
      for (auto [w, h] : sizes) {
        const auto boards = NoDetourBoards(w, h, 20, 40, count);
        const std::string name = "no-detour " + std::to_string(w) + " x " + std::to_string(h);
        // Each strategy alone within 2 s, the portfolio within 10 s.
        SolveOptions dive = first;
        dive.strategy = Strategy::kDive;
        dive.time_limit = 2;
        run(name + ", dive only (2 s)", boards, dive);
        SolveOptions sat = dive;
        sat.strategy = Strategy::kSat;
        run(name + ", clause search only (2 s)", boards, sat);
        SolveOptions construct = dive;
        construct.strategy = Strategy::kConstruct;
        run(name + ", construction only (2 s)", boards, construct);
        run(name + ", portfolio", boards, first);
      }
    } else if (part == "dive") {
      // The dive alone under each set of rules for its restricted runs, on the no-detour boards.
      const double seconds = before_seconds;
      const std::vector<std::pair<int, int>> sizes = {{20, 20}, {30, 30}, {40, 20}, {50, 50}};
      struct Kind {
        const char* name;
        detail::DiveConfig config;
      };
      using detail::kColourDegree, detail::kNoBlock, detail::kNoTouch;
      constexpr unsigned kCd = kColourDegree, kBoth = kNoTouch | kNoBlock;
      // {restricted, alternate, full, restricted runs per full one, keep off, backjump, scan}
      const std::vector<Kind> kinds = {
          {"chain ends, touching moves skipped (as before)", {0, 0, 0, 3, true, 0, 0}},
          {"chain ends, no 2 x 2 block", {kNoBlock, 0, 0, 3, false, 0, 0}},
          {"chain ends, no self-touch", {kNoTouch, 0, 0, 3, false, 0, 0}},
          {"chain ends, both", {kBoth, 0, 0, 3, false, 0, 0}},
          {"chain ends, both, colour degree", {kBoth | kCd, 0, kCd, 3, false, 0, 0}},
          {"chain ends, both, colour degree, backjumps", {kBoth | kCd, 0, kCd, 3, false, 2, 0}},
          {"sweeps, full runs only", {0, 0, 0, 3, false, 0, 2}},
          {"sweeps, full runs only, colour degree", {0, 0, kCd, 3, false, 0, 2}},
          {"one sweep, no 2 x 2 block, colour degree", {kNoBlock | kCd, 0, kCd, 3, false, 0, 1}},
          {"sweeps, no 2 x 2 block, colour degree (kept)", {kNoBlock | kCd, 0, kCd, 3, false, 0, 2}},
          {"sweeps, no self-touch, colour degree", {kNoTouch | kCd, 0, kCd, 3, false, 0, 2}},
          {"sweeps, both, colour degree", {kBoth | kCd, 0, kCd, 3, false, 0, 2}},
          {"sweeps, both and no 2 x 2 block by turns, colour degree", {kBoth | kCd, kNoBlock | kCd, kCd, 3, false, 0, 2}},
          {"sweeps, no 2 x 2 block, colour degree, backjumps", {kNoBlock | kCd, 0, kCd, 3, false, 3, 2}},
      };
      for (auto [w, h] : sizes) {
        const auto boards = NoDetourBoards(w, h, 20, 40, count);
        for (const Kind& k : kinds) {
          const std::string name = "dive " + std::to_string(w) + " x " + std::to_string(h) + ", " + k.name;
          if (!only.empty() && name.find(only) == std::string::npos) continue;
          SolveOptions o;
          o.time_limit = seconds;
          Print(name, TimeWith(boards, [&](const Puzzle& p) {
                  return detail::SolveDive(p, detail::Limits(o), 0, 0, {}, k.config);
                }));
        }
      }
    } else if (part == "several") {
      // Very sparse 14 x 14 boards (6 to 10 pairs) of no-detour covers: nearly all have several
      // solutions. The verdict, with the default limit of two; 60 s each.
      SolveOptions o;
      o.time_limit = 60;
      for (int pairs = 6; pairs <= 10; pairs += 2) {
        const auto boards = NoDetourBoards(14, 14, pairs, pairs, count);
        SolveOptions sat = o;
        sat.strategy = Strategy::kSat;
        // The dive's first cover alone (what the second cover would start from).
        SolveOptions dive = o;
        dive.strategy = Strategy::kDive;
        dive.limit = 1;
        dive.time_limit = 2;
        for (const auto& [what, how] : {std::pair<std::string, SolveOptions>{"clause search only", sat},
                                        {"dive only, first cover (2 s)", dive}, {"portfolio", o}}) {
          const std::string name = "very sparse 14 x 14, " + std::to_string(pairs) + " pairs, " + what;
          if (!only.empty() && name.find(only) == std::string::npos) continue;
          const Row row = Time(boards, how);
          Print(name, row);
          std::printf("  %d of them several\n", row.several);
        }
      }
    } else if (part == "pack") {
      const auto boards = AllPackBoards();
      for (const auto& [name, o] : {std::pair<std::string, SolveOptions>{"pack, 900 stages, search only", search},
                                    {"pack, 900 stages, portfolio", SolveOptions{}}}) {
        const double t0 = CpuMs();
        Row row = Time(boards, o);
        Print(name, row);
        std::printf("  total %.2f s of CPU on one core\n", (CpuMs() - t0) / 1e3);
      }
    }
  }
  return 0;
}
