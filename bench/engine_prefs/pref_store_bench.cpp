// Cost of preference reads and writes in memory, and of flushing a batch of changed keys to disk.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/platform/desktop/file_storage.h"
#include "engine/prefs/pref_store.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Keys(int count) {
  std::vector<std::string> keys;
  for (int i = 0; i < count; ++i)
    keys.push_back("settings.section" + std::to_string(i % 8) + ".key" + std::to_string(i));
  return keys;
}

void FillStore(eng::PrefStore& store, const std::vector<std::string>& keys) {
  for (size_t i = 0; i < keys.size(); ++i) store.SetInt(keys[i], static_cast<int32_t>(i));
}

void BM_GetInt(benchmark::State& state) {
  eng::PrefStore store;
  const auto keys = Keys(1000);
  FillStore(store, keys);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store.GetInt(keys[i], -1));
    i = (i + 1) % keys.size();
  }
}
BENCHMARK(BM_GetInt);

void BM_GetStringMissing(benchmark::State& state) {
  eng::PrefStore store;
  FillStore(store, Keys(1000));
  for (auto _ : state) benchmark::DoNotOptimize(store.GetString("settings.missing", "default"));
}
BENCHMARK(BM_GetStringMissing);

void BM_SetIntExisting(benchmark::State& state) {
  eng::PrefStore store;
  const auto keys = Keys(1000);
  FillStore(store, keys);
  size_t i = 0;
  int32_t v = 0;
  for (auto _ : state) {
    store.SetInt(keys[i], ++v);
    i = (i + 1) % keys.size();
  }
}
BENCHMARK(BM_SetIntExisting);

void BM_SetStringExisting(benchmark::State& state) {
  eng::PrefStore store;
  const auto keys = Keys(1000);
  for (const auto& key : keys) store.SetString(key, "a player name of some length");
  size_t i = 0;
  for (auto _ : state) {
    store.SetString(keys[i], (i & 1) ? "another player name" : "a player name of some length");
    i = (i + 1) % keys.size();
  }
}
BENCHMARK(BM_SetStringExisting);

// The file lives in the build tree so the numbers include a real disk's fsync.
void BM_Flush100ChangedKeys(benchmark::State& state) {
  const fs::path dir = fs::path(TETHER_BINARY_DIR) / "bench-prefs";
  fs::remove_all(dir);  // a run that was stopped may have left a store behind
  fs::create_directories(dir);
  const fs::path file = dir / "prefs.db";
  eng::Storage::Install(std::make_shared<eng::desktop::FileStorage>());
  eng::PrefStore store;
  if (!store.Open(file)) {
    state.SkipWithError("could not open the store");
    return;
  }
  const auto keys = Keys(1000);
  FillStore(store, keys);
  store.Flush();
  int32_t round = 0;
  // The 100 sets cost microseconds; the flush's commit and fsync are what this measures.
  for (auto _ : state) {
    ++round;
    for (int i = 0; i < 100; ++i) store.SetInt(keys[(round * 100 + i) % keys.size()], round);
    if (!store.Flush()) state.SkipWithError("flush failed");
  }
  store.Close();
  fs::remove_all(dir);
}
BENCHMARK(BM_Flush100ChangedKeys)->Unit(benchmark::kMillisecond);

}  // namespace
