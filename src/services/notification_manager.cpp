// Reminder schedule: two same-day reminders inside 10:00-21:59 local time, then nine day
// reminders at the launch's clock time.
#include "services/notification_manager.h"

#include <ctime>

#include "engine/l10n/localization.h"
#include "engine/log.h"
#include "engine/random.h"

namespace {

std::function<std::unique_ptr<NotificationService>()>& NotificationFactorySlot() {
  // Local to the function, so the slot is built on first use and a setter may run during static
  // initialisation.
  static std::function<std::unique_ptr<NotificationService>()> f;
  return f;
}
std::function<NotificationManager::Clock::time_point()>& NotificationClockSlot() {
  static std::function<NotificationManager::Clock::time_point()> c;
  return c;
}
std::function<std::string(const std::string&)>& NotificationTranslatorSlot() {
  static std::function<std::string(const std::string&)> t;
  return t;
}

// Stands in when no service was installed: keeps nothing, shows nothing.
class NoNotifications : public NotificationService {
 public:
  void Initialize() override {}
  std::string OperatingSystemDescription() const override { return ""; }
  bool HasPermission(const std::string&) const override { return true; }
  void RequestPermission(const std::string&) override {}
  void RegisterChannel(const NotificationChannel&) override {}
  void CancelAll() override {}
  void Schedule(const LocalNotification&) override {}
};

int LocalHour(std::chrono::system_clock::time_point t) {
  std::time_t secs = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  localtime_r(&secs, &tm);
  return tm.tm_hour;
}

// Local clock arithmetic, as a calendar does it: a day reminder keeps the launch's clock time
// across a daylight-saving change.
std::chrono::system_clock::time_point LocalPlus(std::chrono::system_clock::time_point t,
                                                std::chrono::system_clock::duration d) {
  std::time_t secs = std::chrono::system_clock::to_time_t(t);
  // time_t holds whole seconds; the remainder is set aside here and added back to the result.
  auto rest = t - std::chrono::system_clock::from_time_t(secs);
  std::tm tm{};
  localtime_r(&secs, &tm);
  // The seconds field may go far out of range, since mktime normalises it: 60 days is 5,184,000
  // seconds, well within an int. Launched at 09:15, a one-day delay gives 09:15 tomorrow even if
  // 23 or 25 real hours pass.
  tm.tm_sec += static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(d).count());
  // Makes mktime work out daylight saving for the target date instead of keeping the launch's.
  tm.tm_isdst = -1;
  std::time_t out = std::mktime(&tm);
  // If the calendar cannot represent the result, plain elapsed time is used.
  if (out == static_cast<std::time_t>(-1)) return t + d;
  return std::chrono::system_clock::from_time_t(out) + rest;
}

}  // namespace

void NotificationManager::SetServiceFactory(std::function<std::unique_ptr<NotificationService>()> factory) {
  NotificationFactorySlot() = std::move(factory);
}
void NotificationManager::SetClock(std::function<Clock::time_point()> now) { NotificationClockSlot() = std::move(now); }
void NotificationManager::SetTranslator(std::function<std::string(const std::string&)> translate) {
  NotificationTranslatorSlot() = std::move(translate);
}
NotificationManager::Clock::time_point NotificationManager::Now() {
  return NotificationClockSlot() ? NotificationClockSlot()() : Clock::now();
}

std::string NotificationManager::Translate(const std::string& term) const {
  return NotificationTranslatorSlot() ? NotificationTranslatorSlot()(term) : eng::Localization::Translate(term);
}

void NotificationManager::Awake() {
  VxSingleton<NotificationManager>::Awake();
  if (!service_) service_ = NotificationFactorySlot() ? NotificationFactorySlot()() : nullptr;
  // A missing factory and one that returns null both end here, so the other methods use service_
  // without a null check.
  if (!service_) service_ = std::make_unique<NoNotifications>();
}

void NotificationManager::Start() {
  InitAndroidLocalNotification();
  // The callback may outlive this object, so it holds a Ref and tests it instead of capturing
  // this.
  eng::Ref<NotificationManager> self = RefTo(this);
  service_->SubscribeToken([self](const std::string& token) {
    if (NotificationManager* me = self.get()) me->OnTokenReceived(token);
  });
  // Clearing comes before scheduling, otherwise each launch would add another set to the pending
  // reminders.
  ClearAllNotifications();
  SetLocalNotifications();
}

// Uses the same clock as the scheduling, so a replaced clock moves both together.
void NotificationManager::Update() { service_->Pump(Now()); }

void NotificationManager::InitAndroidLocalNotification() {
  service_->Initialize();
  // The two characters after the first '-' of the system description.
  const std::string os = service_->OperatingSystemDescription();
  auto dash = os.find('-');
  // From "API-33" this takes "33". A dash at the very end gives an empty string, not an exception.
  std::string digits = dash == std::string::npos ? "" : os.substr(dash + 1, 2);
  char* end = nullptr;
  long level = digits.empty() ? 0 : std::strtol(digits.c_str(), &end, 10);
  // end equals the start when strtol found no digit, which tells unreadable text from a real 0.
  if (digits.empty() || !end || end == digits.c_str()) {
    // A description without that number must not cost the player the reminders.
    // (the desktop's own description has none; it needs neither a channel nor a permission)
    eng::Log::Info("NotificationManager: no API level in \"" + os + "\"; scheduling without a channel");
    level = 0;
  }
  apiLevel = static_cast<int>(level);
  const std::string permission = "android.permission.POST_NOTIFICATIONS";
  // Android asks the user for this permission from API level 33 and requires channels from 26.
  // Level 0 skips both.
  if (apiLevel > 32 && !service_->HasPermission(permission)) service_->RequestPermission(permission);
  if (apiLevel >= 26) service_->RegisterChannel({channelId, "Local", "Local", 4, 0});
}

void NotificationManager::ClearAllNotifications() { service_->CancelAll(); }

void NotificationManager::SetLocalNotifications() {
  // Translated now and stored with each reminder, so pending ones keep the language of the launch
  // that planned them.
  messages_ = {Translate("LocalNotiEvening"), Translate("LocalNotiLunch"), Translate("LocalNotiMorning")};
  const Clock::time_point now = Now();
  for (auto hours : {std::chrono::hours(2), std::chrono::hours(6)}) {
    int h = LocalHour(LocalPlus(now, hours));
    // Tested on the local hour of firing: a launch at 09:00 gives 11 and 15, so both are planned;
    // one at 20:30 gives 22 and 2, so neither is.
    if (h >= 10 && h <= 21) ScheduleLocalNotification(hours, messages_[eng::Random::Range(0, 3)]);
  }
  for (int days : {1, 3, 5, 7, 14, 21, 28, 45, 60})
    ScheduleLocalNotification(std::chrono::hours(24 * days), messages_[eng::Random::Range(0, 3)]);
}

void NotificationManager::ScheduleLocalNotification(Clock::duration delay, const std::string& message) {
  LocalNotification n;
  // A fresh id for each reminder, so that one does not replace another.
  n.id = nextId_++;
  n.channel = channelId;
  n.title = Translate("AppName");
  n.text = message;
  n.smallIcon = "icon_0";
  n.fireTime = LocalPlus(Now(), delay);
  service_->Schedule(n);
}

void NotificationManager::OnTokenReceived(const std::string&) {
  // Only the arrival is logged, not the token.
  eng::Log::Info("NotificationManager: received a push registration token");
}
