// Reminders: a JSON schedule file, shown through the device port.
#include "services/device_notification_service.h"

#include <algorithm>

#include "engine/data_file.h"
#include "engine/log.h"
#include "engine/ports/device.h"
#include "services/reminder_file.h"

namespace {
using Clock = std::chrono::system_clock;
}  // namespace

DeviceNotificationService::DeviceNotificationService(Options options) : options_(std::move(options)) {}

std::string DeviceNotificationService::OperatingSystemDescription() const { return eng::Device::Get().OsDescription(); }

void DeviceNotificationService::Initialize() {
  Load();
  // Reminders that came due while the game was closed: the latest one is shown now (a pile
  // of stale reminders at start would be noise), the rest go.
  const Clock::time_point now = options_.now ? options_.now() : Clock::now();
  std::optional<LocalNotification> latest;
  for (const auto& n : pending_)
    if (n.fireTime <= now && (!latest || n.fireTime > latest->fireTime)) latest = n;
  std::erase_if(pending_, [&](const LocalNotification& n) { return n.fireTime <= now; });
  if (latest) {
    // Shown at the first frame, after the launch has cleared what was on screen before.
    missed_ = *latest;
    Save();
  }
}

void DeviceNotificationService::CancelAll() {
  pending_.clear();
  Save();
  eng::Device::Get().CloseNotifications();
}

void DeviceNotificationService::Schedule(const LocalNotification& n) {
  pending_.push_back(n);
  Save();
}

void DeviceNotificationService::Pump(Clock::time_point now) {
  if (missed_) {
    Show(*missed_);
    missed_.reset();
  }
  bool changed = false;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->fireTime <= now) {
      Show(*it);
      it = pending_.erase(it);
      changed = true;
    } else {
      ++it;
    }
  }
  if (changed) Save();
}

void DeviceNotificationService::Show(const LocalNotification& n) {
  eng::DeviceNotification note{n.title, n.text, "dialog-information", "x-tether.reminder"};
  eng::Device::Get().Notify(note, [outcomes = std::weak_ptr<Outcomes>(outcomes_)](std::string error) {
    auto o = outcomes.lock();
    if (!o) return;
    if (error.empty()) {
      ++o->shown;
    } else if (!o->failedOnce) {
      o->failedOnce = true;
      eng::Log::Error("Reminder not shown: " + error + " (further failures are not logged)");
    }
  });
}

void DeviceNotificationService::Load() {
  pending_.clear();
  if (options_.scheduleFile.empty()) return;
  // A few hundred bytes a reminder, eleven at most: anything far larger is not a schedule of ours.
  constexpr size_t kMaxBytes = 1 << 20;
  auto text = eng::ReadDataFileLogged(options_.scheduleFile, kMaxBytes, "Reminders: schedule file");
  if (!text) return;
  auto schedule = ParseReminderSchedule(*text);
  if (!schedule) {
    eng::SetAsideDataFileLogged(options_.scheduleFile, "Reminders: schedule file", schedule.error());
    return;
  }
  pending_ = std::move(*schedule);
}

void DeviceNotificationService::Save() {
  if (options_.scheduleFile.empty()) return;
  // Through the storage port, which keeps it where the store is (a file on the desktop, IndexedDB
  // in a browser); replaced whole, so a crash leaves the old schedule or the new one.
  if (std::string error = eng::ReplaceDataFileLogged(options_.scheduleFile, FormatReminderSchedule(pending_),
                                                     "Reminders: schedule file");
      !error.empty())
    eng::Log::Error("Reminders: cannot write the schedule: " + error);
}
