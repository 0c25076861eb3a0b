// Calendar arithmetic (Howard Hinnant's civil-day algorithms), the daily sizes and the streak.
#include "model/daily.h"

#include <algorithm>
#include <charconv>

#include "base/rng.h"

namespace daily {

// Counts years from 1 March, so the leap day falls at a year's end and month lengths follow one
// formula. For 1970-01-01, y is 1969, era 4, yoe 369, mp 10 and doy 306; doe is then 135080, and 4
// * 146097 + 135080 - 719468 gives 0.
int64_t DayNumber(const Date& d) {
  const int64_t y = d.year - (d.month <= 2 ? 1 : 0);
  // Division truncates towards zero, so negative years are shifted by 399 first to round down; yoe
  // then stays within 0..399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t mp = (d.month + 9) % 12;
  const int64_t doy = (153 * mp + 2) / 5 + d.day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

Date FromDayNumber(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Leap days are taken out before dividing by 365, or the last day of a leap year would spill
  // into the next. With doe 1460, (1460 - 1) / 365 gives year 3, and doy 365 comes out as 29
  // February.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0)), month, day};
}

int Weekday(const Date& d) {
  const int64_t z = DayNumber(d);  // 1970-01-01 was a Thursday
  // The remainder is negative for days before 1970, hence the + 7. Day 0 gives 3 + 1 = 4,
  // Thursday; day -1 gives 3, Wednesday.
  return static_cast<int>(((z % 7) + 7 + 3) % 7) + 1;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[(month - 1) % 12];
}

std::optional<Date> ParseDate(std::string_view t) {
  if (t.size() != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
  auto num = [&](size_t at, size_t len, int& out) {
    // Digits are checked first because from_chars would take a minus sign and stop quietly at a
    // stray character.
    for (size_t i = at; i < at + len; ++i)
      if (t[i] < '0' || t[i] > '9') return false;
    std::from_chars(t.data() + at, t.data() + at + len, out);
    return true;
  };
  Date d;
  if (!num(0, 4, d.year) || !num(5, 2, d.month) || !num(8, 2, d.day)) return std::nullopt;
  // The month range is tested before DaysInMonth, which uses the month to index its table.
  if (d.year < 1970 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > DaysInMonth(d.year, d.month))
    return std::nullopt;
  return d;
}

std::string DateText(const Date& d) {
  char buf[16];
  auto two = [](char* p, int v) {
    p[0] = static_cast<char>('0' + v / 10);
    p[1] = static_cast<char>('0' + v % 10);
  };
  int y = d.year;
  for (int i = 3; i >= 0; --i, y /= 10) buf[i] = static_cast<char>('0' + y % 10);
  buf[4] = '-';
  two(buf + 5, d.month);
  buf[7] = '-';
  two(buf + 8, d.day);
  return std::string(buf, 10);
}

int SizeOn(const Date& d) {
  static constexpr int kSize[] = {6, 6, 7, 7, 8, 8, 9};  // Monday .. Sunday
  return kSize[Weekday(d) - 1];
}

int PairsOn(const Date& d) { return SizeOn(d) - 1; }

uint64_t SeedOf(const Date& d) {
  // A fixed tag keeps the daily boards apart from every other seeded run of the generator.
  return base::Mix64(0x7465746865724441ULL ^ static_cast<uint64_t>(DayNumber(d)));
}

Streak StreakOn(const std::vector<int64_t>& cleared, int64_t today) {
  std::vector<int64_t> days;
  for (int64_t d : cleared)
    if (d <= today) days.push_back(d);
  std::sort(days.begin(), days.end());
  // A repeated day would fail the next-day test below and break the run, so duplicates go first.
  // Cleared days 10, 11, 11, 12 make a run of 3; it is current when today is 13, and 0 when today
  // is 14.
  days.erase(std::unique(days.begin(), days.end()), days.end());
  Streak s;
  int run = 0;
  for (size_t i = 0; i < days.size(); ++i) {
    run = i > 0 && days[i] == days[i - 1] + 1 ? run + 1 : 1;
    s.best = std::max(s.best, run);
  }
  // The run that ends on the last cleared day is alive while that day is today or yesterday.
  if (!days.empty() && days.back() >= today - 1) s.current = run;
  return s;
}

std::vector<int64_t> ParseDays(std::string_view text) {
  std::vector<int64_t> out;
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find(',', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view part = text.substr(at, end - at);
    int64_t v = 0;
    auto [p, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
    // The number must fill the whole part: "12x", an empty part and a value too big for 64 bits
    // are each dropped, and the rest is still read.
    if (!part.empty() && ec == std::errc() && p == part.data() + part.size()) out.push_back(v);
    at = end + 1;
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::string FormatDays(std::vector<int64_t> days) {
  std::sort(days.begin(), days.end());
  days.erase(std::unique(days.begin(), days.end()), days.end());
  std::string out;
  for (int64_t d : days) {
    if (!out.empty()) out += ',';
    out += std::to_string(d);
  }
  return out;
}

}  // namespace daily
