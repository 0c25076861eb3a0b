// How long a port's result waits for an idle window: the window's frame driver runs an empty
// world (so it is at its calm rate, 4 frames a second after 3 s), and every so often a request goes
// to a loopback server through the desktop's network port, or a job to its background work. The
// latency is from the answer leaving the server (the job ending) to its `done` on the main thread.
// Needs a display (Xvfb will do):
//   xvfb-run -a build/bench/platform_sdl/bench_wake_latency
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/platform/desktop/curl_network.h"
#include "engine/platform/desktop/thread_background_work.h"
#include "engine/platform/sdl/sdl_system.h"
#include "engine/platform/sdl/sdl_window.h"
#include "engine/platform/sdl/window_frame_driver.h"
#include "engine/ports/background.h"
#include "engine/ports/frame.h"
#include "engine/ports/network.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void Report(benchmark::State& state, std::vector<double> ms, const char* name) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  double sum = 0;
  for (double m : ms) sum += m;
  state.counters[std::string(name) + "_mean_ms"] = sum / static_cast<double>(ms.size());
  state.counters[std::string(name) + "_p50_ms"] = ms[ms.size() / 2];
  state.counters[std::string(name) + "_max_ms"] = ms.back();
}

void BM_IdleWindowAnswerLatency(benchmark::State& state) {
  std::string error;
  if (!eng::sdl::StartVideo(&error)) {
    state.SkipWithError(("no display: " + error).c_str());
    return;
  }
  eng::sdl::SdlWindow::Config config;
  config.width = 270;
  config.height = 480;
  auto window = eng::sdl::SdlWindow::Open(config, &error);
  if (!window) {
    state.SkipWithError(error.c_str());
    return;
  }
  eng::SetRenderer(&window->renderer());
  auto network = std::make_shared<eng::desktop::CurlNetwork>();
  auto work = std::make_shared<eng::desktop::ThreadBackgroundWork>();
  eng::Network::Install(network);
  eng::BackgroundWork::Install(work);

  // Answers after a random pause, so they fall anywhere between the idle window's frames.
  std::atomic<long long> answeredAt{0};
  std::mt19937 rng(7);
  httplib::Server server;
  server.Get("/answer", [&](const httplib::Request& req, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(req.get_param_value("ms"))));
    res.set_content("ok", "text/plain");
    answeredAt = Clock::now().time_since_epoch().count();
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  constexpr int kEach = 16;
  std::vector<double> net, jobs;
  const Clock::time_point start = Clock::now();
  bool waiting = false;
  int asked = 0;
  auto step = [&](double dt) {
    eng::World::Get().Step(dt);
    // 3.5 s first, so the window is at its resting rate.
    if (waiting || Clock::now() - start < std::chrono::milliseconds(3500)) return true;
    if (asked == 2 * kEach) return false;
    waiting = true;
    const int pause = std::uniform_int_distribution<int>(20, 400)(rng);
    if (asked++ % 2 == 0) {
      eng::NetRequest r;
      r.url = "http://127.0.0.1:" + std::to_string(port) + "/answer?ms=" + std::to_string(pause);
      eng::Network::Get().Send(std::move(r), [&](eng::NetResponse) {
        net.push_back(Ms(Clock::now().time_since_epoch() - Clock::duration(answeredAt.load())));
        waiting = false;
      });
    } else {
      auto ended = std::make_shared<std::atomic<long long>>(0);
      eng::BackgroundWork::Get().Start(
          [pause, ended](const eng::CancelFlag&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(pause));
            *ended = Clock::now().time_since_epoch().count();
          },
          [&, ended] {
            jobs.push_back(Ms(Clock::now().time_since_epoch() - Clock::duration(ended->load())));
            waiting = false;
          });
    }
    return true;
  };
  for (auto _ : state) {
    eng::sdl::WindowFrameDriver driver(*window);
    driver.Run(step, nullptr);
  }
  Report(state, net, "network");
  Report(state, jobs, "background");
  server.stop();
  serving.join();
  eng::Network::Install(nullptr);
  eng::BackgroundWork::Install(nullptr);
  network->Stop();
  work->Stop(1);
  eng::SetRenderer(nullptr);
}
BENCHMARK(BM_IdleWindowAnswerLatency)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
