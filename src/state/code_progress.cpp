// Code boards' progress over the preference store, and the local date.
#include "state/code_progress.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "engine/prefs/pref_store.h"

namespace code_progress {

namespace {
constexpr const char* kDailyDays = "daily_days";
constexpr const char* kMyBoards = "my_boards";
std::string StarKey(const std::string& code) { return "code_star_" + code; }
std::string ScoreKey(const std::string& code) { return "code_score_" + code; }
// The function-local static is built on first call, so the source is usable whatever order globals
// are initialised in; returning a reference lets SetTodaySource replace it.
std::function<daily::Date()>& Source() {
  static std::function<daily::Date()> source;
  return source;
}
}  // namespace

int32_t GetStars(const std::string& code) { return eng::PrefStore::Instance().GetInt(StarKey(code), 0); }
float GetBestTime(const std::string& code) { return eng::PrefStore::Instance().GetFloat(ScoreKey(code), -1.f); }
void SetStars(const std::string& code, int32_t stars) { eng::PrefStore::Instance().SetInt(StarKey(code), stars); }
void SetBestTime(const std::string& code, float seconds) {
  if (seconds > 0.f) eng::PrefStore::Instance().SetFloat(ScoreKey(code), seconds);
}

std::vector<int64_t> DailyDays() { return daily::ParseDays(eng::PrefStore::Instance().GetString(kDailyDays, "")); }

// A day already in the list returns before anything is written or flushed, so the stored list
// gains no duplicate from here.
void MarkDailyCleared(int64_t day) {
  std::vector<int64_t> days = DailyDays();
  if (std::find(days.begin(), days.end(), day) != days.end()) return;
  days.push_back(day);
  auto& store = eng::PrefStore::Instance();
  store.SetString(kDailyDays, daily::FormatDays(days));
  store.Flush();
}

daily::Streak DailyStreak(int64_t today) { return daily::StreakOn(DailyDays(), today); }

// Splits the stored text at commas and skips empty pieces: "A,,B" gives A and B, and empty text
// gives an empty list. After the last piece `at` becomes size + 1, which ends the loop.
std::vector<std::string> MyBoards() {
  std::vector<std::string> out;
  const std::string text = eng::PrefStore::Instance().GetString(kMyBoards, "");
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(',', at);
    if (end == std::string::npos) end = text.size();
    if (end > at) out.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

namespace {
// Codes are joined with bare commas and no escaping, so a code must not contain a comma or
// MyBoards would read it back as two.
void StoreBoards(const std::vector<std::string>& boards) {
  std::string text;
  for (const auto& b : boards) text += (text.empty() ? "" : ",") + b;
  auto& store = eng::PrefStore::Instance();
  store.SetString(kMyBoards, text);
  store.Flush();
}
}  // namespace

void SaveMyBoard(const std::string& code) {
  std::vector<std::string> boards = MyBoards();
  // Erasing before inserting keeps each code in the list once. With 50 boards stored, saving one
  // of them again drops nothing, while a new one makes 51 and the resize cuts the last, the
  // oldest.
  boards.erase(std::remove(boards.begin(), boards.end(), code), boards.end());
  boards.insert(boards.begin(), code);
  if (boards.size() > kMaxMyBoards) boards.resize(kMaxMyBoards);
  StoreBoards(boards);
}

void RemoveMyBoard(const std::string& code) {
  std::vector<std::string> boards = MyBoards();
  boards.erase(std::remove(boards.begin(), boards.end(), code), boards.end());
  StoreBoards(boards);
}

// The first source that answers wins: the installed function, then TETHER_TODAY, then the clock. A
// TETHER_TODAY that does not parse falls through to the clock.
daily::Date Today() {
  if (Source()) return Source()();
  if (const char* fixed = std::getenv("TETHER_TODAY"))
    if (auto d = daily::ParseDate(fixed)) return *d;
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);  // main thread only, like everything that calls this
  // Without a local time, whole days since the epoch stand in, so this date follows UTC and not
  // the player's time zone.
  if (!local) return daily::FromDayNumber(now / 86400);
  // tm_year counts from 1900 and tm_mon from 0, so 125 and 0 become year 2025, month 1.
  return {local->tm_year + 1900, local->tm_mon + 1, local->tm_mday};
}

void SetTodaySource(std::function<daily::Date()> source) { Source() = std::move(source); }

}  // namespace code_progress
