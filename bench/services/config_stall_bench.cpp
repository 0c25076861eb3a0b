// The frame loop's pace while a configuration fetch hangs on a loopback server that never
// answers, against the same frames with no fetch at all. The fetch goes through the network
// port (curl's own thread on the desktop), so the two should cost the same; "worst_frame_ms"
// shows the longest single frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/engine.h"
#include "engine/platform/desktop/curl_network.h"
#include "loopback_server.h"
#include "services/config_manager.h"
#include "services/http_remote_config.h"

namespace {

using namespace std::chrono_literals;

void Frames(benchmark::State& state, bool stalled) {
  LoopbackServer server;
  server.server.Get("/stall", [&](const httplib::Request&, httplib::Response& res) {
    while (!server.releasing) std::this_thread::sleep_for(5ms);
    res.set_content("{}", "application/json");
  });
  const auto dir = std::filesystem::temp_directory_path() / ("tether-stall-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  eng::Network::Install(std::make_shared<eng::desktop::CurlNetwork>());
  eng::World::Reset();
  ConfigManager* c = ConfigManager::Instance();
  std::shared_ptr<ServiceTask> task;
  if (stalled) {
    HttpRemoteConfig::Options o;
    o.url = server.Url("/stall");
    o.cacheFile = dir / "remote_config.json";
    o.timeoutSeconds = 120;  // longer than the benchmark: the request hangs throughout
    c->SetService(std::make_shared<HttpRemoteConfig>(o));
    task = c->Init();
  }
  double worst = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    eng::World::Get().Step(1.0 / 60);
    worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  state.counters["worst_frame_ms"] = worst;
  state.counters["fetch_pending"] = task && !task->finished() ? 1 : 0;
  eng::World::Reset();
  eng::Network::Install(nullptr);
  server.Stop();
  std::filesystem::remove_all(dir);
}

void BM_FrameNoFetch(benchmark::State& state) { Frames(state, false); }
void BM_FrameWhileFetchHangs(benchmark::State& state) { Frames(state, true); }
BENCHMARK(BM_FrameNoFetch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWhileFetchHangs)->Unit(benchmark::kMicrosecond);

}  // namespace
