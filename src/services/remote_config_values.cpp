// Reading the configuration document and its cache without trusting either.
#include "services/remote_config_values.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

Result<nlohmann::json> ParseConfigDocument(const std::string& body) {
  using R = Result<nlohmann::json>;
  auto j = nlohmann::json::parse(body, nullptr, false);
  if (j.is_discarded()) return R::Fail("not valid JSON");
  if (!j.is_object()) return R::Fail("not a JSON object");
  // Only flat documents pass: one null, array or nested object rejects the whole document, not
  // just its key. An empty object is accepted.
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (!it->is_number() && !it->is_boolean() && !it->is_string())
      return R::Fail("value of \"" + it.key() + "\" is not a number, boolean or string");
  }
  return j;
}

std::optional<int64_t> ConfigAsLong(const nlohmann::json& v) {
  // Unsigned has to be tested before the general integer case, because is_number_integer() is also
  // true for unsigned values and a value above the int64_t maximum would wrap to a negative number
  // there.
  if (v.is_number_unsigned()) {
    const uint64_t u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
    return static_cast<int64_t>(u);
  }
  if (v.is_number_integer()) return v.get<int64_t>();
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // Range first: converting a double outside int64 (1e300, say) is undefined.
    if (!std::isfinite(d) || d <= -9.2e18 || d >= 9.2e18 || d != std::trunc(d)) return std::nullopt;
    return static_cast<int64_t>(d);
  }
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    // Spaces and tabs around the number are ignored. For " 42 ", `b` is 1 and `e` is 2, so
    // from_chars reads the range from 1 up to 3 and gives 42. A string of blanks alone has no
    // value.
    auto b = s.find_first_not_of(" \t");
    auto e = s.find_last_not_of(" \t");
    if (b == std::string::npos) return std::nullopt;
    int64_t out = 0;
    auto [end, ec] = std::from_chars(s.data() + b, s.data() + e + 1, out);
    // The number must use up the whole trimmed text: "12abc" and "1.5" stop early and give none,
    // and so does "+5", since from_chars takes no plus sign. Overflow is reported through `ec`.
    if (ec != std::errc() || end != s.data() + e + 1) return std::nullopt;
    return out;
  }
  return std::nullopt;
}

std::optional<bool> ConfigAsBool(const nlohmann::json& v) {
  if (v.is_boolean()) return v.get<bool>();
  // Only 0 and 1 count as booleans; 2 gives none. A floating 1.0 reaches the end and gives none
  // too, although ConfigAsLong reads it as 1.
  if (v.is_number_unsigned()) {
    const uint64_t n = v.get<uint64_t>();
    if (n == 0 || n == 1) return n == 1;
    return std::nullopt;
  }
  if (v.is_number_integer()) {
    const int64_t n = v.get<int64_t>();
    if (n == 0 || n == 1) return n == 1;
    return std::nullopt;
  }
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    // The cast to unsigned char is needed because tolower is undefined for negative char values.
    // Case is folded but blanks are not trimmed, so "TRUE" matches and " true" does not.
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* t : {"1", "true", "t", "yes", "y", "on"})
      if (s == t) return true;
    for (const char* f : {"0", "false", "f", "no", "n", "off", ""})
      if (s == f) return false;
  }
  return std::nullopt;
}

Result<ConfigCache> ParseConfigCache(const std::string& text) {
  using R = Result<ConfigCache>;
  const auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) return R::Fail("not valid JSON");
  if (!j.is_object()) return R::Fail("not a JSON object");
  auto url = j.find("url");
  auto at = j.find("fetchedAt");
  auto values = j.find("values");
  if (url == j.end() || !url->is_string()) return R::Fail("\"url\" is not a string");
  if (at == j.end() || !at->is_number()) return R::Fail("\"fetchedAt\" is not a number");
  if (values == j.end() || !values->is_object()) return R::Fail("\"values\" is not an object");
  ConfigCache cache;
  cache.url = url->get<std::string>();
  cache.fetchedAt = at->get<double>();
  if (!std::isfinite(cache.fetchedAt)) return R::Fail("\"fetchedAt\" is not finite");
  // The values go back through text so that cached data meets the same rule as a freshly fetched
  // document: numbers, booleans and strings only.
  auto doc = ParseConfigDocument(values->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  if (!doc) return R::Fail("\"values\": " + doc.error());
  cache.values = std::move(*doc);
  // The tag is optional and stays empty when absent, but one of the wrong type rejects the whole
  // cache.
  if (auto etag = j.find("etag"); etag != j.end()) {
    if (!etag->is_string()) return R::Fail("\"etag\" is not a string");
    cache.etag = etag->get<std::string>();
  }
  return cache;
}
