// The browser has no desktop notification daemon: libnotify's calls, as the desktop reminder
// service makes them, compile here and always refuse. The browser build installs its own
// reminder service (the Notification API) in that one's place, so these are never reached.
#pragma once

struct GError {
  int code;
  char* message;
};
struct NotifyNotification {
  int unused;
};
enum NotifyUrgency { NOTIFY_URGENCY_LOW, NOTIFY_URGENCY_NORMAL, NOTIFY_URGENCY_CRITICAL };

inline bool notify_is_initted() { return false; }
inline bool notify_init(const char*) { return false; }
inline void notify_uninit() {}
inline NotifyNotification* notify_notification_new(const char*, const char*, const char*) { return nullptr; }
inline void notify_notification_set_urgency(NotifyNotification*, NotifyUrgency) {}
inline void notify_notification_set_category(NotifyNotification*, const char*) {}
inline bool notify_notification_show(NotifyNotification*, GError**) { return false; }
inline bool notify_notification_close(NotifyNotification*, GError**) { return false; }
inline void g_object_unref(void*) {}
inline void g_error_free(GError*) {}
