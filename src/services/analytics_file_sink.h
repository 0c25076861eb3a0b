// Analytics and attribution reports as JSON lines in the data folder (through the storage port),
// one report a line:
//   {"time":"2026-12-23T21:40:00.123Z","kind":"event","name":"ad_impression","params":{...}}
// The file is rotated at a size limit (the previous one kept as "<name>.1"). When a collector
// address is set, lines also go to it in batches through the network port, one batch an
// interval at most (the wait is a delayed background job, so nothing here owns a clock). A batch the collector refuses
// is dropped and counted in the log, never retried; lines not yet answered wait in an outbox
// file beside the log, so the exit never waits for the collector and the next launch sends them.
#pragma once

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/analytics.h"
#include "engine/ports/background.h"
#include "engine/ports/network.h"

class AnalyticsFileSink : public eng::AnalyticsSink, public eng::AttributionSink {
 public:
  struct Options {
    std::filesystem::path file;
    long long limitBytes = 4 << 20;
    std::string collectorUrl;  // empty: file only
    double batchSeconds = 30;
    size_t maxQueuedLines = 2000;
    std::filesystem::path outbox;                                // empty: "<file>.outbox"
    std::function<std::chrono::system_clock::time_point()> now;  // null: system clock
  };
  explicit AnalyticsFileSink(Options options);
  // Cancels a batch in flight: its lines stay in the outbox for the next launch.
  ~AnalyticsFileSink() override;

  void LogEvent(std::string_view name, const std::vector<eng::AnalyticsParameter>& parameters) override;
  void SetUserProperty(std::string_view name, std::string_view value) override;
  void SendEvent(std::string_view name, const std::map<std::string, std::string>& values) override;

  // Counters of the collector (tests, the quit log line).
  struct Stats {
    long long sentBatches = 0, sentLines = 0, droppedBatches = 0, droppedLines = 0;
  };
  Stats stats() const;
  // Sends the queued lines now, or as soon as the batch in flight is answered (tests).
  void FlushCollector();
  // Lines waiting for the collector, in flight included.
  size_t queuedLines() const { return queue_.size(); }
  bool batchInFlight() const { return inFlight_ != 0; }

 private:
  void Write(const std::string& line);
  void Rotate();
  std::string Stamp() const;
  void Queue(std::string line);
  void MaybeSend();
  void Answered(size_t lines, const eng::NetResponse& res);
  void LoadOutbox();
  void SaveOutbox();

  Options options_;
  long long size_ = 0;
  bool warned_ = false;
  // The collector's side, main thread only.
  std::deque<std::string> queue_;
  std::shared_ptr<eng::Network> network_;      // the one the batch in flight went through
  std::shared_ptr<eng::BackgroundWork> work_;  // the one the batch timer waits on
  eng::WorkId timer_ = 0;
  eng::RequestId inFlight_ = 0;
  size_t inFlightLines_ = 0;  // the first lines of queue_
  bool flushWanted_ = false;
  bool outboxWarned_ = false;
  long long overflow_ = 0;
  std::chrono::steady_clock::time_point lastBatch_;
  Stats stats_;
};
