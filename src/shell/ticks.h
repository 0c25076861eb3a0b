// Stored dates: decimal text of 100-nanosecond ticks since 0001-01-01 00:00 UTC.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ticks {

constexpr int64_t kPerSecond = 10'000'000;
constexpr int64_t kPerDay = kPerSecond * 86'400;
// 0001-01-01 to 1970-01-01.
constexpr int64_t kUnixEpoch = 621'355'968'000'000'000;

int64_t FromTime(std::chrono::system_clock::time_point t);
// Midnight UTC of t's calendar day.
int64_t DayOf(std::chrono::system_clock::time_point t);
// The whole string as a signed 64-bit decimal; nullopt otherwise.
std::optional<int64_t> Parse(std::string_view text);
// "yyyyMMdd" of t's UTC date.
std::string DateText(std::chrono::system_clock::time_point t);

}  // namespace ticks
