// In-memory analytics and attribution sink: keeps every report in order, for tests and the boot log.
#pragma once

#include <string>
#include <vector>

#include "engine/analytics.h"

using eng::AnalyticsParameter;

struct RecordedReport {
  enum class Kind { Event, UserProperty, Attribution };
  Kind kind;
  std::string name;
  std::vector<AnalyticsParameter> parameters;  // events
  std::string value;                           // user properties
  std::map<std::string, std::string> values;   // attribution
};

class AnalyticsRecorder : public eng::AnalyticsSink, public eng::AttributionSink {
 public:
  void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) override;
  void SetUserProperty(std::string_view name, std::string_view value) override;
  void SendEvent(std::string_view name, const std::map<std::string, std::string>& values) override;

  const std::vector<RecordedReport>& reports() const { return reports_; }
  // Names of the recorded reports of one kind, in order.
  std::vector<std::string> Names(RecordedReport::Kind kind) const;
  int Count(RecordedReport::Kind kind, std::string_view name) const;
  void Clear() { reports_.clear(); }

  // Installs a fresh recorder as both sinks and returns it.
  static std::shared_ptr<AnalyticsRecorder> Install();

 private:
  std::vector<RecordedReport> reports_;
};
