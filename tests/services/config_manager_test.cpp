// Remote configuration against a loopback HTTP server: defaults without network, 64-bit
// narrowing, missing keys, the 3-hour cache across launches, updates, bad and slow answers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "common/damaged_file.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "common/desktop_ports.h"
#include "loopback_server.h"
#include "services/config_manager.h"
#include "services/http_remote_config.h"
#include "services/remote_config_values.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class RemoteConfig : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::World::Reset();
    dir = fs::temp_directory_path() / ("tether-config-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    eng::Log::SetSink([this](eng::LogLevel, std::string_view line) { log.emplace_back(line); });
    server.server.Get("/config.json", [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      res.set_content(document, "application/json");
    });
  }
  void TearDown() override {
    eng::World::Reset();
    eng::Log::SetSink(nullptr);
    server.Stop();
    fs::remove_all(dir);
  }

  // One launch: a fresh world, a fresh manager on a fresh service, Init run to its end.
  ConfigManager* Launch(const std::string& url, double timeout = 5) {
    eng::World::Reset();
    HttpRemoteConfig::Options o;
    o.url = url;
    o.cacheFile = dir / "remote_config.json";
    o.timeoutSeconds = timeout;
    o.pollSeconds = pollSeconds;
    o.now = [this] { return now; };
    if (pollSeconds < 60) o.now = nullptr;  // polling tests run on the real clock
    ConfigManager* c = ConfigManager::Instance();
    c->SetService(std::make_shared<HttpRemoteConfig>(o));
    task = c->Init();
    RunUntil([this] { return task->finished(); });
    return c;
  }
  // Frames at 60 a second of game time, real time passing for the worker, at most 15 s.
  int RunUntil(const std::function<bool()>& done) {
    int frames = 0;
    auto until = std::chrono::steady_clock::now() + 15s;
    while (!done() && std::chrono::steady_clock::now() < until) {
      eng::World::Get().Step(1.0 / 60);
      ++frames;
      std::this_thread::sleep_for(2ms);
    }
    eng::World::Get().Step(1.0 / 60);
    return frames;
  }
  bool Logged(const std::string& part) const {
    for (auto& l : log)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  DesktopPorts ports;
  fs::path dir;
  LoopbackServer server;
  std::atomic<int> hits{0};
  std::string document = R"({"ADS_TIME_LIMIT": 25, "ADS_BANNER": false, "ADS_FOCUS_TIME": 30})";
  std::chrono::system_clock::time_point now = std::chrono::system_clock::time_point(1'800'000'000s);
  double pollSeconds = 300;
  std::shared_ptr<ServiceTask> task;
  std::vector<std::string> log;
};

TEST_F(RemoteConfig, NoNetworkOnFirstLaunchKeepsDefaults) {
  // A port nobody listens on: the closed loopback port answers at once with a refusal.
  LoopbackServer closed;
  std::string url = closed.Url("/config.json");
  closed.Stop();
  ConfigManager* c = Launch(url);
  EXPECT_FALSE(task->faulted());
  EXPECT_EQ(c->service()->lastFetchStatus(), LastFetchStatus::Failure);
  EXPECT_EQ(c->ADS_TIME_LIMIT, 10);
  EXPECT_TRUE(c->ADS_BANNER);
  EXPECT_EQ(c->ADS_FOCUS_TIME, 10);
  EXPECT_FALSE(c->isListenerInit);
  EXPECT_TRUE(Logged("Remote config fetch failed"));
}

TEST_F(RemoteConfig, ValuesArriveNarrowedAndMissingKeysReadTheirDefaults) {
  document = R"({"ADS_TIME_LIMIT": 4294967306, "ADS_BANNER": "false", "ADS_IV_GAME": 0,
                 "REVIEW_POPUP_LEVEL": "12", "INVITE_COIN": -4294967296})";
  ConfigManager* c = Launch(server.Url("/config.json"));
  ASSERT_EQ(c->service()->lastFetchStatus(), LastFetchStatus::Success);
  EXPECT_EQ(c->ADS_TIME_LIMIT, 10);  // 2^32 + 10, low 32 bits
  EXPECT_FALSE(c->ADS_BANNER);
  EXPECT_FALSE(c->ADS_IV_GAME);
  EXPECT_EQ(c->REVIEW_POPUP_LEVEL, 12);
  EXPECT_EQ(c->INVITE_COIN, 0);
  EXPECT_EQ(c->ADS_FOCUS_TIME, 10);  // not on the server
  EXPECT_TRUE(c->ADS_IV_FOCUS);
  EXPECT_EQ(c->ADS_BREAK_COUNT, 100);
  EXPECT_TRUE(c->isListenerInit);
  EXPECT_TRUE(Logged("Remote config values fetched"));
}

