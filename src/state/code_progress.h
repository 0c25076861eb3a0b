// Saved progress of boards outside the pack: each code board's best stars and time, the days the daily
// board was cleared, and the player's own boards ("My boards"). Keys in docs/board-codes.md.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/daily.h"

// The board on screen when it came from a code rather than the pack (Static::codePlay).
struct CodePlay {
  std::string code;     // canonical (board_code::Canonical); empty: a numbered stage
  bool several = false;  // more than one cover: any full cover clears it, and the screen says so
  bool solved = true;    // a solution is known (hints follow it); false when the solver gave up
  std::string daily;     // the date ("YYYY-MM-DD") when this is that day's daily board
  bool fromEditor = false;
  bool active() const { return !code.empty(); }
};

namespace code_progress {

int32_t GetStars(const std::string& code);
float GetBestTime(const std::string& code);  // -1 when none
void SetStars(const std::string& code, int32_t stars);
void SetBestTime(const std::string& code, float seconds);  // ignored unless above 0

// The days (daily::DayNumber) on which the daily board was cleared, and marking one (flushed).
std::vector<int64_t> DailyDays();
void MarkDailyCleared(int64_t day);
daily::Streak DailyStreak(int64_t today);

// The player's saved boards, newest first; saving one already there moves it to the front (flushed).
std::vector<std::string> MyBoards();
void SaveMyBoard(const std::string& code);
void RemoveMyBoard(const std::string& code);
inline constexpr size_t kMaxMyBoards = 50;

// The player's local date: the desktop's clock and time zone, or what a test or TETHER_TODAY sets.
daily::Date Today();
void SetTodaySource(std::function<daily::Date()> source);  // empty: back to the clock

}  // namespace code_progress
