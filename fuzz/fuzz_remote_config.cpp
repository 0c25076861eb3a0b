// The remote configuration: the document and the cache file as any bytes, every value read through
// the service's integer and boolean conversions.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "services/remote_config_values.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void ReadAll(const nlohmann::json& doc) {
  Check(doc.is_object());
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    Check(it->is_number() || it->is_boolean() || it->is_string());
    if (auto n = ConfigAsLong(*it); n && it->is_number_float()) Check(static_cast<double>(*n) == it->get<double>());
    (void)ConfigAsBool(*it);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto doc = ParseConfigDocument(text);
  if (doc) {
    ReadAll(*doc);
  } else {
    Check(!doc.error().empty());
  }
  auto cache = ParseConfigCache(text);
  if (cache) {
    ReadAll(cache->values);
  } else {
    Check(!cache.error().empty());
  }
  return 0;
}
