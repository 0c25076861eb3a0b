// reminders.json: an array of {id, channel, title, text, icon, fireAt (seconds since the epoch)}.
#include "services/reminder_file.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace {

using Clock = std::chrono::system_clock;

// Wrong types are reported, never thrown: nlohmann's value() and get() throw on them.
bool ReadString(const nlohmann::json& e, const char* name, std::string& out, std::string& why) {
  auto it = e.find(name);
  // A missing field counts as success and leaves `out` as it was, so an entry without a "title"
  // keeps the empty default. `why` is written only when false is returned.
  if (it == e.end()) return true;
  if (!it->is_string()) {
    why = std::string("\"") + name + "\" is not a string";
    return false;
  }
  out = it->get_ref<const std::string&>();
  return true;
}

}  // namespace

std::optional<Clock::time_point> TimeFromSeconds(double seconds) {
  // The clock counts nanoseconds in 64 bits (about 292 years either side of 1970); checked before
  // converting, since converting a double out of that range is undefined.
  constexpr double kLimit = 9.2e9;
  // The finite test comes first because NaN compares false with both limits and would slip
  // through. At the limit, 9.2e9 s is 9.2e18 ns, just under the 64-bit maximum of about 9.22e18.
  if (!std::isfinite(seconds) || seconds <= -kLimit || seconds >= kLimit) return std::nullopt;
  return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)));
}

double SecondsFromTime(Clock::time_point t) { return std::chrono::duration<double>(t.time_since_epoch()).count(); }

Result<std::vector<LocalNotification>> ParseReminderSchedule(const std::string& text) {
  using R = Result<std::vector<LocalNotification>>;
  // With exceptions turned off, a syntax error comes back as a discarded value, which has to be
  // tested before anything else is asked of `j`.
  const auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) return R::Fail("not valid JSON");
  if (!j.is_array()) return R::Fail("not a JSON array");
  std::vector<LocalNotification> out;
  // The first bad entry fails the whole schedule, so a caller gets every reminder or none.
  // Messages count entries from 1.
  for (size_t i = 0; i < j.size(); ++i) {
    const auto& e = j[i];
    const std::string at = "entry " + std::to_string(i + 1) + ": ";
    if (!e.is_object()) return R::Fail(at + "not an object");
    LocalNotification n;
    if (auto id = e.find("id"); id != e.end()) {
      if (!id->is_number_integer()) return R::Fail(at + "\"id\" is not an integer");
      // The library keeps non-negative integers as unsigned, so each kind is compared in its own
      // type. Read as int64_t, 18446744073709551615 would turn into -1 and pass; here it is
      // refused, as is 2147483648.
      const bool fits = id->is_number_unsigned()
                            ? id->get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max())
                            : id->get<int64_t>() >= std::numeric_limits<int>::min() &&
                                  id->get<int64_t>() <= std::numeric_limits<int>::max();
      if (!fits) return R::Fail(at + "\"id\" is out of range");
      n.id = static_cast<int>(id->get<int64_t>());
    }
    std::string why;
    if (!ReadString(e, "channel", n.channel, why) || !ReadString(e, "title", n.title, why) ||
        !ReadString(e, "text", n.text, why) || !ReadString(e, "icon", n.smallIcon, why))
      return R::Fail(at + why);
    auto fire = e.find("fireAt");
    // This is the one field an entry must have; whole and fractional seconds are both accepted.
    if (fire == e.end() || !fire->is_number()) return R::Fail(at + "\"fireAt\" is not a number");
    auto when = TimeFromSeconds(fire->get<double>());
    if (!when) return R::Fail(at + "\"fireAt\" is out of range");
    n.fireTime = *when;
    out.push_back(std::move(n));
  }
  return out;
}

// The keys must stay the same as those ParseReminderSchedule looks up, including "icon" for
// `smallIcon`.
std::string FormatReminderSchedule(const std::vector<LocalNotification>& reminders) {
  nlohmann::json j = nlohmann::json::array();
  for (const auto& n : reminders)
    j.push_back({{"id", n.id},
                 {"channel", n.channel},
                 {"title", n.title},
                 {"text", n.text},
                 {"icon", n.smallIcon},
                 {"fireAt", SecondsFromTime(n.fireTime)}});
  // The replace handler swaps invalid UTF-8 in a text for U+FFFD, where the default handler would
  // throw.
  return j.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
}
