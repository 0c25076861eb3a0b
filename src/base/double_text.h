// Doubles to and from text, independent of the locale: std::from_chars / to_chars where the
// standard library has them for floating point, else the C library in the "C" form (the browser
// build's libc++ has only the integer ones).
#pragma once

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace base {

// The whole of `text` as a double; false when it is not one number.
inline bool ParseDouble(std::string_view text, double& out) {
#if defined(__cpp_lib_to_chars) || !defined(_LIBCPP_VERSION)
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
#else
  // strtod takes a sign, spaces and hex that from_chars refuses: keep to its plain form.
  if (text.empty() || text.size() > 64) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'e' || c == 'E' || c == '+')) return false;
  if (text[0] == '+') return false;
  const std::string copy(text);
  char* end = nullptr;
  out = std::strtod(copy.c_str(), &end);
  return end == copy.c_str() + copy.size();
#endif
}

// The shortest text that parses back to the same double.
inline std::string ShortestDouble(double v) {
  char digits[32];
#if defined(__cpp_lib_to_chars) || !defined(_LIBCPP_VERSION)
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, v);
  return std::string(digits, ec == std::errc() ? end : digits);
#else
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(digits, sizeof digits, "%.*g", precision, v);
    if (std::strtod(digits, nullptr) == v) break;
  }
  return digits;
#endif
}

// `v` with `decimals` digits after the point ("12.30").
inline std::string FixedDouble(double v, int decimals) {
  char digits[64];
#if defined(__cpp_lib_to_chars) || !defined(_LIBCPP_VERSION)
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::fixed, decimals);
  return ec == std::errc() ? std::string(digits, end) : std::string();
#else
  // The game never sets a locale, so printf's point is '.'.
  const int n = std::snprintf(digits, sizeof digits, "%.*f", decimals, v);
  return n > 0 && n < static_cast<int>(sizeof digits) ? std::string(digits, static_cast<size_t>(n)) : std::string();
#endif
}

}  // namespace base
