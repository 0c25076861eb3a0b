// Services settings: environment first, then the settings file, then the defaults here.
#include "services/service_settings.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/resources.h"

namespace {

// Builds the settings field by field through two helpers, one for text and one for numbers with a
// range. Load parses the file into a JSON object and passes it to both; a missing or malformed
// file becomes an empty object, so each field can still come from the environment or its fallback.
// An empty environment variable counts as unset. Get keeps its first result for the rest of the
// run, while Load reads everything again.
std::string Text(const nlohmann::json& j, const char* key, const char* env) {
  if (const char* v = std::getenv(env); v && *v) return v;
  if (j.is_object() && j.contains(key) && j[key].is_string()) return j[key].get<std::string>();
  return {};
}

double Number(const nlohmann::json& j, const char* key, const char* env, double def, double lo, double hi) {
  double v = def;
  if (const char* e = std::getenv(env); e && *e) {
    char* end = nullptr;
    double d = std::strtod(e, &end);
    // Text after the number, as in "30s", stops end at the "s" and the value is dropped. The
    // result is then def, not the file's value, because a non-empty variable has already ruled out
    // the file branch.
    if (end && *end == 0) v = d;
  } else if (j.is_object() && j.contains(key) && j[key].is_number()) {
    v = j[key].get<double>();
  }
  // Written as a negation so that NaN, which fails both comparisons, is rejected too. Nothing is
  // clamped: with a range of 1 to 86400 and a default of 300, 0.5 gives 300, while 1 is accepted.
  if (!(v >= lo && v <= hi)) {
    eng::Log::Error(std::string("services setting ") + key + " out of range; using " + std::to_string(def));
    v = def;
  }
  return v;
}

}  // namespace

ServiceSettings ServiceSettings::Load() {
  nlohmann::json j = nlohmann::json::object();
  if (auto text = eng::Resources::LoadText("Config/services")) {
    // The false turns parse exceptions off, so a syntax error comes back as a discarded value.
    j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded()) j = nlohmann::json::object();
  }
  ServiceSettings s;
  s.remoteConfigUrl = Text(j, "remoteConfigUrl", "TETHER_REMOTE_CONFIG_URL");
  s.remoteConfigPollSeconds =
      Number(j, "remoteConfigPollSeconds", "TETHER_REMOTE_CONFIG_POLL_SECONDS", 300, 1, 86400);
  s.remoteConfigTimeoutSeconds =
      Number(j, "remoteConfigTimeoutSeconds", "TETHER_REMOTE_CONFIG_TIMEOUT_SECONDS", 10, 0.1, 120);
  s.analyticsCollectorUrl = Text(j, "analyticsCollectorUrl", "TETHER_ANALYTICS_URL");
  s.analyticsBatchSeconds = Number(j, "analyticsBatchSeconds", "TETHER_ANALYTICS_BATCH_SECONDS", 30, 0.05, 3600);
  // The number passes through a double, which holds whole byte counts up to 1 << 30 exactly; the
  // cast drops any fraction.
  s.analyticsFileLimitBytes = static_cast<long long>(
      Number(j, "analyticsFileLimitBytes", "TETHER_ANALYTICS_FILE_LIMIT", 4 << 20, 4096, 1 << 30));
  s.houseAdsFailChance = Number(j, "houseAdsFailChance", "TETHER_HOUSE_ADS_FAIL_CHANCE", 0.15, 0, 1);
  s.houseAdsRewardSeconds = Number(j, "houseAdsRewardSeconds", "TETHER_HOUSE_ADS_REWARD_SECONDS", 5, 1, 60);
  return s;
}

const ServiceSettings& ServiceSettings::Get() {
  static const ServiceSettings s = Load();
  return s;
}
