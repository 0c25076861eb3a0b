// Start-up: runs the real tether binary to its first frame and out, headless and (with a
// display) windowed, and reports the first-frame time the app measures from process start;
// and the same runs side by side with a bare SDL2 window (bare_window.cpp).
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Measures start-up by launching whole processes and timing them from outside. Scratch prepares a
// directory with a short script, and RunOnce spawns one program, collects its stderr, waits for it
// to exit, and yields both the wall time and the first-frame time found in that output. Startup
// averages these over repeated game launches, while AgainstBare alternates the game with the two
// bare variants and compares medians. Environment changes must come before the spawn, since the
// child receives environ as it stands then.
extern char** environ;

namespace {

// The path depends only on the process id, so Startup and AgainstBare get the same directory when
// they run in one process. Each removes it at its end, so the next starts with no data left over.
std::filesystem::path Scratch() {
  auto dir = std::filesystem::temp_directory_path() / ("tether_startup_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "first_frame.txt") << "frames 1\nquit\n";
  return dir;
}

// Runs the app once; returns the first-frame milliseconds it printed (-1 if none).
double RunOnce(const std::vector<std::string>& args, double* wallMs) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only stderr goes into the pipe; the child's stdout stays wherever this process's stdout goes.
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::vector<char*> argv;
  // These pointers refer into the strings of args, which must stay alive and unchanged until the
  // spawn returns.
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  setenv("TETHER_STARTUP_TIMING", "1", 1);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent has to drop its own write end, or the read loop would never see end of file and
  // would hang after the child exits.
  close(fds[1]);
  std::string err;
  char buf[4096];
  // Reads to end of file before waiting: a child that filled the pipe while the parent sat in
  // waitpid would block for ever.
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) err.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  if (rc == 0) waitpid(pid, &status, 0);
  *wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  const std::string marker = "first frame shown ";
  auto at = err.find(marker);
  // wallMs is already set here, so a program that prints no marker still yields a usable wall time
  // along with the -1.
  if (rc != 0 || at == std::string::npos) return -1;
  return std::atof(err.c_str() + at + marker.size());
}

void Startup(benchmark::State& state, bool windowed) {
  if (windowed && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    state.SkipWithError("no display (run under xvfb-run -a for the windowed figure)");
    return;
  }
  auto dir = Scratch();
  // All iterations share one data directory: the first launch finds none, and later ones find
  // whatever the earlier ones left.
  std::vector<std::string> args = {TETHER_APP,
                                   "--script",
                                   (dir / "first_frame.txt").string(),
                                   "--out",
                                   (dir / "out").string(),
                                   "--data-dir",
                                   (dir / "data").string()};
  if (!windowed) args.push_back("--headless");
  double firstFrame = 0, wall = 0, worst = 0;
  int runs = 0;
  for (auto _ : state) {
    double w = 0;
    double ms = RunOnce(args, &w);
    if (ms < 0) {
      state.SkipWithError("the app printed no first-frame time");
      break;
    }
    firstFrame += ms;
    wall += w;
    worst = std::max(worst, ms);
    ++runs;
    // The reported time is the whole process's wall time in seconds, so 850 ms becomes 0.85; the
    // app's own first-frame figure appears only in the counters.
    state.SetIterationTime(w / 1000.0);
  }
  if (runs) {
    state.counters["first_frame_ms"] = firstFrame / runs;
    state.counters["first_frame_worst_ms"] = worst;
    state.counters["process_ms"] = wall / runs;
  }
  std::filesystem::remove_all(dir);
}

double Percentile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
}

// The game and the bare SDL2 program (plain, and drawing one picture), run in turns so all see the
// same machine; process wall times, min / median / max, and the ratios of the medians.
void AgainstBare(benchmark::State& state, bool windowed) {
  if (windowed && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    state.SkipWithError("no display (run under xvfb-run -a for the windowed figure)");
    return;
  }
  auto dir = Scratch();
  std::vector<std::string> game = {TETHER_APP,        "--script", (dir / "first_frame.txt").string(), "--out",
                                   (dir / "out").string(), "--data-dir", (dir / "data").string()};
  if (!windowed) game.push_back("--headless");
  const std::vector<std::string> bare = {BARE_WINDOW}, picture = {BARE_WINDOW, "--picture"};
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  // Copied into a string because the later setenv calls may invalidate the pointer getenv
  // returned.
  const std::string saved = driver ? driver : "";
  std::vector<double> gameMs, bareMs, pictureMs;
  for (auto _ : state) {
    double w = 0;
    if (RunOnce(game, &w) < 0) {
      state.SkipWithError("the app printed no first-frame time");
      break;
    }
    gameMs.push_back(w);
    // The bare program has no --headless option, so the driver is chosen through the environment
    // it inherits.
    if (!windowed) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // The result is ignored: the bare program prints no first-frame line, so only w matters.
    RunOnce(bare, &w);
    bareMs.push_back(w);
    RunOnce(picture, &w);
    pictureMs.push_back(w);
    // Put back before the next iteration, so the game always starts with the caller's driver
    // setting.
    if (!windowed) saved.empty() ? unsetenv("SDL_VIDEODRIVER") : setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    // w still holds the picture run's time, so the iteration counts all three launches.
    state.SetIterationTime((gameMs.back() + bareMs.back() + w) / 1000.0);
  }
  if (!gameMs.empty()) {
    state.counters["game_min_ms"] = Percentile(gameMs, 0);
    state.counters["game_median_ms"] = Percentile(gameMs, 0.5);
    state.counters["game_max_ms"] = Percentile(gameMs, 1);
    state.counters["bare_min_ms"] = Percentile(bareMs, 0);
    state.counters["bare_median_ms"] = Percentile(bareMs, 0.5);
    state.counters["bare_max_ms"] = Percentile(bareMs, 1);
    state.counters["ratio"] = Percentile(gameMs, 0.5) / std::max(1e-9, Percentile(bareMs, 0.5));
    // The bare program drawing one picture: what any program that draws one pays (Mesa's shader).
    state.counters["picture_median_ms"] = Percentile(pictureMs, 0.5);
    state.counters["ratio_to_picture"] = Percentile(gameMs, 0.5) / std::max(1e-9, Percentile(pictureMs, 0.5));
  }
  std::filesystem::remove_all(dir);
}

void BM_StartupHeadless(benchmark::State& state) { Startup(state, false); }
void BM_HeadlessAgainstBare(benchmark::State& state) { AgainstBare(state, false); }
void BM_WindowedAgainstBare(benchmark::State& state) { AgainstBare(state, true); }
// Each iteration is three launches, so 15 iterations start 45 processes; the odd count also gives
// the median a true middle sample.
BENCHMARK(BM_HeadlessAgainstBare)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowedAgainstBare)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
void BM_StartupWindowed(benchmark::State& state) { Startup(state, true); }
BENCHMARK(BM_StartupHeadless)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupWindowed)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
