// Frames of a game that flushes every frame (the worst case: a hint used each frame) while another
// program holds the store's write lock, against the same frames on a free store. A flush never
// waits for the lock, so the two should cost about the same; "worst_frame_ms" is the longest single
// frame, "pending_at_end" what the locked run still owes (written by background work once the lock
// goes). Before the storage port each locked flush waited out a 200 ms busy timeout.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "engine/log.h"
#include "engine/platform/desktop/file_storage.h"
#include "engine/platform/desktop/thread_background_work.h"
#include "engine/prefs/pref_store.h"

namespace {

namespace fs = std::filesystem;

void Frames(benchmark::State& state, bool locked) {
  const fs::path dir = fs::path(TETHER_BINARY_DIR) / "bench-locked-store";
  fs::remove_all(dir);
  fs::create_directories(dir);
  eng::Storage::Install(std::make_shared<eng::desktop::FileStorage>());
  auto old = eng::BackgroundWork::Install(std::make_shared<eng::desktop::ThreadBackgroundWork>());
  eng::Log::SetSink([](eng::LogLevel, std::string_view) {});
  double worst = 0;
  size_t pending = 0;
  {
    eng::PrefStore store;
    if (!store.Open(dir / "prefs.sqlite")) {
      state.SkipWithError("could not open the store");
      return;
    }
    store.SetInt("hint", 10);
    store.Flush();
    sqlite3* holder = nullptr;
    if (locked) {
      sqlite3_open((dir / "prefs.sqlite").c_str(), &holder);
      sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    }
    int32_t n = 0;
    for (auto _ : state) {
      const auto t0 = std::chrono::steady_clock::now();
      store.SetInt("hint", ++n);
      benchmark::DoNotOptimize(store.Flush());
      eng::BackgroundWork::Get().Deliver();  // the frame's delivery of background work
      worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    pending = store.pendingChanges();
    if (holder) {
      sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
      sqlite3_close(holder);
    }
    store.Close();
  }
  state.counters["worst_frame_ms"] = worst;
  state.counters["pending_at_end"] = static_cast<double>(pending);
  eng::Log::SetSink(nullptr);
  eng::BackgroundWork::Install(old);
  eng::Storage::Install(nullptr);
  fs::remove_all(dir);
}

void BM_FrameFlushFreeStore(benchmark::State& state) { Frames(state, false); }
void BM_FrameFlushLockedStore(benchmark::State& state) { Frames(state, true); }
BENCHMARK(BM_FrameFlushFreeStore)->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_FrameFlushLockedStore)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
