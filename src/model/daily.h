// The daily board's calendar: dates as day numbers, the board's size by weekday, its seed, and the
// streak read from the days a player cleared. Plain C++; the clock and the store are the caller's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace daily {

struct Date {
  int year = 1970, month = 1, day = 1;  // month 1..12, day 1..31
  bool operator==(const Date&) const = default;
};

// Days since 1970-01-01 (negative before), and back.
int64_t DayNumber(const Date& d);
Date FromDayNumber(int64_t days);
// 1 Monday .. 7 Sunday.
int Weekday(const Date& d);
int DaysInMonth(int year, int month);
// "YYYY-MM-DD", four-digit years 1970..9999 and a day that exists; nullopt otherwise.
std::optional<Date> ParseDate(std::string_view text);
std::string DateText(const Date& d);

// Monday 6 x 6, up a size every other day, Sunday 9 x 9; pairs as the pack gives those sizes.
int SizeOn(const Date& d);
int PairsOn(const Date& d);
// The generator's seed for a date: the same on every machine.
uint64_t SeedOf(const Date& d);

// The days a player cleared, each a DayNumber; order and repeats do not matter.
struct Streak {
  int current = 0;  // days in a row ending today, or yesterday while today is still open
  int best = 0;     // the longest run ever recorded, `current` included
};
// Days after `today` (a clock set back after play) count towards neither figure: a changed clock can
// show a shorter streak for a while but never corrupts the record.
Streak StreakOn(const std::vector<int64_t>& cleared, int64_t today);

// The record as the store keeps it: day numbers in decimal, ascending, comma-separated. Reading skips
// anything that is not a day number, so a damaged record loses only its damaged entries.
std::vector<int64_t> ParseDays(std::string_view text);
std::string FormatDays(std::vector<int64_t> days);

}  // namespace daily
