// Command dispatch and the three commands.
#include "cli.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "grid_text.h"
#include "pack_build.h"
#include "pack_check.h"
#include "pack_plan.h"
#include "parallel.h"
#include "solver.h"
#include "stage_text.h"

namespace stagegen {

namespace {

constexpr const char* kUsage =
    "usage:\n"
    "  stagegen generate --seed S --out DIR [--threads N] [--size N] [--stages A-B]\n"
    "      builds the pack (or the stages of one board size, or a range) from seed S;\n"
    "      a slice regenerates the whole size classes it touches, as the pack does\n"
    "  stagegen solve FILE\n"
    "      solves a stage text or a plain grid ('.' empty, a letter or digit per pair)\n"
    "      exit 0 unique, 2 no solution, 3 several solutions, 1 bad input\n"
    "  stagegen check DIR [--threads N]\n"
    "      validates stage_1.txt .. stage_900.txt and prints the curve\n";

bool ParseInt(const std::string& s, long long lo, long long hi, long long& v) {
  try {
    size_t used = 0;
    v = std::stoll(s, &used);
    return used == s.size() && v >= lo && v <= hi;
  } catch (const std::exception&) {
    return false;
  }
}

// --name value pairs after the command word.
bool Options(const std::vector<std::string>& args, std::vector<std::pair<std::string, std::string>>& opts,
             std::ostream& err) {
  for (size_t i = 1; i < args.size(); i += 2) {
    if (args[i].rfind("--", 0) != 0 || i + 1 >= args.size()) {
      err << "stagegen: expected '--option value', got '" << args[i] << "'\n" << kUsage;
      return false;
    }
    opts.push_back({args[i], args[i + 1]});
  }
  return true;
}

int Generate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::vector<std::pair<std::string, std::string>> opts;
  if (!Options(args, opts, err)) return kExitError;
  BuildOptions b;
  b.threads = DefaultThreads();
  std::string dir;
  bool have_seed = false;
  long long size = 0, first = 1, last = kStages, v = 0;
  for (const auto& [k, val] : opts) {
    if (k == "--seed" && ParseInt(val, 0, INT64_MAX, v)) {
      b.seed = static_cast<uint64_t>(v);
      have_seed = true;
    } else if (k == "--out") {
      dir = val;
    } else if (k == "--threads" && ParseInt(val, 1, 1024, v)) {
      b.threads = static_cast<int>(v);
    } else if (k == "--size" && ParseInt(val, 1, 64, size)) {
    } else if (k == "--stages" && val.find('-') != std::string::npos &&
               ParseInt(val.substr(0, val.find('-')), 1, kStages, first) &&
               ParseInt(val.substr(val.find('-') + 1), first, kStages, last)) {
    } else {
      err << "stagegen generate: bad option " << k << " " << val << "\n" << kUsage;
      return kExitError;
    }
  }
  if (!have_seed || dir.empty()) {
    err << "stagegen generate: --seed and --out are required\n" << kUsage;
    return kExitError;
  }
  b.wanted = [=](int s) { return s >= first && s <= last && (size == 0 || SlotOf(s).size == size); };
  b.progress = [&](const std::string& line) { err << line << "\n"; };
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const auto t0 = std::chrono::steady_clock::now();
  const std::vector<BuiltStage> stages = BuildPack(b);
  for (const auto& s : stages) {
    const std::string path = dir + "/stage_" + std::to_string(s.stage) + ".txt";
    std::ofstream f(path, std::ios::binary);
    f << FormatStage(s.size, s.solution);
    if (!f) {
      err << "stagegen generate: cannot write " << path << "\n";
      return kExitError;
    }
  }
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  out << "wrote " << stages.size() << " stages to " << dir << " in " << secs << " s\n";
  return 0;
}

// A stage text or a plain grid, as a board; false (with a message) when malformed.
bool LoadBoard(const std::string& file, const std::string& text, Puzzle& puzzle, std::string& kind,
               std::vector<std::vector<int>>* lines, std::ostream& err) {
  if (text.find("::") != std::string::npos) {
    auto read = ReadStageText(text);
    if (auto* e = std::get_if<TextError>(&read)) {
      err << e->Format(file) << "\n";
      return false;
    }
    const StageText& st = std::get<StageText>(read);
    puzzle.width = puzzle.height = st.size;
    for (size_t k = 0; k < st.lines.size(); ++k) {
      if (st.lines[k].size() < 2) {
        TextError e = st.line_at[k];
        e.message = "line " + std::to_string(k + 1) + " needs two end points";
        err << e.Format(file) << "\n";
        return false;
      }
      puzzle.ends.push_back({st.lines[k].front(), st.lines[k].back()});
    }
    if (lines) *lines = st.lines;
    kind = "stage text";
  } else {
    auto read = ReadGrid(text);
    if (auto* e = std::get_if<TextError>(&read)) {
      err << e->Format(file) << "\n";
      return false;
    }
    puzzle = std::get<Puzzle>(read);
    kind = "plain grid";
  }
  if (puzzle.Pairs() == 0) {
    err << file << ":1:1: no end points\n";
    return false;
  }
  if (std::string why = ValidatePuzzle(puzzle); !why.empty()) {
    err << file << ":1:1: " << why << "\n";
    return false;
  }
  return true;
}

int SolveFile(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 2) {
    err << kUsage;
    return kExitError;
  }
  const std::string& file = args[1];
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    err << "stagegen solve: cannot read " << file << "\n";
    return kExitError;
  }
  std::ostringstream buf;
  buf << in.rdbuf();
  Puzzle puzzle;
  std::string kind;
  std::vector<std::vector<int>> lines;
  if (!LoadBoard(file, buf.str(), puzzle, kind, &lines, err)) return kExitError;
  out << file << ": " << kind << ", " << puzzle.width << " x " << puzzle.height << ", " << puzzle.Pairs() << " pairs\n";
  const auto t0 = std::chrono::steady_clock::now();
  const SolveResult r = Solve(puzzle);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  if (r.count == 0) {
    out << "no solution covers every cell\n";
    return kExitNoSolution;
  }
  out << RenderLinks(puzzle, r.solutions[0]);
  if (puzzle.width == puzzle.height) out << "as a stage: " << FormatStage(puzzle.width, r.solutions[0]);
  if (!lines.empty() && !(Solution{lines} == r.solutions[0]))
    out << "note: the file's own lines differ from this solution\n";
  out << "solved in " << ms << " ms (" << r.stats.nodes << " nodes, " << r.stats.probes << " trial moves)\n";
  if (r.count == 1) {
    out << "unique: yes\n";
    return kExitUnique;
  }
  out << "unique: no; another solution:\n" << RenderLinks(puzzle, r.solutions[1]);
  return kExitSeveral;
}

