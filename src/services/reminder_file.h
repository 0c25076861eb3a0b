// The desktop reminder schedule as text: what reminders.json holds, read without trusting it.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "services/notification_service.h"

// Seconds since the epoch as a clock time, or none when it is not finite or the clock can't hold it.
std::optional<std::chrono::system_clock::time_point> TimeFromSeconds(double seconds);
double SecondsFromTime(std::chrono::system_clock::time_point t);

// The schedule, or why the text is not one: not JSON, not an array, an entry that is not an object, a field
// of the wrong type, an id outside int range, a fire time the clock can't hold. Never throws.
Result<std::vector<LocalNotification>> ParseReminderSchedule(const std::string& text);
std::string FormatReminderSchedule(const std::vector<LocalNotification>& reminders);
