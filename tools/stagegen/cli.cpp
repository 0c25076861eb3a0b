// Command dispatch and the three commands.
#include "cli.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "solver/generator.h"
#include "grid_text.h"
#include "model/board_code.h"
#include "pack_build.h"
#include "pack_check.h"
#include "pack_plan.h"
#include "parallel.h"
#include "solver/rng.h"
#include "solver/solver.h"
#include "solver_names.h"
#include "model/stage_manifest.h"
#include "stage_text.h"

namespace stagegen {

namespace {

// Reads a stagegen command line, runs generate, solve or check, and turns the outcome into an exit
// code. RunCli picks the command by the first word; results go to out, problems and progress to
// err. Generate settles all options and probes the folder before the long work, then writes either
// loose boards from worker threads or pack stages followed by their manifest. SolveFile runs each
// code and file through SolveOne and folds the exit codes with Worst, so one bad input does not
// stop the others. Check leaves the proofs to CheckPack and prints its report.
constexpr const char* kUsage =
    "usage:\n"
    "  stagegen generate --seed S --out DIR [--threads N] [--size N] [--stages A-B]\n"
    "      builds the pack (or the stages of one board size, or a range) from seed S;\n"
    "      a slice regenerates the whole size classes it touches, as the pack does\n"
    "  stagegen generate --seed S --out DIR --size N --pairs P [--count C] [--style sparse] [--threads N]\n"
    "      C boards of N x N (5..25) with P pairs, each proved unique, outside the pack;\n"
    "      sparse makes few long winding paths and wide empty areas\n"
    "  stagegen solve [--first] [--print] [--json] [--timeout SECONDS] [--memory MB]\n"
    "                 [--strategy auto|search|frontier|construct|dive|sat] [--code CODE]... FILE...\n"
    "      (--timeout defaults to 60 seconds a file)\n"
    "      solves stage texts or plain grids ('.' empty, a letter or digit per pair), one line each,\n"
    "      and board codes given with --code (docs/board-codes.md);\n"
    "      --first stops at a solution without proving it unique, --print draws it;\n"
    "      construct and dive only find solutions (with --first); dive proves none only by exhausting\n"
    "      its tree; sat counts by clause learning over the board's links\n"
    "      exit 0 unique (or found), 2 no solution, 3 several, 4 gave up, 1 bad input\n"
    "  stagegen check DIR [--threads N] [--timeout SECONDS] [--memory MB]\n"
    "      validates stage_1.txt .. stage_900.txt and prints the curve (exit 4 when a proof gave up)\n";

// Accepts lo and hi themselves. stoll throws on text without a number and on overflow, and
// comparing `used` with the length refuses trailing characters such as "12x". When the range test
// fails v already holds the refused number, so use it only after true.
bool ParseInt(const std::string& s, long long lo, long long hi, long long& v) {
  try {
    size_t used = 0;
    v = std::stoll(s, &used);
    return used == s.size() && v >= lo && v <= hi;
  } catch (const std::exception&) {
    return false;
  }
}

// stod also reads "nan" and "inf"; both fail the comparisons, so a time limit is a finite number
// above zero.
bool ParseSeconds(const std::string& s, double& v) {
  try {
    size_t used = 0;
    v = std::stod(s, &used);
    return used == s.size() && v > 0 && v < 1e9;
  } catch (const std::exception&) {
    return false;
  }
}

// --timeout and --memory, shared by solve and check; false when `k` is neither.
bool BoundOption(const std::string& k, const std::string& val, SolveOptions& o, bool& ok) {
  long long mb = 0;
  if (k == "--timeout") {
    // The return value says whether the option's name was known, while `ok` says whether its value
    // was good. Callers need both.
    ok = ParseSeconds(val, o.time_limit);
  } else if (k == "--memory") {
    ok = ParseInt(val, 1, 1 << 24, mb);
    // Megabytes to bytes: 64 becomes 67108864. The cap of 1 << 24 keeps the largest result at
    // 2^44.
    o.memory_limit = static_cast<size_t>(mb) << 20;
  } else {
    return false;
  }
  return true;
}

// --name value pairs after the command word.
bool Options(const std::vector<std::string>& args, std::vector<std::pair<std::string, std::string>>& opts,
             std::ostream& err) {
  // Starts at 1 to skip the command word and takes two arguments at a time, so a name left without
  // a value at the end is refused. Repeated options stay in order, and for the callers here the
  // later one wins.
  for (size_t i = 1; i < args.size(); i += 2) {
    if (args[i].rfind("--", 0) != 0 || i + 1 >= args.size()) {
      err << "stagegen: expected '--option value', got '" << args[i] << "'\n" << kUsage;
      return false;
    }
    opts.push_back({args[i], args[i + 1]});
  }
  return true;
}

// Makes `dir` and proves a file can be written in it, before any work is done.
bool WritableFolder(const std::string& dir, std::ostream& err) {
  namespace fs = std::filesystem;
  // The error_code overloads report trouble through `ec` instead of throwing, so the user gets a
  // message.
  std::error_code ec;
  if (fs::exists(dir, ec) && !fs::is_directory(dir, ec)) {
    err << "stagegen generate: " << dir << " is not a folder\n";
    return false;
  }
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir)) {
    err << "stagegen generate: cannot make the folder " << dir << (ec ? ": " + ec.message() : "") << "\n";
    return false;
  }
  const fs::path probe = fs::path(dir) / ".stagegen-write-test";
  {
    std::ofstream f(probe, std::ios::binary);
    f << "x";
    if (!f) {
      err << "stagegen generate: cannot write into " << dir << "\n";
      return false;
    }
  }
  // The probe's stream was closed by the end of the inner block, since some systems refuse to
  // delete an open file. Whether the removal worked is not checked.
  fs::remove(probe, ec);
  return true;
}

