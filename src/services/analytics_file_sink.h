// Analytics and attribution reports as JSON lines in the data folder, one report a line:
//   {"time":"2026-12-23T21:40:00.123Z","kind":"event","name":"ad_impression","params":{...}}
// The file is rotated at a size limit (the previous one kept as "<name>.1"). When a collector
// address is set, lines also go to it in batches from a background thread: send and forget,
// a failed batch is dropped and counted in the log, never retried.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/analytics.h"

class AnalyticsBatchSender;

class AnalyticsFileSink : public eng::AnalyticsSink, public eng::AttributionSink {
 public:
  struct Options {
    std::filesystem::path file;
    long long limitBytes = 4 << 20;
    std::string collectorUrl;  // empty: file only
    double batchSeconds = 30;
    size_t maxQueuedLines = 2000;
    std::function<std::chrono::system_clock::time_point()> now;  // null: system clock
  };
  explicit AnalyticsFileSink(Options options);
  ~AnalyticsFileSink() override;

  void LogEvent(std::string_view name, const std::vector<eng::AnalyticsParameter>& parameters) override;
  void SetUserProperty(std::string_view name, std::string_view value) override;
  void SendEvent(std::string_view name, const std::map<std::string, std::string>& values) override;

  // Counters of the collector (tests, the quit log line).
  struct Stats {
    long long sentBatches = 0, sentLines = 0, droppedBatches = 0, droppedLines = 0;
  };
  Stats stats() const;
  // Hands the queued lines to the collector now and waits for that one attempt (tests, quit).
  void FlushCollector();

 private:
  void Write(const std::string& line);
  void Rotate();
  std::string Stamp() const;
  void WriteNotes();

  Options options_;
  std::ofstream out_;
  long long size_ = 0;
  bool warned_ = false;
  std::unique_ptr<AnalyticsBatchSender> sender_;
};
