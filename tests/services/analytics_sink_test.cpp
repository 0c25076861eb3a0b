// The analytics file: one JSON line a report, rotation at the size limit, and the collector:
// batches posted by the worker, a failed batch dropped and counted, never resent.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "common/damaged_file.h"
#include "engine/log.h"
#include "loopback_server.h"
#include "services/analytics_file_sink.h"

namespace {

namespace fs = std::filesystem;

std::vector<nlohmann::json> Lines(const fs::path& file) {
  std::vector<nlohmann::json> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
  return out;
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
  sink.FlushCollector();
  status = 503;
  sink.LogEvent("RVComplete", {});
  sink.FlushCollector();
  status = 200;
  sink.LogEvent("StrictRetentionDay1", {});
  sink.FlushCollector();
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

}  // namespace