// Binary mode keeps the line ends that FormatStage made on every platform, so the bytes match from
// one system to another. An existing file of that name is replaced.
bool WriteStage(const std::string& dir, const BuiltStage& s, std::ostream& err) {
  const std::string path = dir + "/stage_" + std::to_string(s.stage) + ".txt";
  std::ofstream f(path, std::ios::binary);
  f << FormatStage(s.size, s.solution);
  if (!f) err << "stagegen generate: cannot write " << path << "\n";
  return static_cast<bool>(f);
}

// SHA256SUMS over every stage file of the pack in `dir`, so the game can tell a damaged file.
bool WriteManifest(const std::string& dir, std::ostream& err) {
  // Reads the files back from the folder instead of using the stages just built. A run for a slice
  // such as --stages 1-10 therefore still lists the other stages already there, and numbers
  // without a file are skipped.
  std::vector<std::pair<std::string, std::string>> files;
  for (int n = 1; n <= kStages; ++n) {
    const std::string name = "stage_" + std::to_string(n) + ".txt";
    std::ifstream in(dir + "/" + name, std::ios::binary);
    if (!in) continue;
    std::ostringstream text;
    text << in.rdbuf();
    files.emplace_back(name, std::move(text).str());
  }
  const std::string path = dir + "/" + kStageManifestName;
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << FormatStageManifest(files);
  if (!f) err << "stagegen generate: cannot write " << path << "\n";
  return static_cast<bool>(f);
}

