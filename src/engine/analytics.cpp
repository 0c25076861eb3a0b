// Process-wide analytics and attribution sinks.
#include "engine/analytics.h"

namespace eng {

namespace {
// Forwards reports to whichever sink is installed, or drops them when there is none. The two sinks
// sit in separate function-local statics, built on first use, so installing one leaves the other
// alone and a call during static initialisation still finds its slot.
std::shared_ptr<AnalyticsSink>& AnalyticsSlot() {
  static std::shared_ptr<AnalyticsSink> s;
  return s;
}
std::shared_ptr<AttributionSink>& AttributionSlot() {
  static std::shared_ptr<AttributionSink> s;
  return s;
}
}  // namespace

void Analytics::LogEvent(std::string_view name) { LogEvent(name, {}); }

void Analytics::LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) {
  // The local copy keeps the sink alive until the call returns, even if SetSink replaces it
  // meanwhile.
  if (auto s = AnalyticsSlot()) s->LogEvent(name, parameters);
}

void Analytics::SetUserProperty(std::string_view name, std::string_view value) {
  if (auto s = AnalyticsSlot()) s->SetUserProperty(name, value);
}

void Analytics::SetSink(std::shared_ptr<AnalyticsSink> sink) { AnalyticsSlot() = std::move(sink); }
std::shared_ptr<AnalyticsSink> Analytics::sink() { return AnalyticsSlot(); }

void Attribution::SendEvent(std::string_view name, const std::map<std::string, std::string>& values) {
  if (auto s = AttributionSlot()) s->SendEvent(name, values);
}

void Attribution::SetSink(std::shared_ptr<AttributionSink> sink) { AttributionSlot() = std::move(sink); }
std::shared_ptr<AttributionSink> Attribution::sink() { return AttributionSlot(); }

}  // namespace eng
