// A scriptable notification service for tests: keeps the pending schedule and the calls.
#pragma once

#include <vector>

#include "services/notification_service.h"

// Requests are stored and nothing is delivered: no time passes here, so a scheduled notification
// stays in pending until CancelAll empties it. The test sets permission and osDescription, then
// reads what the code under test asked for.
class FakeNotificationService : public NotificationService {
 public:
  std::string osDescription = "Android OS 14 / API-34 (UP1A)";
  bool permission = false;
  std::vector<std::string> calls;
  std::vector<LocalNotification> pending;
  std::vector<NotificationChannel> channels;
  std::function<void(const std::string&)> tokenHandler;

  void Initialize() override { calls.push_back("Initialize"); }
  std::string OperatingSystemDescription() const override { return osDescription; }
  bool HasPermission(const std::string&) const override { return permission; }
  // Asking does not grant: permission stays as the test set it.
  void RequestPermission(const std::string& p) override { calls.push_back("RequestPermission:" + p); }
  void RegisterChannel(const NotificationChannel& c) override {
    calls.push_back("RegisterChannel:" + c.id);
    channels.push_back(c);
  }
  void CancelAll() override {
    calls.push_back("CancelAll");
    // Only the schedule is emptied; channels and the earlier entries in calls stay.
    pending.clear();
  }
  void Schedule(const LocalNotification& n) override {
    calls.push_back("Schedule");
    pending.push_back(n);
  }
  void SubscribeToken(std::function<void(const std::string&)> handler) override {
    calls.push_back("SubscribeToken");
    // Kept and not called; a test delivers a token by calling it, and a second subscription
    // replaces the first.
    tokenHandler = std::move(handler);
  }
};
