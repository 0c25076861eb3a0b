// The analytics file: one JSON line a report, rotation at the size limit, and the collector:
// batches posted through the network port, a refused batch dropped and counted, never resent;
// a collector that never answers holds neither the frames nor the exit, and what it did not
// answer goes at the next launch.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <nlohmann/json.hpp>

#include "common/damaged_file.h"
#include "engine/log.h"
#include "common/desktop_ports.h"
#include "loopback_server.h"
#include "services/analytics_file_sink.h"

namespace {

namespace fs = std::filesystem;

// Drives a real AnalyticsFileSink against a temporary folder and reads back what it wrote. The
// first test checks the file side: the shape of the lines and the size limit with its ".1" file.
// The second adds a collector address on a loopback server and flushes by hand after changing the
// server's answer, then compares the posted batches, the sink's counters, the log and the file.
// The fixture owns the folder and collects the log lines both tests can look at.
std::vector<nlohmann::json> Lines(const fs::path& file) {
  std::vector<nlohmann::json> out;
  std::ifstream in(file);
  // A line cut in half makes parse throw and fails the test, so reading a file back also proves
  // its lines are whole.
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
  return out;
}

// Sends what is queued and delivers answers until the collector has answered it (or 10 s).
void Flush(AnalyticsFileSink& sink) {
  sink.FlushCollector();
  for (int i = 0; i < 5000 && (sink.batchInFlight() || sink.queuedLines()); ++i) {
    eng::Network::Get().Deliver();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

class AnalyticsSinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tether-analytics-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    eng::Log::SetSink([this](eng::LogLevel, std::string_view l) { log.emplace_back(l); });
  }
  void TearDown() override {
    eng::Log::SetSink(nullptr);
    fs::remove_all(dir);
  }
  DesktopPorts ports;
  fs::path dir;
  std::vector<std::string> log;
};

TEST_F(AnalyticsSinkTest, ReportsBecomeLinesAndTheFileRotates) {
  AnalyticsFileSink::Options o;
  o.file = dir / "analytics.jsonl";
  o.limitBytes = 4096;
  {
    AnalyticsFileSink sink(o);
    sink.LogEvent("ad_impression", {{"ad_platform", std::string("House")}, {"value", 0.5}});
    sink.SetUserProperty("Level", "12");
    sink.SendEvent("af_ad_click", {{"af_adrev_ad_type", "Banner"}});
    auto lines = Lines(o.file);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["kind"], "event");
    EXPECT_EQ(lines[0]["params"].dump(), R"({"ad_platform":"House","value":0.5})");  // order kept
    EXPECT_EQ(lines[1]["kind"], "user_property");
    EXPECT_EQ(lines[1]["value"], "12");
    EXPECT_EQ(lines[2]["values"]["af_adrev_ad_type"], "Banner");
    // A line holds at least the kind and this name, about 50 bytes, so 100 of them pass 4096 bytes
    // and force a rotation.
    for (int i = 0; i < 100; ++i) sink.LogEvent("ShowPopup_SettingsPopup", {});
  }
  EXPECT_LE(fs::file_size(o.file), 4096u);
  ASSERT_TRUE(fs::exists(dir / "analytics.jsonl.1"));
  EXPECT_LE(fs::file_size(dir / "analytics.jsonl.1"), 4096u);
  // Every line of both files is whole.
  EXPECT_GT(Lines(o.file).size() + Lines(dir / "analytics.jsonl.1").size(), 20u);
}

// The file is only appended to: one cut short or with a folder in its place is set aside, and the
// reports of this run start a file of whole lines.
TEST_F(AnalyticsSinkTest, ADamagedReportFileIsSetAsideAndANewOneStarted) {
  AnalyticsFileSink::Options o;
  o.file = dir / "analytics.jsonl";
  const std::string good = "{\"kind\":\"event\",\"name\":\"a\"}\n{\"kind\":\"event\",\"name\":\"b\"}\n";
  for (const auto& damage : damaged_file::Kinds(good, {})) {
    SCOPED_TRACE(damage.name);
    damaged_file::Apply(damage, o.file);
    log.clear();
    {
      AnalyticsFileSink sink(o);
      sink.LogEvent("ShowPopup_SettingsPopup", {});
    }
    EXPECT_EQ(damaged_file::AsideCopies(o.file), 1);
    EXPECT_EQ(log.size(), 1u);
    auto lines = Lines(o.file);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["name"], "ShowPopup_SettingsPopup");
    damaged_file::RemoveAsideCopies(o.file);
  }
  // A whole file is kept and appended to.
  std::ofstream(o.file, std::ios::binary | std::ios::trunc) << good;
  { AnalyticsFileSink(o).LogEvent("c", {}); }
  EXPECT_EQ(Lines(o.file).size(), 3u);
  EXPECT_EQ(damaged_file::AsideCopies(o.file), 0);
}

