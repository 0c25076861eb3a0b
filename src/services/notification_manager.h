// Reminder notifications: every launch cancels the last schedule and builds a fresh one,
// counted from now, with texts in the current language.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "services/notification_service.h"
#include "registry/vx_singleton.h"

class NotificationManager : public VxSingleton<NotificationManager> {
 public:
  using Clock = std::chrono::system_clock;

  std::string channelId = "Local";
  int apiLevel = 0;

  void InitAndroidLocalNotification();
  void ClearAllNotifications();
  void SetLocalNotifications();
  void ScheduleLocalNotification(Clock::duration delay, const std::string& message);
  void OnTokenReceived(const std::string& token);

  NotificationService* service() const { return service_.get(); }

  // The service used by instances created from now on (the boot installs the desktop one).
  static void SetServiceFactory(std::function<std::unique_ptr<NotificationService>()> factory);
  // The wall clock (tests); null: the system clock.
  static void SetClock(std::function<Clock::time_point()> now);
  // Term translation (the localisation layer by default).
  static void SetTranslator(std::function<std::string(const std::string&)> translate);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  static Clock::time_point Now();
  std::string Translate(const std::string& term) const;
  std::unique_ptr<NotificationService> service_;
  std::vector<std::string> messages_;
  int nextId_ = 1;
};
