// Reminders on the desktop: the schedule is kept in a file of the data folder, and what comes
// due is shown through the desktop notification service (libnotify over D-Bus) while the game
// runs, or at its next start. D-Bus calls run as background work, one at a time; with no
// notification daemon the failure is logged once and the game goes on.
#pragma once

#include <deque>
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/ports/background.h"

#include "services/notification_service.h"

class DesktopNotificationService : public NotificationService {
 public:
  struct Options {
    std::filesystem::path scheduleFile;
    std::string appName = "Tether";
    // Shows one notification; null: libnotify. Runs as background work. Returns an error or "".
    std::function<std::string(const LocalNotification&)> show;
    std::function<std::chrono::system_clock::time_point()> now;  // for "due at start"; null: system clock
  };
  explicit DesktopNotificationService(Options options);
  ~DesktopNotificationService() override;

  void Initialize() override;
  std::string OperatingSystemDescription() const override;
  bool HasPermission(const std::string&) const override { return true; }
  void RequestPermission(const std::string&) override {}
  void RegisterChannel(const NotificationChannel&) override {}
  void CancelAll() override;
  void Schedule(const LocalNotification& notification) override;
  void Pump(std::chrono::system_clock::time_point now) override;

  const std::vector<LocalNotification>& pending() const { return pending_; }
  // Something handed to it is not shown yet (tests deliver background work until it is not).
  bool busy() const { return showing_ || !queue_.empty() || closeShown_; }
  int shownCount() const;

 private:
  void Load();
  void Save();
  void Enqueue(const LocalNotification& n);
  void StartNext();
  void Shown(const std::string& error);

  Options options_;
  std::vector<LocalNotification> pending_;  // main thread
  std::optional<LocalNotification> missed_;  // came due while the game was closed
  std::deque<LocalNotification> queue_;     // waiting for the one being shown
  eng::WorkId showing_ = 0;
  bool failedOnce_ = false, closeShown_ = false, usedLibnotify_ = false;
  int shown_ = 0;
};
