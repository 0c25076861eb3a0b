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

// Background work only, one job at a time: libnotify is not used from anywhere else.
std::vector<NotifyNotification*>& ShownNotes() {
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
    ShownNotes().push_back(note);
  }
  if (error) g_error_free(error);
  return why;
}

void CloseShown() {
  for (NotifyNotification* n : ShownNotes()) {
    notify_notification_close(n, nullptr);
    g_object_unref(n);
  }
  ShownNotes().clear();
}

}  // namespace

DesktopNotificationService::DesktopNotificationService(Options options) : options_(std::move(options)) {}

DesktopNotificationService::~DesktopNotificationService() {
  if (showing_) eng::BackgroundWork::Get().Cancel(showing_);
  // What this process showed goes with it; left to a job, as every libnotify call is.
  if (usedLibnotify_ && !showing_)
    eng::BackgroundWork::Get().Start(
        [](const eng::CancelFlag&) {
          for (NotifyNotification* n : ShownNotes()) g_object_unref(n);
          ShownNotes().clear();
          if (notify_is_initted()) notify_uninit();
        },
        nullptr);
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
  // With reminders at 9:00, 11:00 and 15:00 and a start at 12:00, the 11:00 one is kept to be
  // shown, 9:00 is dropped and 15:00 stays pending. Of two with the same time, the first in the
  // list wins.
  std::optional<LocalNotification> latest;
  for (const auto& n : pending_)
    if (n.fireTime <= now && (!latest || n.fireTime > latest->fireTime)) latest = n;
  std::erase_if(pending_, [&](const LocalNotification& n) { return n.fireTime <= now; });
  if (latest) {
    // Shown at the first frame, after the launch has cleared what was on screen before.
    missed_ = *latest;
    // If anything was erased, latest is set, so the file is rewritten only when the list has
    // changed.
    Save();
  }
}

void DesktopNotificationService::CancelAll() {
  pending_.clear();
  Save();
  queue_.clear();
  // Nothing was shown by this process unless a reminder went out.
  if (!usedLibnotify_ && !showing_) return;
  closeShown_ = true;
  StartNext();
}

// Saved at once, so the reminder survives the end of the process. Ids are not compared: scheduling
// the same id twice keeps both.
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
}

void DesktopNotificationService::Enqueue(const LocalNotification& n) {
  queue_.push_back(n);
  StartNext();
}

void DesktopNotificationService::StartNext() {
  if (showing_) return;
  eng::BackgroundWork& work = eng::BackgroundWork::Get();
  if (closeShown_) {
    closeShown_ = false;
    if (options_.show) return;
    showing_ = work.Start([](const eng::CancelFlag&) { CloseShown(); }, [this] {
      showing_ = 0;
      StartNext();
    });
    return;
  }
  if (queue_.empty()) return;
  auto error = std::make_shared<std::string>();
  LocalNotification n = queue_.front();
  queue_.pop_front();
  if (!options_.show) usedLibnotify_ = true;
  showing_ = work.Start(
      [error, n, show = options_.show, appName = options_.appName](const eng::CancelFlag&) {
        *error = show ? show(n) : ShowWithLibnotify(appName, n);
      },
      [this, error] {
        showing_ = 0;
        Shown(*error);
        StartNext();
      });
}

void DesktopNotificationService::Shown(const std::string& error) {
  if (error.empty()) {
    ++shown_;
  } else if (!failedOnce_) {
    failedOnce_ = true;
    eng::Log::Error("Reminder not shown: " + error + " (further failures are not logged)");
  }
}

int DesktopNotificationService::shownCount() const { return shown_; }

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
