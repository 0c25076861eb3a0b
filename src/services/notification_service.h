// The local notification service the reminder scheduler drives.
#pragma once

#include <chrono>
#include <functional>
#include <string>

struct LocalNotification {
  int id = 0;
  std::string channel;
  std::string title;
  std::string text;
  std::string smallIcon;
  std::chrono::system_clock::time_point fireTime;
};

struct NotificationChannel {
  std::string id, name, description;
  int importance = 4;  // none 0, low 2, default 3, high 4
  int lockScreenVisibility = 0;
};

class NotificationService {
 public:
  virtual ~NotificationService() = default;
  virtual void Initialize() = 0;
  // The platform's operating-system description (the API level follows its first '-').
  virtual std::string OperatingSystemDescription() const = 0;
  virtual bool HasPermission(const std::string& permission) const = 0;
  // Asks; the answer is not awaited.
  virtual void RequestPermission(const std::string& permission) = 0;
  virtual void RegisterChannel(const NotificationChannel& channel) = 0;
  // Cancels every scheduled notification and removes those on screen.
  virtual void CancelAll() = 0;
  virtual void Schedule(const LocalNotification& notification) = 0;
  // Main thread, every frame: shows what has come due, writes pending log lines.
  virtual void Pump(std::chrono::system_clock::time_point now) { (void)now; }
  // The push-messaging registration token event (never raised where there is no push service).
  virtual void SubscribeToken(std::function<void(const std::string& token)> handler) { (void)handler; }
};
