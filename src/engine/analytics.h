// The analytics and attribution SDKs as the game sees them: named events with parameters,
// user properties, attribution events. Callers send and forget on the main thread; the sinks
// installed at start-up (services/) decide where reports go. With no sink they are dropped.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eng {

struct AnalyticsParameter {
  std::string name;
  std::variant<std::string, double> value;
};

class AnalyticsSink {
 public:
  virtual ~AnalyticsSink() = default;
  virtual void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) = 0;
  virtual void SetUserProperty(std::string_view name, std::string_view value) = 0;
};

class AttributionSink {
 public:
  virtual ~AttributionSink() = default;
  virtual void SendEvent(std::string_view name, const std::map<std::string, std::string>& values) = 0;
};

// The analytics SDK's face to the game.
class Analytics {
 public:
  static void LogEvent(std::string_view name);
  static void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters);
  static void SetUserProperty(std::string_view name, std::string_view value);
  // Null drops every report.
  static void SetSink(std::shared_ptr<AnalyticsSink> sink);
  static std::shared_ptr<AnalyticsSink> sink();
};

// The attribution SDK's face to the game.
class Attribution {
 public:
  static void SendEvent(std::string_view name, const std::map<std::string, std::string>& values);
  static void SetSink(std::shared_ptr<AttributionSink> sink);
  static std::shared_ptr<AttributionSink> sink();
};

}  // namespace eng