// Boards of any size from 5 to 25, outside the pack's plan. Each is written as
// soon as it is made, so a long run stopped early keeps what it made.
bool GenerateBoards(uint64_t seed, int size, int pairs, int count, bool sparse, int threads, const std::string& dir,
                    std::ostream& err) {
  // Shared by the workers. `ok` only ever goes from true to false, so one failed write is
  // remembered while the other boards carry on.
  std::atomic<int> done{0};
  std::atomic<bool> ok{true};
  std::mutex log;
  ParallelFor(count, threads, [&](int i) {
    GenParams p;
    p.size = size;
    p.pairs = pairs;
    p.max_pairs = pairs;
    p.any_strategy = true;
    p.check_seconds = 2;
    p.checks = 4000;
    p.attempts = 1;
    // For a 20 x 20 board with 10 pairs start_walk is 400 / 10 / 2 = 20; with 40 pairs the formula
    // gives 5 and the floor of 8 applies.
    if (sparse) {
      // Walks half as long as the lines wanted: such a cover splits to a
      // unique one within a few checks, and the joins make the lines long.
      p.start_walk = std::max(8, size * size / std::max(1, pairs) / 2);
      p.check_work = 2000;
      p.check_states = 20000000;
    }
    // Ends only when Generate returns a board. The seed comes from the board's number and the
    // retry, not from the thread that runs it: the third board's first try uses 1000000 + 2 * 1024
    // + 0 = 1002048.
    for (int retry = 0;; ++retry) {
      Rng rng(StageSeed(seed, 1000000 + static_cast<uint64_t>(i) * 1024 + retry));
      if (std::optional<Generated> g = Generate(rng, p)) {
        // Held for the file write and the progress line, because both use `err`. Counting under
        // the same lock makes the numbers appear in order.
        std::lock_guard<std::mutex> lock(log);
        // Boards are named stage_1.txt upwards like the pack's stages, so boards written into a
        // pack's folder replace the stages with those numbers.
        if (!WriteStage(dir, {i + 1, size, g->solution, 0}, err)) ok = false;
        err << "generated " << ++done << " of " << count << " boards (" << g->checks << " checks)\n";
        break;
      }
    }
  });
  return ok;
}

// A positive --pairs selects loose boards; otherwise stages of the pack are built. The two ways
// allow different options, so the combinations are checked once all options are read.
int Generate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::vector<std::pair<std::string, std::string>> opts;
  if (!Options(args, opts, err)) return kExitError;
  BuildOptions b;
  b.threads = DefaultThreads();
  std::string dir;
  bool have_seed = false, sparse = false;
  long long size = 0, first = 1, last = kStages, v = 0, pairs = 0, count = 1;
  bool have_range = false, have_count = false;
  for (const auto& [k, val] : opts) {
    // Each test joins the name with its value check, so a known option with a bad value falls
    // through to the last branch and is reported there. The empty branches need no body, since
    // ParseInt has already stored the value in its variable.
    if (k == "--seed" && ParseInt(val, 0, INT64_MAX, v)) {
      b.seed = static_cast<uint64_t>(v);
      have_seed = true;
    } else if (k == "--out") {
      dir = val;
    } else if (k == "--threads" && ParseInt(val, 1, 1024, v)) {
      b.threads = static_cast<int>(v);
    } else if (k == "--size" && ParseInt(val, 1, 1 << 20, size)) {
    } else if (k == "--pairs" && ParseInt(val, 1, 64, pairs)) {
    } else if (k == "--count" && ParseInt(val, 1, 100000, count)) {
      have_count = true;
    } else if (k == "--style" && (val == "sparse" || val == "dense")) {
      sparse = val == "sparse";
    } else if (k == "--stages" && val.find('-') != std::string::npos &&
               ParseInt(val.substr(0, val.find('-')), 1, kStages, first) &&
               ParseInt(val.substr(val.find('-') + 1), first, kStages, last)) {
      // The text is split at the first '-', and the second number is parsed with the first as its
      // lower bound: "5-12" gives stages 5 to 12, while "12-5" is refused.
      have_range = true;
    } else {
      err << "stagegen generate: bad option " << k << " " << val << "\n" << kUsage;
      return kExitError;
    }
  }
  if (!have_seed || dir.empty()) {
    err << "stagegen generate: --seed and --out are required\n" << kUsage;
    return kExitError;
  }
  const bool boards = pairs > 0;
  if (boards) {
    // Size is still 0 when --size was not given, so this also catches --pairs on its own.
    if (size < 5 || size > 25 || have_range) {
      err << "stagegen generate: --pairs makes boards of --size 5 to 25 (no --stages)\n";
      return kExitError;
    }
    // Leaves at least three cells for each end point. On a 10 x 10 board 100 / 3 is 33, so 16
    // pairs (32 end points) pass and 17 do not, matching the 100 / 6 = 16 shown in the message.
    if (pairs < 2 || 2 * pairs > size * size / 3) {
      err << "stagegen generate: " << pairs << " pairs do not fit a " << size << " x " << size << " board (2 to "
          << size * size / 6 << ")\n";
      return kExitError;
    }
  } else {
    // The flag is tested instead of the number, because an explicit --count 1 looks the same as
    // the default.
    if (have_count || sparse) {
      err << "stagegen generate: --count and --style need --pairs\n";
      return kExitError;
    }
    // A size that no planned stage has would select nothing, so it is refused here, with the
    // smallest and largest planned sizes to guide the user.
    if (size) {
      bool planned = false;
      int lo = 1 << 30, hi = 0;
      for (int s = 1; s <= kStages; ++s) {
        planned |= SlotOf(s).size == size;
        lo = std::min(lo, SlotOf(s).size);
        hi = std::max(hi, SlotOf(s).size);
      }
      if (!planned) {
        err << "stagegen generate: the pack plan has no stages of size " << size << " (its sizes run from " << lo
            << " to " << hi << "); add --pairs P to make boards of any size from 5 to 25\n";
        return kExitError;
      }
    }
  }
  // Comes after the option checks, so a mistyped command does not create a folder.
  if (!WritableFolder(dir, err)) return kExitError;
  const auto t0 = std::chrono::steady_clock::now();
  size_t written = 0;
  if (boards) {
    if (!GenerateBoards(b.seed, static_cast<int>(size), static_cast<int>(pairs), static_cast<int>(count), sparse,
                        b.threads, dir, err))
      return kExitError;
    // GenerateBoards returns true only when every board was written, so the requested count is
    // also the number written.
    written = static_cast<size_t>(count);
  } else {
    // Both filters apply together: with --stages and --size, a stage must lie in the range and
    // have that size. Without them the range is the whole pack and size 0 lets everything through.
    b.wanted = [=](int s) { return s >= first && s <= last && (size == 0 || SlotOf(s).size == size); };
    b.progress = [&](const std::string& line) { err << line << "\n"; };
    for (const auto& s : BuildPack(b)) {
      if (!WriteStage(dir, s, err)) return kExitError;
      ++written;
    }
    // Written after the stages because it reads them from disk. Loose boards get no manifest.
    if (!WriteManifest(dir, err)) return kExitError;
  }
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  out << "wrote " << written << (boards ? " boards" : " stages") << " to " << dir << " in " << secs << " s\n";
  return 0;
}

