// Random changes and flushes under random SIGKILLs: the reopened store always equals a replayed model at the
// last confirmed flush (or the one after it, when the kill fell between its commit and its report).
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <random>
#include <thread>
#include <variant>

#include "prefs_test_util.h"

namespace {

using eng::PrefStore;
using prefs_test::PrefsTest;
using Value = std::variant<int32_t, float, std::string>;
using Model = std::map<std::string, Value>;

// One seeded stream of changes; the writer applies it to the store, the checker to a map.
class ChangeStream {
 public:
  explicit ChangeStream(uint32_t seed) : rng_(seed) {}

  // Applies the next batch to both sinks (either may be null) and returns; a flush follows every batch.
  template <class Store>
  void NextBatch(Store* store, Model* model) {
    const int changes = 1 + static_cast<int>(rng_() % 12);
    for (int i = 0; i < changes; ++i) {
      const std::string key = "k" + std::to_string(rng_() % 40);
      switch (rng_() % 16) {
        case 0:
          if (rng_() % 8 == 0) {  // rare: everything goes
            if (store) store->DeleteAll();
            if (model) model->clear();
          }
          break;
        case 1:
        case 2:
          if (store) store->DeleteKey(key);
          if (model) model->erase(key);
          break;
        case 3:
        case 4:
        case 5: {
          const float f = static_cast<float>(static_cast<int32_t>(rng_())) / 1024.0f;
          if (store) store->SetFloat(key, f);
          if (model) (*model)[key] = f;
          break;
        }
        case 6:
        case 7:
        case 8: {
          // Some long enough to make the WAL checkpoint now and then.
          const std::string s(rng_() % 4 == 0 ? 2000 + rng_() % 3000 : rng_() % 20, static_cast<char>('a' + rng_() % 26));
          if (store) store->SetString(key, s);
          if (model) (*model)[key] = s;
          break;
        }
        default: {
          const auto v = static_cast<int32_t>(rng_());
          if (store) store->SetInt(key, v);
          if (model) (*model)[key] = v;
        }
      }
    }
  }

 private:
  std::mt19937 rng_;
};

Model Replay(uint32_t seed, int flushes) {
  Model model;
  ChangeStream stream(seed);
  for (int i = 0; i < flushes; ++i) stream.NextBatch<PrefStore>(nullptr, &model);
  return model;
}

bool Matches(const PrefStore& store, const Model& model) {
  for (int k = 0; k < 40; ++k) {
    const std::string key = "k" + std::to_string(k);
    auto it = model.find(key);
    if (it == model.end()) {
      if (store.HasKey(key)) return false;
      continue;
    }
    if (const auto* i = std::get_if<int32_t>(&it->second); i && store.GetInt(key, *i ^ 1) != *i) return false;
    if (const auto* f = std::get_if<float>(&it->second); f && store.GetFloat(key, *f + 1) != *f) return false;
    if (const auto* s = std::get_if<std::string>(&it->second); s && store.GetString(key, *s + "x") != *s) return false;
  }
  return true;
}

[[noreturn]] void RunWriter(const std::filesystem::path& file, uint32_t seed, int report_fd) {
  PrefStore store;
  if (!store.Open(file)) _exit(2);
  ChangeStream stream(seed);
  for (int flush = 1;; ++flush) {
    stream.NextBatch(&store, nullptr);
    if (!store.Flush()) _exit(3);
    if (write(report_fd, &flush, sizeof flush) != sizeof flush) _exit(4);
  }
}

bool ReadFlushReport(int fd, int& flush, int timeout_ms) {
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, timeout_ms) != 1) return false;
  return read(fd, &flush, sizeof flush) == sizeof flush;
}

// TETHER_KILL_ROUNDS makes it a long run (scripts/kill_loop.sh); the default keeps the suite quick.
int Rounds() {
  const char* env = std::getenv("TETHER_KILL_ROUNDS");
  const int n = env ? std::atoi(env) : 0;
  return n > 0 ? n : 24;
}

TEST_F(PrefsTest, StoreMatchesTheReplayedModelAfterEveryKill) {
  const uint32_t base_seed = std::random_device{}();
  SCOPED_TRACE("base seed " + std::to_string(base_seed));
  std::mt19937 timing(base_seed);
  const int rounds = Rounds();
  int kills_after_flushes = 0;
  for (int round = 0; round < rounds; ++round) {
    const uint32_t seed = base_seed + static_cast<uint32_t>(round);
    const std::filesystem::path file = dir_.path() / ("loop-" + std::to_string(round) + ".db");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      RunWriter(file, seed, fds[1]);
    }
    close(fds[1]);
    // Anywhere from inside Open to some dozens of flushes in (each flush syncs, so more only costs time).
    const int wait_flushes = static_cast<int>(timing() % 4 == 0 ? 0 : timing() % 60);
    int confirmed = 0;
    bool alive = true;
    for (int i = 0; i < wait_flushes && alive; ++i) alive = ReadFlushReport(fds[0], confirmed, 5000);
    std::this_thread::sleep_for(std::chrono::microseconds(timing() % 3000));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself, exit " << WEXITSTATUS(status);
    for (int flush; ReadFlushReport(fds[0], flush, 0);) confirmed = flush;
    close(fds[0]);
    if (confirmed > 0) ++kills_after_flushes;

    SCOPED_TRACE("round " + std::to_string(round) + ", seed " + std::to_string(seed) + ", confirmed flush " +
                 std::to_string(confirmed));
    PrefStore store;
    ASSERT_TRUE(store.Open(file));
    EXPECT_TRUE(log_.lines().empty()) << log_.lines()[0];
    EXPECT_TRUE(Matches(store, Replay(seed, confirmed)) || Matches(store, Replay(seed, confirmed + 1)));
    store.Close();
  }
  EXPECT_GT(kills_after_flushes, 0);
}

}  // namespace
