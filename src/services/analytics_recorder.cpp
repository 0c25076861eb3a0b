// In-memory analytics and attribution sink.
#include "services/analytics_recorder.h"

// Appends each report to one list in order of arrival, filling only the fields of RecordedReport
// that its kind uses. Names and Count work by scanning that list. Install puts the same recorder
// behind both sinks, so attribution reports keep their place among the events.
void AnalyticsRecorder::LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) {
  reports_.push_back({RecordedReport::Kind::Event, std::string(name), parameters, {}, {}});
}

void AnalyticsRecorder::SetUserProperty(std::string_view name, std::string_view value) {
  reports_.push_back({RecordedReport::Kind::UserProperty, std::string(name), {}, std::string(value), {}});
}

void AnalyticsRecorder::SendEvent(std::string_view name, const std::map<std::string, std::string>& values) {
  reports_.push_back({RecordedReport::Kind::Attribution, std::string(name), {}, {}, values});
}

std::vector<std::string> AnalyticsRecorder::Names(RecordedReport::Kind kind) const {
  std::vector<std::string> out;
  for (const auto& r : reports_)
    if (r.kind == kind) out.push_back(r.name);
  return out;
}

int AnalyticsRecorder::Count(RecordedReport::Kind kind, std::string_view name) const {
  int n = 0;
  for (const auto& r : reports_)
    if (r.kind == kind && r.name == name) ++n;
  return n;
}

// Each call starts with an empty list; an earlier recorder stays readable for whoever still holds
// its pointer.
std::shared_ptr<AnalyticsRecorder> AnalyticsRecorder::Install() {
  auto r = std::make_shared<AnalyticsRecorder>();
  eng::Analytics::SetSink(r);
  eng::Attribution::SetSink(r);
  return r;
}