// A stage text or a plain grid, as a board; false (with a message) when malformed.
bool LoadBoard(const std::string& file, const std::string& text, Puzzle& puzzle, std::string& kind,
               std::vector<std::vector<int>>* lines, std::ostream& err) {
  // Stage texts are told from plain grids by "::" alone, so a grid that contains it would be read
  // as a stage text.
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
        // Copies the stored entry for this line and changes only the message, so the report points
        // to the line's place in the file.
        TextError e = st.line_at[k];
        e.message = "line " + std::to_string(k + 1) + " needs two end points";
        err << e.Format(file) << "\n";
        return false;
      }
      // The solver gets only the two ends of each line. The full lines go back through `lines`, so
      // SolveOne can compare them with what the solver finds.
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
  // Errors about the whole board use position 1:1, which keeps them in the same file:line:column
  // form as the others.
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

std::string Json(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// A name fit for one line of output: control characters shown as '?'.
std::string Shown(std::string s) {
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return s;
}

// `first` goes together with options.limit, which ParseSolveArgs sets to 1 for it. `print` has no
// effect with `json`, because SolveOne returns before it draws.
struct SolveArgs {
  SolveOptions options;
  bool first = false, print = false, json = false;
  std::vector<std::string> files;
  std::vector<std::string> codes;  // boards given as codes, solved before the files
};

// Solve has flags without values, so it cannot use Options; an option that takes a value moves `i`
// on by itself. Whatever does not start with "--" is a file, and files and options may be mixed in
// any order.
bool ParseSolveArgs(const std::vector<std::string>& args, SolveArgs& a, std::ostream& err) {
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& k = args[i];
    if (k == "--first") {
      a.first = true;
    } else if (k == "--print") {
      a.print = true;
    } else if (k == "--json") {
      a.json = true;
    } else if (k == "--code") {
      if (i + 1 >= args.size()) {
        err << "stagegen solve: --code needs a board code\n" << kUsage;
        return false;
      }
      a.codes.push_back(args[++i]);
    } else if (k == "--timeout" || k == "--memory" || k == "--strategy") {
      // Stays false when the value is missing, malformed or no known strategy name, so one message
      // covers all three.
      bool ok = false;
      if (i + 1 < args.size()) {
        const std::string& val = args[++i];
        if (k == "--strategy") {
          for (Strategy s :
               {Strategy::kAuto, Strategy::kSearch, Strategy::kFrontier, Strategy::kConstruct, Strategy::kDive, Strategy::kSat})
            if (val == StrategyName(s)) {
              a.options.strategy = s;
              ok = true;
            }
        } else {
          BoundOption(k, val, a.options, ok);
        }
      }
      if (!ok) {
        err << "stagegen solve: bad value for " << k << "\n" << kUsage;
        return false;
      }
    } else if (k.rfind("--", 0) == 0) {
      err << "stagegen solve: unknown option " << Shown(k) << "\n" << kUsage;
      return false;
    } else {
      a.files.push_back(k);
    }
  }
  if (a.files.empty() && a.codes.empty()) {
    err << "stagegen solve: no file or code given\n" << kUsage;
    return false;
  }
  if (a.first) a.options.limit = 1;
  // Tested after the loop because --first may come later on the command line than --strategy.
  if ((a.options.strategy == Strategy::kConstruct || a.options.strategy == Strategy::kDive) && !a.first) {
    err << "stagegen solve: --strategy " << StrategyName(a.options.strategy)
        << " finds a solution but cannot count them; add --first\n"
        << kUsage;
    return false;
  }
  return true;
}

