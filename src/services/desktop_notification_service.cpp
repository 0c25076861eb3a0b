// Desktop reminders: a JSON schedule file and libnotify.
#include "services/desktop_notification_service.h"

#include <libnotify/notify.h>
#include <sys/utsname.h>

#include <algorithm>
#include <fstream>

#include "engine/data_file.h"
#include "engine/log.h"
#include "services/reminder_file.h"

namespace {

using Clock = std::chrono::system_clock;

// Worker thread only: libnotify is not used from anywhere else.
std::vector<NotifyNotification*>& Shown() {
  static std::vector<NotifyNotification*> v;
  return v;
}

std::string ShowWithLibnotify(const std::string& appName, const LocalNotification& n) {
  if (!notify_is_initted() && !notify_init(appName.c_str())) return "cannot reach the desktop notification service";
  NotifyNotification* note = notify_notification_new(n.title.c_str(), n.text.c_str(), "dialog-information");
  notify_notification_set_urgency(note, NOTIFY_URGENCY_NORMAL);
  notify_notification_set_category(note, "x-tether.reminder");
  GError* error = nullptr;
  bool ok = notify_notification_show(note, &error);
  std::string why;
  if (!ok) {
    why = error && error->message ? error->message : "the notification service refused it";
    g_object_unref(note);
  } else {
    Shown().push_back(note);
  }
  if (error) g_error_free(error);
  return why;
}

void CloseShown() {
  for (NotifyNotification* n : Shown()) {
    notify_notification_close(n, nullptr);
    g_object_unref(n);
  }
  Shown().clear();
}

}  // namespace

DesktopNotificationService::DesktopNotificationService(Options options) : options_(std::move(options)) {}

// The worker starts with the first reminder to show: most runs never need one.
void DesktopNotificationService::StartWorker() {
  if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
}

DesktopNotificationService::~DesktopNotificationService() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

std::string DesktopNotificationService::OperatingSystemDescription() const {
  utsname u{};
  if (uname(&u) != 0) return "Linux";
  return std::string(u.sysname) + " " + u.release;
}

void DesktopNotificationService::Initialize() {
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

void DesktopNotificationService::CancelAll() {
  pending_.clear();
  Save();
  // Nothing was shown by this process unless its worker ran.
  if (!worker_.joinable()) return;
  std::lock_guard lock(mutex_);
  queue_.clear();
  closeShown_ = true;
  wake_.notify_all();
}

void DesktopNotificationService::Schedule(const LocalNotification& n) {
  pending_.push_back(n);
  Save();
}

void DesktopNotificationService::Pump(Clock::time_point now) {
  if (missed_) {
    Enqueue(*missed_);
    missed_.reset();
  }
  bool changed = false;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->fireTime <= now) {
      Enqueue(*it);
      it = pending_.erase(it);
      changed = true;
    } else {
      ++it;
    }
  }
  if (changed) Save();
  std::vector<std::string> notes;
  {
    std::lock_guard lock(mutex_);
    notes.swap(notes_);
  }
  for (auto& n : notes) eng::Log::Error(n);
}

void DesktopNotificationService::Enqueue(const LocalNotification& n) {
  StartWorker();
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(n);
  }
  wake_.notify_all();
}

void DesktopNotificationService::WaitShown() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [&] { return queue_.empty() && !busy_ && !closeShown_; });
}

int DesktopNotificationService::shownCount() const {
  std::lock_guard lock(mutex_);
  return shown_;
}

void DesktopNotificationService::Run() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [&] { return stop_ || !queue_.empty() || closeShown_; });
    if (stop_) break;
    if (closeShown_) {
      closeShown_ = false;
      busy_ = true;
      lock.unlock();
      if (!options_.show) CloseShown();
      lock.lock();
      busy_ = false;
      idle_.notify_all();
      continue;
    }
    LocalNotification n = queue_.front();
    queue_.pop_front();
    busy_ = true;
    lock.unlock();
    std::string error = options_.show ? options_.show(n) : ShowWithLibnotify(options_.appName, n);
    lock.lock();
    busy_ = false;
    if (error.empty()) {
      ++shown_;
    } else if (!failedOnce_) {
      failedOnce_ = true;
      notes_.push_back("Reminder not shown: " + error + " (further failures are not logged)");
    }
    idle_.notify_all();
  }
  lock.unlock();
  if (!options_.show) {
    for (NotifyNotification* n : Shown()) g_object_unref(n);
    Shown().clear();
    if (notify_is_initted()) notify_uninit();
  }
}

void DesktopNotificationService::Load() {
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

void DesktopNotificationService::Save() {
  if (options_.scheduleFile.empty()) return;
  eng::ClearDataFilePathLogged(options_.scheduleFile, "Reminders: schedule file");
  auto tmp = options_.scheduleFile;
  tmp += ".tmp";
  std::error_code ec;
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << FormatReminderSchedule(pending_);
    if (!out) {
      eng::Log::Error("Reminders: cannot write " + tmp.string());
      return;
    }
  }
  std::filesystem::rename(tmp, options_.scheduleFile, ec);
  if (ec) eng::Log::Error("Reminders: cannot write the schedule: " + ec.message());
}
