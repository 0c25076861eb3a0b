// WebNotificationService: reminders kept in memory and shown by the page when due.
#include "app/web_notifications.h"

#include <emscripten.h>

#include <algorithm>
#include <vector>

namespace app {

namespace {

class WebNotificationService : public NotificationService {
 public:
  void Initialize() override {}
  std::string OperatingSystemDescription() const override { return "Web-1"; }
  bool HasPermission(const std::string&) const override {
    return EM_ASM_INT({ return typeof Notification != 'undefined' && Notification.permission == 'granted'; }) != 0;
  }
  // Browsers ask only after a gesture; the page keeps the request for the next touch.
  void RequestPermission(const std::string&) override {
    EM_ASM({ Module.tetherAskNotifications = true; });
  }
  void RegisterChannel(const NotificationChannel&) override {}
  void CancelAll() override { pending_.clear(); }
  void Schedule(const LocalNotification& n) override { pending_.push_back(n); }
  void Pump(std::chrono::system_clock::time_point now) override {
    auto due = [now](const LocalNotification& n) { return n.fireTime <= now; };
    for (const auto& n : pending_)
      if (due(n))
        EM_ASM(
            {
              if (typeof Notification != 'undefined' && Notification.permission == 'granted')
                new Notification(UTF8ToString($0), {body : UTF8ToString($1)});
            },
            n.title.c_str(), n.text.c_str());
    std::erase_if(pending_, due);
  }

 private:
  std::vector<LocalNotification> pending_;
};

}  // namespace

std::unique_ptr<NotificationService> MakeWebNotificationService() { return std::make_unique<WebNotificationService>(); }

}  // namespace app