// Solves one file, or one board code when `code` is set; writes its line (and picture) to out, problems
// to err.
int SolveOne(const SolveArgs& a, const std::string& file, std::ostream& out, std::ostream& err, bool comma,
             bool isCode = false) {
  // The cleaned name is only for messages and text output. Opening the file and the JSON output
  // use `file` as given, which Json escapes.
  const std::string name = Shown(file);
  // In JSON mode a failed input still adds an object to the array, so every input has an entry.
  // The caller has already written the message to err.
  auto fail = [&](const std::string& message) {
    if (a.json)
      out << (comma ? "," : "") << "\n  {\"file\": " << Json(file)
          << ", \"result\": \"error\", \"error\": " << Json(message) << "}";
    return kExitError;
  };
  Puzzle puzzle;
  std::string kind;
  std::vector<std::vector<int>> lines;
  if (isCode) {
    auto board = board_code::Decode(file);
    if (!board) {
      const std::string message = board_code::Message(board.error());
      err << "stagegen solve: code " << name << ": " << message << "\n";
      return fail(message);
    }
    kind = "board code";
    puzzle.width = puzzle.height = board->size;
    for (const auto& e : board->ends) puzzle.ends.push_back({e[0], e[1]});
  }
  std::error_code ec;
  if (!isCode && std::filesystem::is_directory(file, ec)) {
    err << "stagegen solve: " << name << " is a folder; give a stage file or a plain grid\n";
    return fail("is a folder");
  }
  std::ifstream in;
  // For a code the file steps are skipped and `lines` stays empty, so the comparison with the
  // file's own lines is skipped too.
  if (!isCode) in.open(file, std::ios::binary);
  if (!isCode && !in) {
    err << "stagegen solve: cannot read " << name << "\n";
    return fail("cannot read");
  }
  std::ostringstream buf;
  if (!isCode) buf << in.rdbuf();
  // LoadBoard's message is caught here because it is needed twice: as it stands for err, and
  // without its final newline for JSON.
  std::ostringstream why;
  if (!isCode && !LoadBoard(name, buf.str(), puzzle, kind, &lines, why)) {
    err << why.str();
    std::string message = why.str();
    if (!message.empty() && message.back() == '\n') message.pop_back();
    return fail(message);
  }
  const auto t0 = std::chrono::steady_clock::now();
  const SolveResult r = Solve(puzzle, a.options);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  int code = kExitUnique;
  std::string verdict, word;
  // The order of these tests matters. An unfinished run proves nothing, so its count is not looked
  // at. With --first the limit is 1, so a count of 1 does not show uniqueness and `first` must be
  // tested before it.
  if (!r.complete) {
    code = kExitGaveUp;
    word = "gave_up";
    verdict = std::string("gave up (") +
              (r.gave_up == GaveUp::kTime     ? "time limit"
               : r.gave_up == GaveUp::kMemory ? "memory bound"
                                              : "no cover found in the tries allowed") +
              ")";
  } else if (r.count == 0) {
    code = kExitNoSolution;
    word = "none";
    verdict = "no solution covers every cell";
  } else if (a.first) {
    word = "found";
    verdict = "solved (uniqueness not checked)";
  } else if (r.count == 1) {
    word = "unique";
    verdict = "unique";
  } else {
    code = kExitSeveral;
    word = "several";
    verdict = "several solutions";
  }
  // Compares with the first solution only. On a board with several, the note can appear although
  // the file's lines are a valid solution too.
  const bool differs = !lines.empty() && r.complete && r.count > 0 && !(Solution{lines} == r.solutions[0]);
  char when[32];
  // Formatted apart from the stream, so the three decimals do not change how other numbers on
  // `out` are printed.
  std::snprintf(when, sizeof when, "%.3f", ms);
  const SolveStats& st = r.stats;
  // The comma goes before an object instead of after it, so the array never ends in one.
  if (a.json) {
    out << (comma ? "," : "") << "\n  {\"file\": " << Json(file) << ", \"result\": \"" << word
        << "\", \"kind\": " << Json(kind) << ", \"width\": " << puzzle.width << ", \"height\": " << puzzle.height
        << ", \"pairs\": " << puzzle.Pairs() << ", \"solutions\": " << r.count << ", \"ms\": " << when
        << ", \"strategy\": \"" << StrategyName(r.settled_by) << "\", \"nodes\": " << st.nodes
        << ", \"trial_moves\": " << st.probes << ", \"frontier_states\": " << st.frontier_states
        << ", \"frontier_peak_states\": " << st.frontier_peak << ", \"frontier_bytes\": " << st.frontier_bytes
        << ", \"search_bytes\": " << st.state_bytes << ", \"windows\": " << st.windows;
    if (!r.complete)
      out << ", \"gave_up\": \""
          << (r.gave_up == GaveUp::kTime     ? "time"
              : r.gave_up == GaveUp::kMemory ? "memory"
                                             : "tries")
          << "\"";
    if (differs) out << ", \"differs_from_file\": true";
    for (size_t i = 0; i < r.solutions.size(); ++i) {
      out << (i == 0 ? ", \"solution\": [" : ", \"other_solution\": [");
      for (size_t k = 0; k < r.solutions[i].paths.size(); ++k) {
        out << (k ? ", [" : "[");
        for (size_t j = 0; j < r.solutions[i].paths[k].size(); ++j) out << (j ? "," : "") << r.solutions[i].paths[k][j];
        out << "]";
      }
      out << "]";
    }
    out << "}";
    return code;
  }
  out << name << ": " << verdict << "; " << kind << ", " << puzzle.width << " x " << puzzle.height << ", "
      << puzzle.Pairs() << " pairs; " << when << " ms by " << StrategyName(r.settled_by) << " (" << st.nodes
      << " nodes, " << st.probes << " trial moves, " << st.frontier_states << " frontier states";
  if (st.windows) out << ", " << st.windows << " windows";
  out << ")\n";
  if (differs) out << "  note: the file's own lines differ from this solution\n";
  if (a.print && r.complete && r.count > 0) {
    const std::string one = RenderSolution(puzzle, r.solutions[0]);
    if (r.solutions.size() < 2) {
      out << one;
    } else {
      // Two covers can colour the cells alike; then only the links tell them apart.
      const std::string two = RenderSolution(puzzle, r.solutions[1]);
      const bool alike = one == two;
      out << (alike ? RenderLinks(puzzle, r.solutions[0]) : one) << "another solution:\n"
          << (alike ? RenderLinks(puzzle, r.solutions[1]) : two);
    }
  }
  return code;
}

