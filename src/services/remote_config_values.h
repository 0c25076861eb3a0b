// The remote configuration document and its conversions, apart from the transport so a fuzzer can
// reach them: nothing here throws, and no number is converted before it is known to fit.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "base/result.h"

// A JSON object whose values are numbers, booleans or strings; otherwise why not.
Result<nlohmann::json> ParseConfigDocument(const std::string& body);

// The service's conversions: whole numbers (an integral double inside int64 range, a decimal string),
// and booleans (true/false, 0/1, and the usual words). None when the value is not of that kind.
std::optional<int64_t> ConfigAsLong(const nlohmann::json& v);
std::optional<bool> ConfigAsBool(const nlohmann::json& v);

// The cache file remote_config.json: {url, fetchedAt (seconds), etag, values}.
struct ConfigCache {
  std::string url;
  double fetchedAt = 0;
  std::string etag;
  nlohmann::json values;
};
Result<ConfigCache> ParseConfigCache(const std::string& text);
