// Reminders in the browser: the Notification API, once the player allows it. The page has no
// push service and no background worker for them, so a reminder fires only while a tab of the
// game is open (when its time comes, or at the next visit after it); otherwise none, quietly.
#pragma once

#include <memory>

#include "services/notification_service.h"

namespace app {

std::unique_ptr<NotificationService> MakeWebNotificationService();

}  // namespace app