// Exit code of several files: bad input first, then gave up, several, none.
int Worst(int a, int b) {
  // A separate ranking is needed because the exit codes do not grow with severity: bad input is 1
  // but outranks gave up, which is 4. Equal ranks keep `a`.
  auto rank = [](int c) {
    return c == kExitError ? 4 : c == kExitGaveUp ? 3 : c == kExitSeveral ? 2 : c == kExitNoSolution ? 1 : 0;
  };
  return rank(b) > rank(a) ? b : a;
}

// solve_seconds is set before parsing, so --timeout overrides it. A bad command line returns
// before anything reaches `out`, even the opening bracket of the JSON array.
int SolveFile(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, double solve_seconds) {
  SolveArgs a;
  a.options.time_limit = solve_seconds;
  if (!ParseSolveArgs(args, a, err)) return kExitError;
  int code = kExitUnique;
  if (a.json) out << "[";
  size_t n = 0;
  // `n` runs on through both loops, so only the very first result goes without a comma, whether it
  // is a code or a file.
  for (const std::string& c : a.codes) code = Worst(code, SolveOne(a, c, out, err, n++ > 0, true));
  for (const std::string& f : a.files) code = Worst(code, SolveOne(a, f, out, err, n++ > 0));
  if (a.json) out << "\n]\n";
  return code;
}

