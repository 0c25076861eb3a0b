// The reminder schedule file as any bytes: a refusal says why; what is accepted writes back and reads
// again as the same reminders.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "services/reminder_file.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto schedule = ParseReminderSchedule(std::string(reinterpret_cast<const char*>(data), size));
  if (!schedule) {
    Check(!schedule.error().empty());
    return 0;
  }
  auto again = ParseReminderSchedule(FormatReminderSchedule(*schedule));
  Check(again.ok());
  Check(again->size() == schedule->size());
  for (size_t i = 0; i < again->size(); ++i) {
    const LocalNotification& a = (*schedule)[i];
    const LocalNotification& b = (*again)[i];
    Check(a.id == b.id && a.title == b.title && a.text == b.text && a.channel == b.channel && a.smallIcon == b.smallIcon);
    // Seconds as a double: far from 1970 a round trip moves the time by a few hundred nanoseconds.
    const auto apart = a.fireTime > b.fireTime ? a.fireTime - b.fireTime : b.fireTime - a.fireTime;
    Check(apart < std::chrono::milliseconds(1));
  }
  return 0;
}
