// How long the app takes to end after its script quits, with an analytics collector that accepts
// and never answers, against one that answers at once. The game's own run is the same in both;
// "seconds" is the whole process from start to exit. Before the network port the hung collector
// kept the process about 9 s past the quit (the batch sender waited out curl's timeout).
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "loopback_server.h"

namespace {

namespace fs = std::filesystem;

double RunOnce(const std::string& collector, const fs::path& dir) {
  fs::remove_all(dir / "data");
  fs::create_directories(dir / "data");
  const fs::path script = dir / "quit.script";
  std::ofstream(script) << "wait 3\nquit\n";
  const std::string app = TETHER_BINARY_DIR "/src/app/tether";
  const std::string env = "TETHER_ANALYTICS_URL=" + collector;
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    freopen("/dev/null", "w", stdout);
    freopen("/dev/null", "w", stderr);
    putenv(const_cast<char*>(env.c_str()));
    putenv(const_cast<char*>("TETHER_ANALYTICS_BATCH_SECONDS=0.05"));
    execl(app.c_str(), app.c_str(), "--headless", "--stage", "1", "--data-dir", (dir / "data").c_str(), "--script",
          script.c_str(), "--out", (dir / "out").c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void Exit(benchmark::State& state, bool hung) {
  LoopbackServer server;
  server.server.Post("/collect", [&](const httplib::Request&, httplib::Response& res) {
    while (hung && !server.releasing) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    res.status = 200;
  });
  const fs::path dir = fs::temp_directory_path() / ("tether-exit-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  double worst = 0;
  for (auto _ : state) {
    const double s = RunOnce(server.Url("/collect"), dir);
    state.SetIterationTime(s);
    worst = std::max(worst, s);
  }
  state.counters["worst_seconds"] = worst;
  server.Stop();
  fs::remove_all(dir);
}

void BM_ExitAnsweringCollector(benchmark::State& state) { Exit(state, false); }
void BM_ExitHungCollector(benchmark::State& state) { Exit(state, true); }
BENCHMARK(BM_ExitAnsweringCollector)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ExitHungCollector)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