int Check(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() < 2) {
    err << kUsage;
    return kExitError;
  }
  std::vector<std::pair<std::string, std::string>> opts;
  // Starts at the folder, which then sits where Options expects the command word and is skipped
  // like it.
  std::vector<std::string> rest(args.begin() + 1, args.end());
  if (!Options(rest, opts, err)) return kExitError;
  int threads = DefaultThreads();
  long long v = 0;
  SolveOptions proof;
  for (const auto& [k, val] : opts) {
    // BoundOption stores the value in `proof` itself, so its branch is empty. An unknown name and
    // a bad value both end in the error branch.
    bool ok = false;
    if (k == "--threads" && ParseInt(val, 1, 1024, v)) {
      threads = static_cast<int>(v);
    } else if (BoundOption(k, val, proof, ok) && ok) {
    } else {
      err << "stagegen check: bad option " << k << " " << val << "\n" << kUsage;
      return kExitError;
    }
  }
  std::error_code ec;
  if (!std::filesystem::is_directory(args[1], ec)) {
    err << "stagegen check: " << Shown(args[1]) << " is not a folder\n";
    return kExitError;
  }
  const PackReport report = CheckPack(args[1], threads, proof);
  for (const auto& s : report.stages)
    if (!s.error.empty()) err << "stage " << s.stage << ": " << s.error << "\n";
  out << CurveTable(report);
  out << "stages passing: " << kStages - report.failures << " of " << kStages << "; uniqueness proofs took "
      << report.proof_ms << " ms on one core\n";
  if (report.failures == 0) return 0;
  // Gave up is returned only when it accounts for every failure: three failures with three given
  // up exit with kExitGaveUp, four failures with three given up with kExitError.
  return report.failures == report.gave_up ? kExitGaveUp : kExitError;
}

}  // namespace

// Help that was asked for goes to out with exit code 0, while an empty command line gets the same
// text on err and counts as an error. solve_seconds reaches only the solve command.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, double solve_seconds) {
  if (args.empty() || args[0] == "help" || args[0] == "--help") {
    (args.empty() ? err : out) << kUsage;
    return args.empty() ? kExitError : 0;
  }
  if (args[0] == "generate") return Generate(args, out, err);
  if (args[0] == "solve") return SolveFile(args, out, err, solve_seconds);
  if (args[0] == "check") return Check(args, out, err);
  err << "stagegen: unknown command '" << args[0] << "'\n" << kUsage;
  return kExitError;
}

}  // namespace stagegen