TEST_F(RemoteConfig, SecondLaunchWithinThreeHoursIsAnsweredFromTheCache) {
  Launch(server.Url("/config.json"));
  EXPECT_EQ(hits, 1);
  document = R"({"ADS_TIME_LIMIT": 99})";  // changed on the server, but the cache is fresh
  now += 2h + 59min;
  ConfigManager* c = Launch(server.Url("/config.json"));
  EXPECT_EQ(hits, 1);
  EXPECT_EQ(c->service()->lastFetchStatus(), LastFetchStatus::Success);
  EXPECT_EQ(c->ADS_TIME_LIMIT, 25);  // activated and read from the cache as usual
  EXPECT_FALSE(c->ADS_BANNER);
  now += 2min;  // 3 h 1 min after the fetch
  c = Launch(server.Url("/config.json"));
  EXPECT_EQ(hits, 2);
  EXPECT_EQ(c->ADS_TIME_LIMIT, 99);
  EXPECT_TRUE(c->ADS_BANNER);  // no longer on the server: its default
}

TEST_F(RemoteConfig, AnUpdateOfOneKeyRereadsAllThirteen) {
  pollSeconds = 0.05;
  ConfigManager* c = Launch(server.Url("/config.json"));
  ASSERT_TRUE(c->isListenerInit);
  c->ADS_TIME_LIMIT = 777;  // a stale field: the update must read every key, not just the changed one
  document = R"({"ADS_TIME_LIMIT": 25, "ADS_BANNER": true, "ADS_FOCUS_TIME": 30})";
  RunUntil([c] { return c->ADS_BANNER; });
  EXPECT_TRUE(c->ADS_BANNER);
  EXPECT_EQ(c->ADS_TIME_LIMIT, 25);
  EXPECT_EQ(c->ADS_FOCUS_TIME, 30);
  EXPECT_TRUE(Logged("Updated keys: ADS_BANNER"));
}

TEST_F(RemoteConfig, MalformedAnswersLeaveTheValues) {
  for (std::string bad : {"{\"ADS_TIME_LIMIT\": 5", "[1, 2, 3]", "{\"ADS_TIME_LIMIT\": {\"nested\": 1}}", "<html>"}) {
    SCOPED_TRACE(bad);
    fs::remove(dir / "remote_config.json");
    document = bad;
    log.clear();
    ConfigManager* c = Launch(server.Url("/config.json"));
    EXPECT_EQ(c->service()->lastFetchStatus(), LastFetchStatus::Failure);
    EXPECT_EQ(c->ADS_TIME_LIMIT, 10);
    EXPECT_FALSE(c->isListenerInit);
    EXPECT_TRUE(Logged("Remote config fetch failed"));
  }
}

