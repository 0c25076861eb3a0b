// Reminders kept in a schedule file of the data folder and shown through the platform's device
// (engine/ports/device.h; libnotify on the desktop) while the game runs, or at its next start.
// Showing never blocks: the device says on a later frame whether it worked, and with no
// notification daemon the first failure is logged once and the game goes on.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "services/notification_service.h"

class DeviceNotificationService : public NotificationService {
 public:
  struct Options {
    std::filesystem::path scheduleFile;
    std::function<std::chrono::system_clock::time_point()> now;  // for "due at start"; null: system clock
  };
  explicit DeviceNotificationService(Options options);

  void Initialize() override;
  std::string OperatingSystemDescription() const override;
  bool HasPermission(const std::string&) const override { return true; }
  void RequestPermission(const std::string&) override {}
  void RegisterChannel(const NotificationChannel&) override {}
  void CancelAll() override;
  void Schedule(const LocalNotification& notification) override;
  void Pump(std::chrono::system_clock::time_point now) override;

  const std::vector<LocalNotification>& pending() const { return pending_; }
  // Reminders the device reported shown.
  int shownCount() const { return outcomes_->shown; }

 private:
  void Load();
  void Save();
  void Show(const LocalNotification& n);

  // What the device's answers update; they may come after this service has gone.
  struct Outcomes {
    int shown = 0;
    bool failedOnce = false;
  };
  Options options_;
  std::vector<LocalNotification> pending_;
  std::optional<LocalNotification> missed_;  // came due while the game was closed
  std::shared_ptr<Outcomes> outcomes_ = std::make_shared<Outcomes>();
};
