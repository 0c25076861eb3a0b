// A data folder left by the last release, its files written byte for byte as the services wrote
// them before they went through the storage port: every one is read in place (nothing to
// migrate), and nothing in it is lost or rewritten in another form.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/engine.h"
#include "engine/ports/background.h"
#include "engine/ports/network.h"
#include "services/analytics_file_sink.h"
#include "services/device_notification_service.h"
#include "services/http_remote_config.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kConfigUrl = "https://config.example/tether.json";
constexpr const char* kCollector = "https://collect.example/batch";
// The last release's own bytes: nlohmann's dump of the cache (keys sorted), the reminder schedule's
// format, and report lines as the analytics file and its outbox held them.
const std::string kCache =
    R"({"etag":"\"v7\"","fetchedAt":1800000000.0,"url":"https://config.example/tether.json","values":{"ADS_TIME_LIMIT":25}})";
const std::string kSchedule =
    R"([{"id": 3, "channel": "Local", "title": "Come back", "text": "x", "icon": "icon_0", "fireAt": 1800007200}])";
const std::string kReport = R"({"time":"2027-01-02T10:00:00.000Z","kind":"event","name":"ShowPopup_SettingsPopup"})";
const std::string kUnsent = R"({"time":"2027-01-02T10:00:01.000Z","kind":"event","name":"ad_impression"})";

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class OldFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::World::Reset();
    dir = fs::temp_directory_path() / ("tether-old-folder-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "remote_config.json", std::ios::binary) << kCache;
    std::ofstream(dir / "reminders.json", std::ios::binary) << kSchedule;
    std::ofstream(dir / "analytics.jsonl", std::ios::binary) << kReport << '\n';
    std::ofstream(dir / "analytics.jsonl.outbox", std::ios::binary) << kUnsent << '\n';
    oldNetwork = eng::Network::Install(network);
    oldWork = eng::BackgroundWork::Install(std::make_shared<eng::FrameBackgroundWork>());
  }
  void TearDown() override {
    eng::Network::Install(oldNetwork);
    eng::BackgroundWork::Install(oldWork);
    eng::World::Reset();
    fs::remove_all(dir);
  }
  fs::path dir;
  std::shared_ptr<eng::FakeNetwork> network = std::make_shared<eng::FakeNetwork>();
  std::shared_ptr<eng::Network> oldNetwork;
  std::shared_ptr<eng::BackgroundWork> oldWork;
};

TEST_F(OldFolder, EveryFileOfTheLastReleaseIsReadInPlace) {
  const auto now = std::chrono::system_clock::time_point(1'800'000'000s) + 1h;

  // The configuration: a fetch within three hours is answered from the old cache, unasked.
  HttpRemoteConfig::Options c;
  c.url = kConfigUrl;
  c.cacheFile = dir / "remote_config.json";
  c.now = [now] { return now; };
  HttpRemoteConfig config(c);
  auto task = config.FetchAsync(3h);
  ASSERT_TRUE(task->finished());
  config.ActivateAsync();
  EXPECT_EQ(config.GetLong("ADS_TIME_LIMIT"), 25);
  EXPECT_EQ(config.requestsSent(), 0);

  // The reminders: the old schedule is the pending one.
  DeviceNotificationService::Options n;
  n.scheduleFile = dir / "reminders.json";
  n.now = [now] { return now; };
  DeviceNotificationService reminders(n);
  reminders.Initialize();
  ASSERT_EQ(reminders.pending().size(), 1u);
  EXPECT_EQ(reminders.pending()[0].id, 3);
  EXPECT_EQ(reminders.pending()[0].title, "Come back");

  // The analytics: the old reports stay and new ones follow them; the old outbox's line goes to
  // the collector with the new one.
  AnalyticsFileSink::Options a;
  a.file = dir / "analytics.jsonl";
  a.collectorUrl = kCollector;
  {
    AnalyticsFileSink sink(a);
    sink.LogEvent("ShowPopup_QuitPopup", {});
    sink.FlushCollector();
    ASSERT_EQ(network->requestsTo(kCollector), 1);
    const std::string body = network->requests().back().body;
    EXPECT_NE(body.find("ad_impression"), std::string::npos);
    EXPECT_NE(body.find("ShowPopup_QuitPopup"), std::string::npos);
  }
  const std::string reports = Read(dir / "analytics.jsonl");
  EXPECT_TRUE(reports.starts_with(kReport + "\n")) << reports;
  EXPECT_NE(reports.find("ShowPopup_QuitPopup"), std::string::npos);
  // Unanswered, both lines wait in the outbox for the next launch.
  const std::string outbox = Read(dir / "analytics.jsonl.outbox");
  EXPECT_TRUE(outbox.starts_with(kUnsent + "\n")) << outbox;
  EXPECT_NE(outbox.find("ShowPopup_QuitPopup"), std::string::npos);
  // Nothing was set aside.
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos) << e.path();
}

}  // namespace
