// Operator settings of the services (collector and configuration addresses, intervals), read
// once from the "Config/services" settings file with the environment taking precedence.
// None has a built-in address: with nothing set, the service stays off.
#pragma once

#include <string>

struct ServiceSettings {
  std::string remoteConfigUrl;       // "remoteConfigUrl" / TETHER_REMOTE_CONFIG_URL
  double remoteConfigPollSeconds = 300;  // "remoteConfigPollSeconds" / TETHER_REMOTE_CONFIG_POLL_SECONDS
  double remoteConfigTimeoutSeconds = 10;
  std::string analyticsCollectorUrl;  // "analyticsCollectorUrl" / TETHER_ANALYTICS_URL
  double analyticsBatchSeconds = 30;
  long long analyticsFileLimitBytes = 4 << 20;
  double houseAdsFailChance = 0.15;   // "houseAdsFailChance": share of house ad loads with no fill
  double houseAdsRewardSeconds = 5;   // "houseAdsRewardSeconds": the rewarded countdown

  static const ServiceSettings& Get();
  // Reads them now (tests change the environment between runs).
  static ServiceSettings Load();
};