// A damaged cache is set aside with a line in the log; the fetch goes on and writes a new one.
TEST_F(RemoteConfig, ADamagedCacheIsSetAsideAndTheFetchWritesANewOne) {
  const fs::path file = dir / "remote_config.json";
  const std::string url = server.Url("/config.json");
  const std::string good = R"({"url": ")" + url + R"(", "fetchedAt": 1800000000, "etag": "", "values": {"ADS_TIME_LIMIT": 7}})";
  const auto kinds = damaged_file::Kinds(
      good, {{"a url of the wrong type", R"({"url": 5, "fetchedAt": 1800000000, "values": {}})"},
             {"a fetch time of the wrong type", R"({"url": ")" + url + R"(", "fetchedAt": "now", "values": {}})"},
             {"values of the wrong type", R"({"url": ")" + url + R"(", "fetchedAt": 1800000000, "values": [1]})"},
             {"a nested value", R"({"url": ")" + url + R"(", "fetchedAt": 1800000000, "values": {"A": {}}})"},
             {"an etag of the wrong type", R"({"url": ")" + url + R"(", "fetchedAt": 1800000000, "etag": 3, "values": {}})"}});
  for (const auto& damage : kinds) {
    SCOPED_TRACE(damage.name);
    damaged_file::Apply(damage, file);
    log.clear();
    ConfigManager* c = Launch(url);
    EXPECT_EQ(c->service()->lastFetchStatus(), LastFetchStatus::Success);
    EXPECT_EQ(c->ADS_TIME_LIMIT, 25);  // from the server, not the damaged cache
    EXPECT_EQ(damaged_file::AsideCopies(file), 1);
    EXPECT_TRUE(Logged("moved it to"));
    std::ifstream in(file);
    EXPECT_TRUE(ParseConfigCache(std::string(std::istreambuf_iterator<char>(in), {})).ok());
    damaged_file::RemoveAsideCopies(file);
  }
}

// Integers are converted only once they are known to fit; anything else reads as its default.
TEST_F(RemoteConfig, NumbersOutsideTheIntegerRangeReadAsTheirDefaults) {
  struct Case {
    const char* json;
    std::optional<int64_t> want;
  };
  const Case cases[] = {{"1e300", std::nullopt},        {"-1e300", std::nullopt},  {"9.3e18", std::nullopt},
                        {"18446744073709551615", std::nullopt}, {"2.5", std::nullopt}, {"12.0", 12},
                        {"-9223372036854775808", INT64_MIN},    {"\"42\"", 42}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(ConfigAsLong(nlohmann::json::parse(c.json)), c.want);
  }
  document = R"({"ADS_TIME_LIMIT": 1e300})";
  ConfigManager* c = Launch(server.Url("/config.json"));
  EXPECT_EQ(c->ADS_TIME_LIMIT, 10);
  EXPECT_TRUE(Logged("ADS_TIME_LIMIT is not an integer"));
}

TEST_F(RemoteConfig, AServerThatNeverAnswersDoesNotHoldTheFrames) {
  server.server.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
    while (!server.releasing) std::this_thread::sleep_for(5ms);
    res.set_content("{}", "application/json");
  });
  eng::World::Reset();
  HttpRemoteConfig::Options o;
  o.url = server.Url("/stall");
  o.cacheFile = dir / "remote_config.json";
  o.timeoutSeconds = 0.5;
  ConfigManager* c = ConfigManager::Instance();
  c->SetService(std::make_shared<HttpRemoteConfig>(o));
  task = c->Init();
  // While the request hangs, frames keep coming and the values stay at their defaults.
  for (int i = 0; i < 10; ++i) eng::World::Get().Step(1.0 / 60);
  EXPECT_FALSE(task->finished());
  EXPECT_EQ(c->ADS_TIME_LIMIT, 10);
  int frames = RunUntil([this] { return task->finished(); });
  EXPECT_GT(frames, 10);
  EXPECT_EQ(c->service()->lastFetchStatus(), LastFetchStatus::Failure);
  EXPECT_EQ(c->ADS_TIME_LIMIT, 10);
}

TEST_F(RemoteConfig, AFiftyMegabyteAnswerIsRefused) {
  server.server.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
    const size_t total = 50u << 20;
    res.set_content_provider(total, "application/json", [](size_t offset, size_t length, httplib::DataSink& sink) {
      static const std::string chunk(64 * 1024, ' ');
      size_t n = std::min(length, chunk.size());
      (void)offset;
      return sink.write(chunk.data(), n);
    });
  });
  ConfigManager* c = Launch(server.Url("/huge"));
  EXPECT_EQ(c->service()->lastFetchStatus(), LastFetchStatus::Failure);
  EXPECT_EQ(c->ADS_TIME_LIMIT, 10);
  EXPECT_TRUE(Logged("larger than"));
}

}  // namespace