int Check(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() < 2) {
    err << kUsage;
    return kExitError;
  }
  std::vector<std::pair<std::string, std::string>> opts;
  std::vector<std::string> rest(args.begin() + 1, args.end());
  if (!Options(rest, opts, err)) return kExitError;
  int threads = DefaultThreads();
  long long v = 0;
  for (const auto& [k, val] : opts) {
    if (k == "--threads" && ParseInt(val, 1, 1024, v)) {
      threads = static_cast<int>(v);
    } else {
      err << "stagegen check: bad option " << k << " " << val << "\n" << kUsage;
      return kExitError;
    }
  }
  const PackReport report = CheckPack(args[1], threads);
  for (const auto& s : report.stages)
    if (!s.error.empty()) err << "stage " << s.stage << ": " << s.error << "\n";
  out << CurveTable(report);
  out << "stages passing: " << kStages - report.failures << " of " << kStages << "; uniqueness proofs took "
      << report.proof_ms << " ms on one core\n";
  return report.failures ? kExitError : 0;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty() || args[0] == "help" || args[0] == "--help") {
    (args.empty() ? err : out) << kUsage;
    return args.empty() ? kExitError : 0;
  }
  if (args[0] == "generate") return Generate(args, out, err);
  if (args[0] == "solve") return SolveFile(args, out, err);
  if (args[0] == "check") return Check(args, out, err);
  err << "stagegen: unknown command '" << args[0] << "'\n" << kUsage;
  return kExitError;
}

}  // namespace stagegen
