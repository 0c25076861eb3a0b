// Tick counts and UTC dates.
#include "shell/ticks.h"

#include <charconv>
#include <cstdio>

namespace ticks {

// Converts clock times to 100-nanosecond ticks or date text, and reads stored ticks back. DayOf
// cuts to midnight and then goes through FromTime, so both count from the same epoch.
int64_t FromTime(std::chrono::system_clock::time_point t) {
  auto us = std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
  return kUnixEpoch + us * 10;
}

int64_t DayOf(std::chrono::system_clock::time_point t) {
  // floor also rounds down before 1970, where a plain cast would move to the following midnight.
  auto day = std::chrono::floor<std::chrono::days>(t);
  return FromTime(day);
}

std::optional<int64_t> Parse(std::string_view text) {
  int64_t v = 0;
  if (text.empty()) return std::nullopt;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Leftover characters are refused, so "12x" gives nullopt and not 12.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

std::string DateText(std::chrono::system_clock::time_point t) {
  std::chrono::year_month_day ymd{std::chrono::floor<std::chrono::days>(t)};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02u%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()));
  return buf;
}

}  // namespace ticks
