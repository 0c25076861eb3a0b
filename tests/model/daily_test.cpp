// The daily calendar: dates, weekday sizes and the streak across month ends, a missed day and a
// changed clock.
#include "model/daily.h"

#include <gtest/gtest.h>

namespace {

int64_t Day(const char* text) { return daily::DayNumber(*daily::ParseDate(text)); }

TEST(DailyCalendar, DatesWeekdaysAndSizes) {
  EXPECT_EQ(Day("1970-01-01"), 0);
  EXPECT_EQ(daily::Weekday(*daily::ParseDate("1970-01-01")), 4);  // a Thursday
  struct Case {
    const char* date;
    int weekday, size;
  };
  // One week from a Monday, and the leap day.
  for (const Case& c : {Case{"2027-01-04", 1, 6}, Case{"2027-01-05", 2, 6}, Case{"2027-01-06", 3, 7},
                        Case{"2027-01-07", 4, 7}, Case{"2027-01-08", 5, 8}, Case{"2027-01-09", 6, 8},
                        Case{"2027-01-10", 7, 9}, Case{"2028-02-29", 2, 6}}) {
    const daily::Date d = *daily::ParseDate(c.date);
    EXPECT_EQ(daily::Weekday(d), c.weekday) << c.date;
    EXPECT_EQ(daily::SizeOn(d), c.size) << c.date;
    EXPECT_EQ(daily::DateText(d), c.date);
    EXPECT_EQ(daily::FromDayNumber(daily::DayNumber(d)), d);
  }
  for (const char* bad : {"2027-02-29", "2027-13-01", "2027-00-10", "27-01-01", "2027/01/01", "2027-01-0x", "1969-12-31", ""})
    EXPECT_FALSE(daily::ParseDate(bad)) << bad;
  // Every day of four centuries comes back from its number.
  for (int64_t z = Day("2000-01-01"); z < Day("2400-01-01"); z += 1)
    ASSERT_EQ(daily::DayNumber(daily::FromDayNumber(z)), z);
  EXPECT_NE(daily::SeedOf(*daily::ParseDate("2027-01-04")), daily::SeedOf(*daily::ParseDate("2027-01-05")));
}

TEST(DailyStreak, RunsAcrossMonthEndsMissedDaysAndClockChanges) {
  const auto days = [](std::initializer_list<const char*> list) {
    std::vector<int64_t> out;
    for (const char* d : list) out.push_back(Day(d));
    return out;
  };
  struct Case {
    const char* what;
    std::vector<int64_t> cleared;
    const char* today;
    int current, best;
  };
  const std::vector<Case> cases = {
      {"nothing cleared", {}, "2027-01-03", 0, 0},
      {"today cleared", days({"2027-01-03"}), "2027-01-03", 1, 1},
      {"yesterday cleared, today still open", days({"2027-01-02"}), "2027-01-03", 1, 1},
      {"across a month end", days({"2027-01-30", "2027-01-31", "2027-02-01"}), "2027-02-01", 3, 3},
      {"across a year end", days({"2026-12-30", "2026-12-31", "2027-01-01"}), "2027-01-02", 3, 3},
      {"across a leap day", days({"2028-02-28", "2028-02-29", "2028-03-01"}), "2028-03-01", 3, 3},
      {"a missed day ends the run", days({"2027-01-01", "2027-01-02", "2027-01-04"}), "2027-01-04", 1, 2},
      {"two days missed: no streak", days({"2027-01-01", "2027-01-02"}), "2027-01-04", 0, 2},
      {"cleared twice counts once", days({"2027-01-02", "2027-01-02", "2027-01-03"}), "2027-01-03", 2, 2},
      // The clock set back: days past today are ignored, not lost.
      {"clock set back", days({"2027-01-10", "2027-01-11", "2027-01-12"}), "2027-01-05", 0, 0},
      {"clock set back into a run", days({"2027-01-03", "2027-01-04", "2027-01-05"}), "2027-01-04", 2, 2},
      // The clock set forward: the run is broken as it would be after real days.
      {"clock set forward", days({"2027-01-03", "2027-01-04"}), "2027-01-20", 0, 2},
  };
  for (const Case& c : cases) {
    const daily::Streak s = daily::StreakOn(c.cleared, Day(c.today));
    EXPECT_EQ(s.current, c.current) << c.what;
    EXPECT_EQ(s.best, c.best) << c.what;
  }
}

TEST(DailyStreak, TheStoredRecordSurvivesDamage) {
  EXPECT_EQ(daily::FormatDays({20, 10, 10, 30}), "10,20,30");
  EXPECT_EQ(daily::ParseDays("10,20,30"), (std::vector<int64_t>{10, 20, 30}));
  EXPECT_EQ(daily::ParseDays("30,x,,10,2O,-5"), (std::vector<int64_t>{-5, 10, 30}));
  EXPECT_TRUE(daily::ParseDays("").empty());
}

}  // namespace