// A folder where the outbox should be is set aside too, so unsent reports are kept again.
TEST_F(AnalyticsSinkTest, AFolderInTheOutboxsPlaceIsSetAside) {
  const fs::path outbox = dir / "analytics.jsonl.outbox";
  fs::create_directories(outbox / "inside");
  AnalyticsFileSink::Options o;
  o.file = dir / "analytics.jsonl";
  o.collectorUrl = "http://127.0.0.1:9/collect";
  o.batchSeconds = 3600;
  {
    AnalyticsFileSink sink(o);
    sink.LogEvent("FirstInstall", {});
  }
  EXPECT_EQ(damaged_file::AsideCopies(outbox), 1);
  ASSERT_TRUE(fs::is_regular_file(outbox));
  EXPECT_EQ(Lines(outbox).size(), 1u);
}

TEST_F(AnalyticsSinkTest, TheCollectorGetsBatchesAndFailedOnesAreDropped) {
  LoopbackServer server;
  std::vector<nlohmann::json> batches;
  std::mutex m;
  std::atomic<int> status{200};
  server.server.Post("/collect", [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(m);
    batches.push_back(nlohmann::json::parse(req.body));
    res.status = status;
  });
  AnalyticsFileSink::Options o;
  o.file = dir / "analytics.jsonl";
  o.collectorUrl = server.Url("/collect");
  o.batchSeconds = 3600;  // only explicit flushes send, so the test decides the batches
  AnalyticsFileSink sink(o);
  sink.LogEvent("FirstInstall", {});
  sink.SetUserProperty("Locale", "DE");
  Flush(sink);
  status = 503;
  sink.LogEvent("RVComplete", {});
  Flush(sink);
  status = 200;
  sink.LogEvent("StrictRetentionDay1", {});
  Flush(sink);
  std::lock_guard lock(m);
  ASSERT_EQ(batches.size(), 3u);
  EXPECT_EQ(batches[0].size(), 2u);
  EXPECT_EQ(batches[0][0]["name"], "FirstInstall");
  // The refused batch is not sent again with the next one.
  ASSERT_EQ(batches[2].size(), 1u);
  EXPECT_EQ(batches[2][0]["name"], "StrictRetentionDay1");
  auto s = sink.stats();
  EXPECT_EQ(s.sentBatches, 2);
  EXPECT_EQ(s.droppedBatches, 1);
  EXPECT_EQ(s.droppedLines, 1);
  bool logged = false;
  for (auto& l : log) logged |= l.find("Analytics batch of 1 reports dropped (HTTP status 503)") != std::string::npos;
  EXPECT_TRUE(logged);
  EXPECT_EQ(Lines(o.file).size(), 4u);  // the file keeps everything regardless
}

TEST_F(AnalyticsSinkTest, AHungCollectorHoldsNeitherFramesNorTheExitAndItsLinesGoNextLaunch) {
  LoopbackServer hung;
  std::atomic<int> accepted{0};
  hung.server.Post("/collect", [&](const httplib::Request&, httplib::Response& res) {
    ++accepted;
    while (!hung.releasing) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    res.status = 200;
  });
  AnalyticsFileSink::Options o;
  o.file = dir / "analytics.jsonl";
  o.collectorUrl = hung.Url("/collect");
  o.batchSeconds = 3600;
  auto sink = std::make_unique<AnalyticsFileSink>(o);
  sink->LogEvent("FirstInstall", {});
  sink->LogEvent("RVComplete", {});
  sink->FlushCollector();
  for (int i = 0; i < 2000 && accepted == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(accepted, 1);
  eng::Network::Get().Deliver();
  EXPECT_TRUE(sink->batchInFlight());
  // The exit: the sink goes and the network stops, neither waiting for the answer.
  sink.reset();
  eng::Network::Get().Stop();
  EXPECT_EQ(Lines(dir / "analytics.jsonl.outbox").size(), 2u);

  // The next launch, with a collector that answers: the two lines go first.
  eng::Network::Install(std::make_shared<eng::desktop::CurlNetwork>());
  LoopbackServer good;
  std::vector<nlohmann::json> batches;
  std::mutex m;
  good.server.Post("/collect", [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(m);
    batches.push_back(nlohmann::json::parse(req.body));
    // Far longer than the 64 KB the sink reads of an answer: the batch still counts as delivered.
    res.set_content(std::string(200 * 1024, 'x'), "text/plain");
  });
  o.collectorUrl = good.Url("/collect");
  AnalyticsFileSink next(o);
  next.LogEvent("StrictRetentionDay1", {});
  Flush(next);
  std::lock_guard lock(m);
  ASSERT_EQ(batches.size(), 1u);
  ASSERT_EQ(batches[0].size(), 3u);
  EXPECT_EQ(batches[0][0]["name"], "FirstInstall");
  EXPECT_EQ(batches[0][2]["name"], "StrictRetentionDay1");
  EXPECT_EQ(next.stats().sentBatches, 1);
  EXPECT_EQ(next.stats().droppedBatches, 0);
  EXPECT_FALSE(fs::exists(dir / "analytics.jsonl.outbox"));  // nothing left to send
}

}  // namespace
