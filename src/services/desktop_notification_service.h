// Reminders on the desktop: the schedule is kept in a file of the data folder, and what comes
// due is shown through the desktop notification service (libnotify over D-Bus) while the game
// runs, or at its next start. D-Bus calls run on a worker thread; with no notification daemon
// the failure is logged once and the game goes on.
#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "services/notification_service.h"

class DesktopNotificationService : public NotificationService {
 public:
  struct Options {
    std::filesystem::path scheduleFile;
    std::string appName = "Tether";
    // Shows one notification; null: libnotify. Runs on the worker thread. Returns an error or "".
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
  // Waits until the worker has shown everything handed to it (tests).
  void WaitShown();
  int shownCount() const;

 private:
  void Load();
  void Save();
  void Enqueue(const LocalNotification& n);
  void Run();
  void StartWorker();

  Options options_;
  std::vector<LocalNotification> pending_;  // main thread
  std::optional<LocalNotification> missed_;  // came due while the game was closed
  mutable std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<LocalNotification> queue_;
  std::vector<std::string> notes_;
  bool busy_ = false, stop_ = false, failedOnce_ = false, closeShown_ = false;
  int shown_ = 0;
  std::thread worker_;
};
